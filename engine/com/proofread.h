// The proofreading object (ProgID "ZmProofReadCore5T.Proofread.3"): drives one engine facade, runs the
// seven engine commands by name, fires Progress to its event sinks while a command runs (a sink's answer
// can stop the run), and hands out each command's result as a read-only collection cached until the
// command runs again. Every failing method leaves an error object with the library's message text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/com/dictionary_utilities.h"
#include "engine/com/interfaces.h"
#include "engine/com/module.h"
#include "engine/core/event_manager.h"
#include "engine/core/proofreader.h"
#include "platform/com/connection_point.h"
#include "platform/com/error_info.h"
#include "platform/com/object.h"

namespace zmprf::com {

using ferro::platform::com::ComPtr;

inline constexpr int kCommandCount = 7;
// The command index of a name (exact UTF-16 comparison with the seven names in their fixed order), -1 when
// it names no command: 0 style, 1 brackets, 2 notation variants, 3 readability, 4 regular expressions,
// 5 frequent words, 6 phrase sequence.
int commandIndex(std::u16string_view name);
const char16_t* commandName(int index);

class CProofread : public IZmProofread5T3,
                   public ferro::platform::com::IConnectionPointContainer,
                   public ferro::platform::com::ISupportErrorInfo,
                   public ferro::platform::com::IProvideClassInfo2,
                   public ferro::platform::com::ObjectRoot {
public:
    static ferro::platform::com::Module& module() { return serverModule(); }
    ferro::platform::com::InterfaceEntry findInterface(ferro::platform::com::REFIID iid);
    // Needs morvane, dunmere and kelvis loadable (else E_FAIL), the facade (else E_FAIL) and both utilities.
    HRESULT finalConstruct();
    void finalRelease();

    // IDispatch, from the description of IZmProofread5T3 and its bases.
    HRESULT GetTypeInfoCount(std::uint32_t* count) override;
    HRESULT GetTypeInfo(std::uint32_t index, ferro::platform::com::LCID,
                        ferro::platform::com::ITypeInfo** info) override;
    HRESULT GetIDsOfNames(ferro::platform::com::REFIID, char16_t** names, std::uint32_t count,
                          ferro::platform::com::LCID, ferro::platform::com::DISPID* ids) override;
    HRESULT Invoke(ferro::platform::com::DISPID id, ferro::platform::com::REFIID, ferro::platform::com::LCID,
                   std::uint16_t flags, ferro::platform::com::DISPPARAMS* params, ferro::platform::com::VARIANT* result,
                   ferro::platform::com::EXCEPINFO* exception, std::uint32_t* argError) override;

    // IZmProofread5T
    HRESULT SetNumericProperty(BSTR propName, uint32_t value) override;
    HRESULT SetStringProperty(BSTR propName, BSTR value) override;
    HRESULT SetDicPath(BSTR id, BSTR dicPath) override;
    HRESULT GetDicPath(BSTR id, BSTR* dicPath) override;
    HRESULT Execute(uint32_t tag, BSTR command, BSTR text) override;
    HRESULT GetResults(BSTR command, IUnknown** pVal) override;
    HRESULT CheckStyle(uint32_t tag, BSTR text) override;
    HRESULT CheckParenthesis(uint32_t tag, BSTR text) override;
    HRESULT CheckVariation(uint32_t tag, BSTR text) override;
    HRESULT get_StyleResults(IUnknown** pVal) override;
    HRESULT get_ParenthesisResults(IUnknown** pVal) override;
    HRESULT get_VariationResults(IUnknown** pVal) override;
    HRESULT GetErrorInfo(IUnknown** errorInfo) override;
    HRESULT InsertText(uint32_t pos, uint32_t length) override;
    HRESULT DeleteText(uint32_t pos, uint32_t length) override;
    HRESULT ReplaceTextA(uint32_t pos, uint32_t oldLength, uint32_t newLength) override;
    HRESULT get_History(int32_t* pVal) override;
    HRESULT put_History(int32_t value) override;
    HRESULT get_UserDicUtil(IUnknown** pVal) override;
    HRESULT get_SpellDicUtil(IUnknown** pVal) override;
    HRESULT GetDefaultDicPath(BSTR id, BSTR* dicPath) override;
    HRESULT AppendIgnore(IUnknown* target) override;
    HRESULT DeleteIgnore(IUnknown* target) override;
    HRESULT CheckReadability(uint32_t tag, BSTR text) override;
    HRESULT get_ReadabilityResult(IUnknown** pVal) override;
    HRESULT GetModulePath(BSTR targetFile, BSTR* pathStr) override;
    HRESULT GetNumericProperty(BSTR propName, uint32_t* pVal) override;
    HRESULT GetStringProperty(BSTR propName, BSTR* pVal) override;
    HRESULT InitializeProperties() override;
    HRESULT ClearDicPath() override;
    HRESULT CheckRegexRule(uint32_t tag, BSTR text) override;
    HRESULT get_RegexRuleResults(IUnknown** pVal) override;
    HRESULT Execute2(uint32_t tag, BSTR command, BSTR text, uint32_t* pSep, uint32_t sepSize) override;
    HRESULT CheckStyle2(uint32_t tag, BSTR text, uint32_t* pSep, uint32_t sepSize) override;
    HRESULT CheckParenthesis2(uint32_t tag, BSTR text, uint32_t* pSep, uint32_t sepSize) override;
    HRESULT CheckVariation2(uint32_t tag, BSTR text, uint32_t* pSep, uint32_t sepSize) override;
    // IZmProofread5T2, IZmProofread5T3
    HRESULT CheckFrequentWord(uint32_t tag, BSTR text) override;
    HRESULT get_FrequentWordResults(IUnknown** pVal) override;
    HRESULT CreatePhraseSequence(uint32_t tag, BSTR text) override;
    HRESULT get_PhraseSequence(IUnknown** pVal) override;

    // IConnectionPointContainer: the Progress events and IPropertyNotifySink.
    HRESULT EnumConnectionPoints(ferro::platform::com::IEnumConnectionPoints** out) override;
    HRESULT FindConnectionPoint(ferro::platform::com::REFIID riid,
                                ferro::platform::com::IConnectionPoint** out) override;
    // S_OK for IZmProofread5T3 only.
    HRESULT InterfaceSupportsErrorInfo(ferro::platform::com::REFIID riid) override;
    // From the library's own type library (the class and its events interface).
    HRESULT GetClassInfo(ferro::platform::com::ITypeInfo** info) override;
    HRESULT GetGUID(std::uint32_t kind, ferro::platform::com::Guid* out) override;

    // Fires Progress(tag, status, progress) on every connected sink in order and gives the answer that
    // stops the loop (0 when none did); see the status callback.
    HRESULT fireProgress(uint32_t tag, uint16_t status, uint16_t progress);
    // Asks the running command to stop at its next cancellation point.
    void cancelRun();
    // Library-internal: the facade (tests hand rule functions to commands through it).
    Proofreader* engine() const { return engine_; }
    // Library-internal: hands a dictionary path set on one of the utilities to the facade. S_OK, or the
    // facade's refusal as the engine's error (with its error object).
    HRESULT setEngineDicPath(const std::u16string& identifier, const std::u16string& path);

private:
    HRESULT report(HRESULT hr);
    HRESULT reportLastError();
    HRESULT reportUserDicError();
    HRESULT runByIndex(uint32_t tag, int index, BSTR text, uint32_t* pSep, uint32_t sepSize);
    HRESULT resultsByIndex(int index, IUnknown** pVal);
    HRESULT buildResults(int index);
    // The ignore operation of AppendIgnore (append) and DeleteIgnore.
    HRESULT changeIgnore(IUnknown* target, bool append);

    Proofreader* engine_ = nullptr;
    // The log settings the object keeps itself (the facade only stores them as options).
    uint32_t logFileSize_ = 0;
    uint32_t logRotateCount_ = 0;
    std::string logFilePath_;  // in the ANSI code page
    ComPtr<ferro::platform::com::Object<CUserDicUtil>> userDicUtil_;
    ComPtr<ferro::platform::com::Object<CSpellDicUtil>> spellDicUtil_;
    std::array<ComPtr<IUnknown>, kCommandCount> resultCache_;
    ferro::platform::com::ConnectionPoint events_{this, IID__IZmProofreadEvents5T};
    ferro::platform::com::ConnectionPoint propertyNotify_{this, ferro::platform::com::IPropertyNotifySink::iid};
};

// The status callback of one run: forwards the engine's reports as Progress events and turns a stopping
// answer of a sink into a cancellation of the run.
class ProofreadStatusCallBack : public StatusCallBack {
public:
    ProofreadStatusCallBack(CProofread& owner, uint32_t tag) : owner_(owner), tag_(tag) {}
    uint32_t notifyStatus(uint32_t kind, int32_t value) override;

    HRESULT answer() const { return answer_; }
    uint32_t progress() const { return progress_; }

private:
    CProofread& owner_;
    uint32_t tag_;
    HRESULT answer_ = 0;
    uint32_t progress_ = 0;
};

}  // namespace zmprf::com
