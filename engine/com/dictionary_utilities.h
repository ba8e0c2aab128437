// The user-dictionary and spelling-dictionary utility objects: creatable, and held by the proofreading object
// with a link back to it, so that dictionary paths set on them also reach the proofreading engine.
//
// The user-dictionary utility (ProgID "ZmProofReadCore5T.UserDicUtil.2") owns its user-dictionary engine
// (engine/userdic, ZmProofDicUT) for its whole life: every method checks its arguments and runs one request of
// that engine; long ones fire Progress(Tag, Status, Prog) to the sinks of _IZmUserDicUtilEvents5T, and a sink's
// answer other than 0 stops the operation after the current item and becomes the method's result. Failures
// carry the engine's code and the file they concern (GetErrorInfo).
//
// The spelling utility (ProgID "ZmProofReadCore5T.SpellDicUtil.1") owns its engine ZmProofSplUT
// (spell_user_dic_engine.h): every method converts its arguments and runs one operation of it; failures carry the
// utility's code and position (GetErrorInfo), which a successful method resets to 0 (ClearDicPath excepted).
#pragma once

#include <functional>

#include "engine/com/interfaces.h"
#include "platform/com/connection_point.h"
#include "engine/com/module.h"
#include "engine/com/spell_user_dic_engine.h"
#include "engine/userdic/user_dic_engine.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

namespace zmprf::com {

class CProofread;

// Fires Progress(tag, status, progress) on every connected sink of a utility's events in order; the answer that
// stops the loop (0 when none did). A sink's failure other than DISP_E_MEMBERNOTFOUND or DISP_E_UNKNOWNNAME ends
// the loop with it and leaves the sink's exception as the thread's error object.
HRESULT fireUtilityProgress(ferro::platform::com::ConnectionPoint& point, uint32_t tag, uint16_t status,
                            uint16_t progress);

// The spelling dictionaries' utility: the English word, Japanese name and user dictionary paths, the user
// dictionary's words, ignore words and learnt replacements, listings and creation, over engine/spell.
class CSpellDicUtil : public IZmSpellDicUtil5T,
                      public ferro::platform::com::IConnectionPointContainer,
                      public ferro::platform::com::ISupportErrorInfo,
                      public ferro::platform::com::ObjectRoot {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);
    void finalRelease() { events_.disconnectAll(); }

    HRESULT GetTypeInfoCount(std::uint32_t* count) override;
    HRESULT GetTypeInfo(std::uint32_t index, ferro::platform::com::LCID,
                        ferro::platform::com::ITypeInfo** info) override;
    HRESULT GetIDsOfNames(ferro::platform::com::REFIID, char16_t** names, std::uint32_t count,
                          ferro::platform::com::LCID, ferro::platform::com::DISPID* ids) override;
    HRESULT Invoke(ferro::platform::com::DISPID id, ferro::platform::com::REFIID, ferro::platform::com::LCID,
                   std::uint16_t flags, ferro::platform::com::DISPPARAMS* params, ferro::platform::com::VARIANT* result,
                   ferro::platform::com::EXCEPINFO* exception, std::uint32_t* argError) override;

    HRESULT SetDicPath(BSTR id, BSTR dicPath) override;
    HRESULT GetDicPath(BSTR id, BSTR* dicPath) override;
    HRESULT GetDicInfo(BSTR dicPath, BSTR* title) override;
    HRESULT ClearDicPath() override;
    HRESULT CreateDic(BSTR path, BSTR title) override;
    HRESULT AppendWord(BSTR word) override;
    HRESULT DeleteWord(BSTR word) override;
    HRESULT InvalidateWord(BSTR word) override;
    HRESULT ValidateWord(BSTR word) override;
    HRESULT AppendIgnoreWord(BSTR word) override;
    HRESULT DeleteIgnoreWord(BSTR word) override;
    HRESULT ClearIgnoreWords() override;
    HRESULT AppendReplace(BSTR src, BSTR dst) override;
    HRESULT ClearReplaces() override;
    HRESULT GetWords(IUnknown** words) override;
    HRESULT GetInvalidWords(IUnknown** words) override;
    HRESULT GetIgnoreWords(IUnknown** words) override;
    HRESULT ImportText(uint32_t tag, BSTR filePath, uint16_t mode, BSTR logPath, uint16_t logOpenMode,
                       int32_t* countSucceeded, int32_t* countFailed) override;
    HRESULT ImportDic(uint32_t tag, BSTR dicPath, BSTR logPath, uint16_t logOpenMode, int32_t* countSucceeded,
                      int32_t* countFailed) override;
    HRESULT OptimizeDic(uint32_t tag) override;
    HRESULT GetErrorInfo(IUnknown** errorInfo) override;
    HRESULT GetWordFileInfo(BSTR filePath, VARIANT_BOOL* isUnicode, uint16_t* fileType) override;
    HRESULT SetDicPath2(BSTR id, BSTR dicPath, BSTR password) override;
    HRESULT CreateDic2(BSTR dicPath, BSTR title, BSTR password) override;
    HRESULT ImportDic2(uint32_t tag, BSTR dicPath, BSTR password, BSTR logPath, uint16_t logOpenMode,
                       int32_t* countSucceeded, int32_t* countFailed) override;

