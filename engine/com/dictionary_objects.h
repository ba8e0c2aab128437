// The value objects of the dictionary utilities: the error information of a failure (code and the file it
// concerns), a user-dictionary word with its correction candidates, the list of words a listing gives and the
// list of ignore keys. Words hold whatever the client puts in; the user-dictionary engine checks the limits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/com/collection.h"
#include "engine/com/interfaces.h"
#include "engine/com/module.h"
#include "engine/com/style_results.h"
#include "engine/core/proof_element.h"
#include "engine/userdic/dic_word_record.h"
#include "platform/com/object.h"

namespace zmprf::com {

class CErrorInfo : public ClassDispatch<CErrorInfo, IZmProofErrorInfo5T>, public ObjectRoot {
public:
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);

    HRESULT get_Code(uint32_t* pVal) override;
    HRESULT get_Pos(uint32_t* pVal) override;

    void set(uint32_t code, uint32_t position) { code_ = code, position_ = position; }

private:
    uint32_t code_ = 0;
    uint32_t position_ = 0;
};

// A new error-information object with one reference in *out.
HRESULT makeErrorInfo(uint32_t code, uint32_t position, IUnknown** out);

class CDicWord : public ClassDispatch<CDicWord, IZmDicWord5T>, public ObjectRoot {
public:
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);
    // Makes the word's writable, empty candidate list.
    HRESULT finalConstruct();

    HRESULT get_Yomi(BSTR* pVal) override;
    HRESULT put_Yomi(BSTR value) override;
    HRESULT get_Hyoki(BSTR* pVal) override;
    HRESULT put_Hyoki(BSTR value) override;
    HRESULT get_Part(BSTR* pVal) override;
    HRESULT put_Part(BSTR value) override;
    HRESULT get_Reason(BSTR* pVal) override;
    HRESULT put_Reason(BSTR value) override;
    HRESULT get_Comment(BSTR* pVal) override;
    HRESULT put_Comment(BSTR value) override;
    HRESULT get_Alternatives(IUnknown** pVal) override;
    HRESULT get_Cost(uint16_t* pVal) override;
    HRESULT put_Cost(uint16_t value) override;
    HRESULT get_Level(uint16_t* pVal) override;
    HRESULT put_Level(uint16_t value) override;

    // Copies the record's texts and numbers and appends its candidates; a failing append stops there.
    HRESULT fill(const DicWordRecord& record);

private:
    std::u16string yomi_, hyoki_, part_, reason_, comment_;
    uint16_t cost_ = 0;
    uint16_t level_ = 0;
    ferro::platform::com::ObjectPtr<CAlternatives> alternatives_;
};

class CDicWords : public ObjectCollection<CDicWords, IZmDicWords5T> {
public:
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);
    // One new word per record, in order; a word whose candidates could not all be added is kept.
    HRESULT fill(const std::vector<DicWordRecord>& records);
};

class CIgnoreKeys : public ObjectCollection<CIgnoreKeys, IZmIgnoreKeys5T> {
public:
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);
    HRESULT fill(const std::vector<ProofElementKeyImpl>& keys);
};

// A read-only list of words (the spelling utility's listings); Item gives the text.
class CSpells : public ClassDispatch<CSpells, IZmSpells5T>, public ObjectRoot {
public:
    static Module& module() { return serverModule(); }
    static const DispatchTable& dispatchTable();
    InterfaceEntry findInterface(REFIID iid);

    HRESULT get__NewEnum(IUnknown** ppEnum) override;
    HRESULT get_Item(int32_t index, BSTR* pVal) override;
    HRESULT get_Count(int32_t* pVal) override;

    void set(std::vector<std::u16string> words) { words_ = std::move(words); }

private:
    std::vector<std::u16string> words_;
};

// The record of any object that implements IZmDicWord5T (not only this library's): E_POINTER for null,
// E_INVALIDARG without the interface, E_FAIL when a property or candidate cannot be read. Every candidate is
// copied; the engine uses the first five.
HRESULT toDicWordRecord(IUnknown* word, DicWordRecord& record);

}  // namespace zmprf::com
