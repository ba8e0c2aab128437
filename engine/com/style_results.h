// The results of the style and regular-expression commands as component objects: the collection of
// findings, each finding with its candidates, range and ignore key, and the candidate objects (the only
// ones a client may also create, as "ZmProofReadCore5T.Alternative.1").
//
// Every getter answers E_POINTER for a null out-pointer and otherwise S_OK; texts come as new BSTRs
// (E_OUTOFMEMORY when one cannot be made). These objects install no error objects.
#pragma once

#include <cstdint>
#include <string>

#include "engine/com/collection.h"
#include "engine/com/interfaces.h"
#include "engine/com/module.h"
#include "engine/core/proof_element.h"
#include "platform/com/object.h"

namespace zmprf::com {

using ferro::platform::com::DispatchTable;
using ferro::platform::com::InterfaceEntry;
using ferro::platform::com::Module;
using ferro::platform::com::ObjectRoot;
using ferro::platform::com::REFIID;

class CRange : public ClassDispatch<CRange, IZmRange5T>, public ObjectRoot {
public:
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);

    HRESULT get_Start(uint32_t* pVal) override;
    HRESULT get_End(uint32_t* pVal) override;
    HRESULT get_Length(uint32_t* pVal) override;

    void set(uint32_t start, uint32_t length) { start_ = start, length_ = length; }

private:
    uint32_t start_ = 0;
    uint32_t length_ = 0;
};

// A new CRange with one reference in *out (as IZmRange5T).
HRESULT makeRange(uint32_t start, uint32_t length, IUnknown** out);

class CAlternative : public ClassDispatch<CAlternative, IZmAlternative5T>,
                     public ferro::platform::com::IProvideClassInfo,
                     public ObjectRoot {
public:
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);

    HRESULT get_Hyoki(BSTR* pVal) override;
    HRESULT put_Hyoki(BSTR value) override;
    HRESULT get_Part(BSTR* pVal) override;
    HRESULT put_Part(BSTR value) override;
    HRESULT get_Comment(BSTR* pVal) override;
    HRESULT put_Comment(BSTR value) override;
    // From the library's own type library.
    HRESULT GetClassInfo(ferro::platform::com::ITypeInfo** info) override;

    void set(std::u16string hyoki, std::u16string part, std::u16string comment);
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

private:
    HRESULT put(std::u16string& field, BSTR value);

    std::u16string hyoki_;
    std::u16string part_;
    std::u16string comment_;
    bool readOnly_ = false;
};

class CAlternatives : public ObjectCollection<CAlternatives, IZmAlternatives5T> {
public:
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);

    // DISP_E_BADPARAMCOUNT on a read-only list.
    HRESULT Add(BSTR hyoki, BSTR part, BSTR comment) override;

    // Appends without looking at the read-only flag; the new candidate takes the list's flag.
    HRESULT add(const std::u16string& hyoki, const std::u16string& part, const std::u16string& comment);
    // Sets the flag and drops every element.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }

private:
    bool readOnly_ = false;
};

// Library-internal access to the key behind an ignore-key object of this library.
class IIgnoreKeyAccess : public IUnknown {
public:
    static constexpr Iid iid = guid("{9D10E847-247B-48AE-9948-1821F5ECC910}");
    virtual const ProofElementKeyImpl& key() const = 0;

protected:
    ~IIgnoreKeyAccess() = default;
};

class CIgnoreKey : public ClassDispatch<CIgnoreKey, IZmIgnoreKey5T>, public IIgnoreKeyAccess, public ObjectRoot {
public:
    CIgnoreKey() { key_.functionName = u"empty"; }
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);

    HRESULT get_FunctionName(BSTR* pVal) override;
    HRESULT get_TextKey(BSTR* pVal) override;
    // VARIANT_TRUE when both keys archive to the same bytes.
    HRESULT IsSameAs(IUnknown* one, VARIANT_BOOL* val) override;
    HRESULT get_RecordInfo(BSTR* pVal) override;

    const ProofElementKeyImpl& key() const override { return key_; }
    void setKey(const ProofElementKeyImpl& key) { key_ = key; }

private:
    ProofElementKeyImpl key_;
};

// The key object behind a client's object: E_POINTER for null, E_INVALIDARG when it is not an ignore key of
// this library. *key points into the object, valid while the caller holds it.
HRESULT resolveKey(IUnknown* object, const ProofElementKeyImpl** key);

class CStyleResult : public ClassDispatch<CStyleResult, IZmStyleResult5T>, public ObjectRoot {
public:
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);

    HRESULT get_FunctionID(uint16_t* pVal) override;
    HRESULT get_Text(BSTR* pVal) override;
    HRESULT get_Reason(BSTR* pVal) override;
    HRESULT get_Detail(BSTR* pVal) override;
    HRESULT get_Comment(BSTR* pVal) override;
    HRESULT get_IsIgnorable(VARIANT_BOOL* pVal) override;
    HRESULT get_Alternatives(IUnknown** pVal) override;
    HRESULT get_IgnoreKey(IUnknown** pVal) override;
    HRESULT get_Range(IUnknown** pVal) override;
    HRESULT IsSameAs(IUnknown* one, VARIANT_BOOL* val) override;
    HRESULT IsSimilarTo(IUnknown* one, VARIANT_BOOL* val) override;
    HRESULT MakeTextForReplace(BSTR alternative, BSTR* pVal) override;
    HRESULT get_Level(uint16_t* pVal) override;

    // Copies everything from the engine's finding.
    HRESULT init(const ProofElement& element);

private:
    uint16_t functionId_ = 0;
    std::u16string text_;
    std::u16string reason_;
    std::u16string detail_;
    std::u16string comment_;
    ferro::platform::com::ObjectPtr<CAlternatives> alternatives_;
    uint32_t start_ = 0;
    uint32_t end_ = 0;
    uint32_t insertPosition_ = 0;
    std::u16string insertText_;
    ProofElementKeyImpl key_;
    uint32_t level_ = 0;
};

class CStyleResults : public ObjectCollection<CStyleResults, IZmStyleResults5T> {
public:
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);
};

// The candidate composed for replacement: the first min(length, position) units of the candidate, the
// insert text, then the rest of the candidate. The break keeps its place counted from the finding's start
// (見れ|ると with 見られると gives 見ら|れると): the text stays whole wherever the break falls.
std::u16string composeReplacement(std::u16string_view candidate, uint32_t insertPosition,
                                  std::u16string_view insertText);

}  // namespace zmprf::com