    HRESULT EnumConnectionPoints(ferro::platform::com::IEnumConnectionPoints** out) override;
    HRESULT FindConnectionPoint(ferro::platform::com::REFIID riid,
                                ferro::platform::com::IConnectionPoint** out) override;
    HRESULT InterfaceSupportsErrorInfo(ferro::platform::com::REFIID riid) override;

    void setOwner(CProofread* owner) { owner_ = owner; }
    CProofread* owner() const { return owner_; }
    ZmProofSplUT& engine() { return engine_; }

    // Library-internal, for the proofreading object: a path set on it, without the hand-back to the owner and
    // with the keyword this utility was last given; the ignore words of the spelling findings.
    bool setPath(const std::u16string& id, const std::u16string& path);
    HRESULT appendIgnoreWord(const std::u16string& word);
    HRESULT deleteIgnoreWord(const std::u16string& word);
    HRESULT reportLastError();
    void clearPaths() { engine_.clearDicPath(); }

private:
    HRESULT report(HRESULT hr);
    // A method's answer to an operation: S_OK, or its failure with the error object.
    HRESULT answer(bool ok) { return ok ? ferro::platform::com::S_OK : reportLastError(); }
    HRESULT listAnswer(bool ok, std::vector<std::u16string>& words, IUnknown** out);
    HRESULT importFrom(uint32_t tag, bool dictionary, const std::u16string& source, const std::u16string& keyword,
                       const std::u16string& log, uint16_t logOpenMode, int32_t* countSucceeded, int32_t* countFailed);

    CProofread* owner_ = nullptr;
    ZmProofSplUT engine_;
    ferro::platform::com::ConnectionPoint events_{this, IID__IZmSpellDicUtilEvents5T};
};

// The user dictionary's part of the dictionary paths and ignore keys, as the proofreading object hands them on.
class CUserDicUtil : public IZmUserDicUtil5T2,
                     public ferro::platform::com::IConnectionPointContainer,
                     public ferro::platform::com::ISupportErrorInfo,
                     public ferro::platform::com::ObjectRoot {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);
    void finalRelease() { events_.disconnectAll(); }

    HRESULT GetTypeInfoCount(std::uint32_t* count) override;
    HRESULT GetTypeInfo(std::uint32_t index, ferro::platform::com::LCID,
                        ferro::platform::com::ITypeInfo** info) override;
    HRESULT GetIDsOfNames(ferro::platform::com::REFIID, char16_t** names, std::uint32_t count,
                          ferro::platform::com::LCID, ferro::platform::com::DISPID* ids) override;
    HRESULT Invoke(ferro::platform::com::DISPID id, ferro::platform::com::REFIID, ferro::platform::com::LCID,
                   std::uint16_t flags, ferro::platform::com::DISPPARAMS* params, ferro::platform::com::VARIANT* result,
                   ferro::platform::com::EXCEPINFO* exception, std::uint32_t* argError) override;

    HRESULT SetDicPath(BSTR id, BSTR dicPath, BSTR password) override;
    HRESULT GetDicPath(BSTR id, BSTR* dicPath) override;
    HRESULT GetDicInfo(BSTR dicPath, BSTR* title, BSTR* summary, BSTR* copyright) override;
    HRESULT ClearDicPath() override;
    HRESULT CreateDic(BSTR dicPath, BSTR title, BSTR summary, BSTR copyright, BSTR password) override;
    HRESULT AppendWord(IUnknown* word) override;
    HRESULT EditWord(IUnknown* src, IUnknown* dst) override;
    HRESULT DeleteWord(IUnknown* word) override;
    HRESULT AppendIgnoreKey(IUnknown* ignore) override;
    HRESULT DeleteIgnoreKey(IUnknown* ignore) override;
    HRESULT GetWords(uint32_t tag, IUnknown** words) override;
    HRESULT GetIgnoreKeys(uint32_t tag, IUnknown** keys) override;
    HRESULT ClearIgnoreKeys(uint32_t tag) override;
    HRESULT ExportText(uint32_t tag, BSTR filePath, BSTR ignoresPath, uint16_t openMode, uint16_t encodeMode,
                       BSTR start, BSTR end, int32_t* outCount, int32_t* outIgnoresCount) override;
    HRESULT ImportText(uint32_t tag, BSTR filePath, uint16_t mode, BSTR logPath, uint16_t logOpenMode,
                       int32_t* countSucceeded, int32_t* countFailed, int32_t* countIgnoreSucceeded,
                       int32_t* countIgnoreFailed) override;
    HRESULT ImportDic(uint32_t tag, BSTR dicPath, BSTR password, BSTR logPath, BSTR logIgnoresPath,
                      uint16_t logOpenMode, uint16_t ignoreMode, int32_t* countSucceeded, int32_t* countFailed,
                      int32_t* countIgnoreSucceeded, int32_t* countIgnoreFailed) override;
    HRESULT ImportNuvikDic(uint32_t tag, BSTR nuvikDicPath, BSTR logPath, uint16_t logOpenMode,
                           VARIANT_BOOL importComments, int32_t* countSucceeded, int32_t* countFailed) override;
    HRESULT OptimizeDic(uint32_t tag) override;
    HRESULT GetUserDicVer(BSTR dicPath, uint32_t* ver) override;
    HRESULT GetNuvikUserDicName(BSTR* nuvikDicPath) override;
    HRESULT GetErrorInfo(IUnknown** errorInfo) override;
    HRESULT GetWordFileInfo(BSTR filePath, VARIANT_BOOL* isUnicode, uint16_t* fileType) override;
    HRESULT AppendIgnoreKeyFromRecordInfo(BSTR textKey, BSTR recordInfo) override;

    HRESULT EnumConnectionPoints(ferro::platform::com::IEnumConnectionPoints** out) override;
    HRESULT FindConnectionPoint(ferro::platform::com::REFIID riid,
                                ferro::platform::com::IConnectionPoint** out) override;
    HRESULT InterfaceSupportsErrorInfo(ferro::platform::com::REFIID riid) override;

    // The non-owning link to the proofreading object that holds this utility; null when unowned.
    void setOwner(CProofread* owner) { owner_ = owner; }
    CProofread* owner() const { return owner_; }
    ZmProofDicUT& engine() { return engine_; }

    // Library-internal: the path operation without the hand-back to the owner (the proofreading object
    // uses it for the paths set on it), and the ignore-key operations on an engine key.
    bool setPath(const std::u16string& id, const std::u16string& path, const std::u16string& password);
    HRESULT appendIgnoreKey(const ProofElementKeyImpl& key);
    HRESULT deleteIgnoreKey(const ProofElementKeyImpl& key);
    // The user-dictionary failure as HRESULT with its error object.
    HRESULT reportLastError();
    // Fires Progress on every connected sink in order; the answer that stops the loop (0 when none did).
    HRESULT fireProgress(uint32_t tag, uint16_t status, uint16_t progress);

private:
    HRESULT report(HRESULT hr);
    // The frame around work over the set user and system dictionaries (both must be set).
    bool request(const std::function<bool()>& work, bool changes);
    // The frame's first checks: the user dictionary is set (111) and, for a change, writable (194), position 2.
    bool userDicReady(bool changes);
    // Whether the path names the file of the set user or system dictionary.
    bool isSetDictionary(const std::u16string& path) const;
    // A long operation's result: the sink's answer that stopped it, else the engine's failure or S_OK.
    HRESULT longResult(bool ok, HRESULT kept);
    // The checks of a dictionary import's source and of its failure reports; a failure is recorded.
    bool checkImportSource(const std::u16string& source, const std::u16string* password);
    bool checkImportLog(const std::u16string& log, const std::u16string& source, uint32_t position);

    CProofread* owner_ = nullptr;
    ZmProofDicUT engine_;
    ferro::platform::com::ConnectionPoint events_{this, IID__IZmUserDicUtilEvents5T};
};



}  // namespace zmprf::com
