/*
 * Offers the proofreading engine as a component object that can also be driven through IDispatch.
 * A caller sets options and dictionary paths, runs a command over a text and then fetches its
 * result. Inside, a command is an index from 0 to 6 that selects both the engine's command name
 * and a slot in the result cache; a run empties its slot, and the next request fills it again.
 * During a run the status callback passes progress to the connected event sinks, whose answer can
 * cancel the run. finalConstruct makes the engine and the two dictionary utilities, and
 * finalRelease takes them down.
 */
#include "engine/com/proofread.h"

#include <filesystem>

#include "engine/com/dictionary_objects.h"
#include "engine/foundation/dual_string.h"
#include "engine/foundation/log.h"
#include "platform/codec.h"
#include "platform/library.h"

#include "engine/com/engine_assembly.h"
#include "engine/com/error_report.h"
#include "engine/com/result_builder.h"
#include "engine/core/command_manager.h"
#include "engine/foundation/engine_files.h"
#include "engine/foundation/result_codes.h"

namespace zmprf::com {

using namespace ferro::platform::com;

namespace {

// The commands by the component's command number.
constexpr const char16_t* kCommandNames[kCommandCount] = {
    kBuntaiCommandName, kParenthesisCommandName,  kVariationCommandName, kReadabilityCommandName,
    kRegexCommandName,  kFrequentWordCommandName, kPhraseCommandName,
};

using I = IZmProofread5T3;
// Ids with the member each one calls. 17 stands twice because History can be read and written, and
// the member kind tells the two apart. There is no name list here: GetIDsOfNames takes names from
// the interface description, whose ids must agree with these.
const MemberBinding kBindings[] = {
    {1, MemberKind::method, memberCall<I, &I::SetNumericProperty>},
    {2, MemberKind::method, memberCall<I, &I::SetStringProperty>},
    {3, MemberKind::method, memberCall<I, &I::SetDicPath>},
    {4, MemberKind::method, memberCall<I, &I::GetDicPath>},
    {5, MemberKind::method, memberCall<I, &I::Execute>},
    {6, MemberKind::method, memberCall<I, &I::GetResults>},
    {7, MemberKind::method, memberCall<I, &I::CheckStyle>},
    {8, MemberKind::method, memberCall<I, &I::CheckParenthesis>},
    {9, MemberKind::method, memberCall<I, &I::CheckVariation>},
    {10, MemberKind::propertyGet, memberCall<I, &I::get_StyleResults>},
    {11, MemberKind::propertyGet, memberCall<I, &I::get_ParenthesisResults>},
    {12, MemberKind::propertyGet, memberCall<I, &I::get_VariationResults>},
    {13, MemberKind::method, memberCall<I, &I::GetErrorInfo>},
    {14, MemberKind::method, memberCall<I, &I::InsertText>},
    {15, MemberKind::method, memberCall<I, &I::DeleteText>},
    {16, MemberKind::method, memberCall<I, &I::ReplaceTextA>},
    {17, MemberKind::propertyGet, memberCall<I, &I::get_History>},
    {17, MemberKind::propertyPut, memberCall<I, &I::put_History>},
    {18, MemberKind::propertyGet, memberCall<I, &I::get_UserDicUtil>},
    {19, MemberKind::propertyGet, memberCall<I, &I::get_SpellDicUtil>},
    {20, MemberKind::method, memberCall<I, &I::GetDefaultDicPath>},
    {21, MemberKind::method, memberCall<I, &I::AppendIgnore>},
    {22, MemberKind::method, memberCall<I, &I::DeleteIgnore>},
    {23, MemberKind::method, memberCall<I, &I::CheckReadability>},
    {24, MemberKind::propertyGet, memberCall<I, &I::get_ReadabilityResult>},
    {25, MemberKind::method, memberCall<I, &I::GetModulePath>},
    {26, MemberKind::method, memberCall<I, &I::GetNumericProperty>},
    {27, MemberKind::method, memberCall<I, &I::GetStringProperty>},
    {28, MemberKind::method, memberCall<I, &I::InitializeProperties>},
    {29, MemberKind::method, memberCall<I, &I::ClearDicPath>},
    {30, MemberKind::method, memberCall<I, &I::CheckRegexRule>},
    {31, MemberKind::propertyGet, memberCall<I, &I::get_RegexRuleResults>},
    {32, MemberKind::method, memberCall<I, &I::Execute2>},
    {33, MemberKind::method, memberCall<I, &I::CheckStyle2>},
    {34, MemberKind::method, memberCall<I, &I::CheckParenthesis2>},
    {35, MemberKind::method, memberCall<I, &I::CheckVariation2>},
    {36, MemberKind::method, memberCall<I, &I::CheckFrequentWord>},
    {37, MemberKind::propertyGet, memberCall<I, &I::get_FrequentWordResults>},
    {38, MemberKind::method, memberCall<I, &I::CreatePhraseSequence>},
    {39, MemberKind::propertyGet, memberCall<I, &I::get_PhraseSequence>},
};

const InterfaceDescription& defaultInterface() { return *findInterfaceDescription(IID_IZmProofread5T3); }

}  // namespace

// The match is exact, including case; an unknown name gives -1, which callers must turn away
// before using the number as an array index.
int commandIndex(std::u16string_view name) {
    for (int i = 0; i < kCommandCount; ++i)
        if (name == kCommandNames[i]) return i;
    return -1;
}

const char16_t* commandName(int index) { return index >= 0 && index < kCommandCount ? kCommandNames[index] : nullptr; }

// ---- status callback ----

uint32_t ProofreadStatusCallBack::notifyStatus(uint32_t kind, int32_t value) {
    // A kind other than these three leaves progress_ alone, so its event carries the last known
    // figure: after a progress of 40, such an event is still sent with 40.
    if (kind == StatusStarted)
        progress_ = 0;
    else if (kind == StatusProgress)
        progress_ = static_cast<uint32_t>(value);
    else if (kind == RunCompleted)
        progress_ = 100;
    HRESULT hr = owner_.fireProgress(tag_, static_cast<uint16_t>(kind), static_cast<uint16_t>(progress_ & 0xFFFF));
    // Zero means go on, and a sink that does not know the event is no reason to stop.
    if (hr == 0 || hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) return 0;
    // The answer is kept for runByIndex to read after the engine returns, since the engine itself
    // is told only through the cancel call and gets 0 from here. A sink that answers 1, for
    // example, stops the run and leaves 1 in answer_.
    answer_ = hr;
    owner_.cancelRun();
    return 0;
}

// ---- object life ----

InterfaceEntry CProofread::findInterface(REFIID iid) {
    // Where two types are given, the second names the base through which the first is reached. The
    // two older proofreading interfaces and IDispatch all go through IZmProofread5T3, which is
    // needed because the class has several bases.
    return interfaceMap(iid, entry<IZmProofread5T3>(this), entry<IDispatch, IZmProofread5T3>(this),
                        entry<IZmProofread5T, IZmProofread5T3>(this), entry<IZmProofread5T2, IZmProofread5T3>(this),
                        entry<IConnectionPointContainer>(this), entry<ISupportErrorInfo>(this),
                        entry<IProvideClassInfo, IProvideClassInfo2>(this), entry<IProvideClassInfo2>(this));
}

namespace {

// Why the engine could not be made, for the one who creates it: a dictionary that cannot be opened (the analyser's
// own included) is the engine's failure with that code and the engine's messages as the error's description (so
// that the caller can name the dictionary); other failures are E_FAIL as before.
HRESULT creationFailed() {
    const CreationFailure failure = lastCreationFailure();
    if (failure.code == kResultOutOfMemory) return E_OUTOFMEMORY;
    // Both ends of the range belong to it; a code outside it carries no detail for the caller and
    // becomes a plain E_FAIL.
    if (failure.code < kResultFileNotFound || failure.code > kResultRequiredFileNotSet) return E_FAIL;
    const HRESULT hr = engineHresult(static_cast<uint32_t>(failure.code));
    ComPtr<ICreateErrorInfo> create;
    // The description is an extra: if the error object cannot be made, the caller still gets the
    // specific code.
    if (failed(createErrorInfo(create.put())) || !create) return hr;
    create->SetGUID(IZmProofread5T3::iid);
    create->SetDescription(failure.message.empty() ? errorDescription(hr).c_str() : failure.message.c_str());
    ComPtr<IErrorInfo> info = create.as<IErrorInfo>();
    setErrorInfo(info.get());
    return hr;
}

}  // namespace

// Any failure here ends the construction with its code. The libraries are checked before anything
// is made, and the utilities come after the engine, so a missing engine is reported first.
HRESULT CProofread::finalConstruct() {
    for (const char* library : {"morvane", "dunmere", "kelvis"})
        if (!IsEngineDllAvailable(library)) return E_FAIL;
    engine_ = createProofreader(engineServices());
    if (!engine_) return creationFailed();
    HRESULT hr = Object<CUserDicUtil>::create(userDicUtil_);
    if (failed(hr)) return hr;
    // The utility gets a plain pointer back to this object, which finalRelease must clear again.
    userDicUtil_->setOwner(this);
    hr = Object<CSpellDicUtil>::create(spellDicUtil_);
    if (failed(hr)) return hr;
    spellDicUtil_->setOwner(this);
    return S_OK;
}

void CProofread::finalRelease() {
    for (ComPtr<IUnknown>& slot : resultCache_) {
        // The slot is emptied before the object is released, so nothing that runs during the
        // release can find a half-dead result in the cache.
        ComPtr<IUnknown> held = std::move(slot);
        held.reset();
    }
    if (userDicUtil_) {
        // Callers may still hold a utility they got from get_UserDicUtil. Clearing the owner keeps
        // such a survivor from reaching into a proofreader that no longer exists; the spelling
        // utility below is treated the same way.
        userDicUtil_->setOwner(nullptr);
        userDicUtil_.reset();
    }
    if (spellDicUtil_) {
        spellDicUtil_->setOwner(nullptr);
        spellDicUtil_.reset();
    }
    // The engine goes only after the cached results are dropped and the utilities are cut loose
    // from this object.
    if (engine_) deleteProofreader(engine_);
    events_.disconnectAll();
    propertyNotify_.disconnectAll();
}

HRESULT CProofread::report(HRESULT hr) { return reportError(hr, IID_IZmProofread5T3); }

// Takes the code of the engine's latest error, so it belongs directly after the call that failed.
// With no engine to ask, 2049 is converted in its place.
HRESULT CProofread::reportLastError() { return report(engineHresult(engine_ ? engine_->getErrorCode() : 2049)); }


// ---- IDispatch ----

HRESULT CProofread::GetTypeInfoCount(std::uint32_t* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CProofread::GetTypeInfo(std::uint32_t index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    // GetTypeInfoCount answers 1, so 0 is the one valid index. The out pointer is already null
    // when another index is refused.
    if (index != 0) return DISP_E_BADINDEX;
    return createTypeInfo(defaultInterface(), info);
}

HRESULT CProofread::GetIDsOfNames(REFIID, char16_t** names, std::uint32_t count, LCID, DISPID* ids) {
    return standardIdsOfNames(defaultInterface(), names, count, ids);
}

HRESULT CProofread::Invoke(DISPID id, REFIID, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, std::uint32_t* argError) {
    // The bindings were made for IZmProofread5T3, so the object must be passed as exactly that
    // base; the ids and members have to come from the same interface.
    return standardInvoke(defaultInterface(), kBindings, static_cast<IZmProofread5T3*>(this), id, flags, params, result,
                          exception, argError);
}

// ---- runs ----

HRESULT CProofread::Execute(uint32_t tag, BSTR command, BSTR text) { return Execute2(tag, command, text, nullptr, 0); }

HRESULT CProofread::Execute2(uint32_t tag, BSTR command, BSTR text, uint32_t* pSep, uint32_t sepSize) {
    std::u16string commandText(bstrView(command));
    int index = commandIndex(commandText);
    // An unknown command is refused before runByIndex is reached, so no cached result is lost
    // through a misspelt name.
    if (index < 0) return report(E_INVALIDARG);
    return runByIndex(tag, index, text, pSep, sepSize);
}

// All runs end up here, whether started by name or by one of the Check methods. The index is not
// checked, so it must already lie between 0 and 6.
HRESULT CProofread::runByIndex(uint32_t tag, int index, BSTR text, uint32_t* pSep, uint32_t sepSize) {
    // The cached collection of this command goes whether or not the run succeeds.
    ComPtr<IUnknown> dropped = std::move(resultCache_[static_cast<size_t>(index)]);
    dropped.reset();
    if (!engine_) return report(E_UNEXPECTED);

    std::u16string body(bstrView(text));
    // The callback lives on the stack. It must be taken off the engine before this method returns,
    // so there is no early return between adding and removing it.
    ProofreadStatusCallBack callback(*this, tag);
    engine_->addStatusCallBack(&callback);
    // Without a separator array the size is forced to 0, whatever the caller passed.
    bool ok = engine_->execute(body, pSep, pSep ? sepSize : 0, commandName(index));
    engine_->removeStatusCallBack(&callback);
    // The engine's own failure goes before the sink's answer; the answer is returned only when
    // execute reports success.
    if (!ok) return reportLastError();
    HRESULT answer = callback.answer();
    // A failure code from a sink goes back without an error object, and this also removes the one
    // fireProgress may have set from the sink's exception. An answer such as 1 is not a failure
    // and leaves the error object alone.
    if (failed(answer)) setErrorInfo(nullptr);
    return answer;
}

// Called by the status callback while execute is still running further up the stack, so it only
// asks the engine to stop and leaves the cleanup to runByIndex.
void CProofread::cancelRun() {
    if (engine_) engine_->cancel();
}

// Sends one progress event to the connected sinks in turn and returns the first answer that is not
// zero. The sinks after that one do not get the event.
HRESULT CProofread::fireProgress(uint32_t tag, uint16_t status, uint16_t progress) {
    for (const ComPtr<IDispatch>& sink : events_.dispatchSinks()) {
        if (!sink) continue;
        // Arguments in the caller's order: the last parameter first.
        Variant args[3];
        // For tag 7, status 2 and progress 40 the array holds 40, 2, 7, because IDispatch takes
        // arguments from last to first.
        args[0] = Variant::i2(static_cast<int16_t>(progress));
        args[1] = Variant::i2(static_cast<int16_t>(status));
        args[2] = Variant::i4(static_cast<int32_t>(tag));
        DISPPARAMS params{args, nullptr, 3, 0};
        Variant result;
        EXCEPINFO exception;
        std::uint32_t argError = static_cast<std::uint32_t>(-1);
        HRESULT hr = sink->Invoke(ProofreadEvents::kProgress, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                  &result, &exception, &argError);
        // What the sink said in its exception becomes the current error object before the
        // exception's contents are cleared; both the failing and the succeeding path clear them
        // once.
        if (failed(hr)) {
            ComPtr<IErrorInfo> info;
            if (succeeded(errorInfoFromExcepInfo(exception, info.put())) && info) setErrorInfo(info.get());
            clearExcepInfo(&exception);
            // A sink without this event is passed over so that the others are still told.
            if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) continue;
            return hr;
        }
        clearExcepInfo(&exception);
        SCODE answer = 0;
        // The answer is read as an error code first and as an integer second. If neither
        // conversion works it stays 0, which counts as go on.
        if (succeeded(variantChangeType(&result, &result, 0, VT_ERROR)))
            answer = result.scode;
        else if (succeeded(variantChangeType(&result, &result, 0, VT_I4)))
            answer = result.lVal;
        if (answer != 0) return answer;
    }
    return S_OK;
}

// The fixed numbers from here to CheckVariation2 are positions in kCommandNames, and the result
// getters further down use the same ones. Reordering the names means changing all three places.
HRESULT CProofread::CheckStyle(uint32_t tag, BSTR text) { return runByIndex(tag, 0, text, nullptr, 0); }
HRESULT CProofread::CheckParenthesis(uint32_t tag, BSTR text) { return runByIndex(tag, 1, text, nullptr, 0); }
HRESULT CProofread::CheckVariation(uint32_t tag, BSTR text) { return runByIndex(tag, 2, text, nullptr, 0); }
HRESULT CProofread::CheckReadability(uint32_t tag, BSTR text) { return runByIndex(tag, 3, text, nullptr, 0); }
HRESULT CProofread::CheckRegexRule(uint32_t tag, BSTR text) { return runByIndex(tag, 4, text, nullptr, 0); }
HRESULT CProofread::CheckFrequentWord(uint32_t tag, BSTR text) { return runByIndex(tag, 5, text, nullptr, 0); }
HRESULT CProofread::CreatePhraseSequence(uint32_t tag, BSTR text) { return runByIndex(tag, 6, text, nullptr, 0); }
// The three methods ending in 2 differ from their plain forms only in handing on the caller's
// separator array and its size.
HRESULT CProofread::CheckStyle2(uint32_t tag, BSTR text, uint32_t* pSep, uint32_t sepSize) {
    return runByIndex(tag, 0, text, pSep, sepSize);
}
HRESULT CProofread::CheckParenthesis2(uint32_t tag, BSTR text, uint32_t* pSep, uint32_t sepSize) {
    return runByIndex(tag, 1, text, pSep, sepSize);
}
HRESULT CProofread::CheckVariation2(uint32_t tag, BSTR text, uint32_t* pSep, uint32_t sepSize) {
    return runByIndex(tag, 2, text, pSep, sepSize);
}

// ---- results ----

HRESULT CProofread::GetResults(BSTR command, IUnknown** pVal) {
    if (!pVal) return report(E_POINTER);
    *pVal = nullptr;
    int index = commandIndex(bstrView(command));
    if (index < 0) return report(E_INVALIDARG);
    return resultsByIndex(index, pVal);
}

// Builds the result on first request; later requests get the same cached object until the next run
// of that command empties the slot.
HRESULT CProofread::resultsByIndex(int index, IUnknown** pVal) {
    if (!pVal) return report(E_POINTER);
    *pVal = nullptr;
    HRESULT hr = buildResults(index);
    // buildResults returns bare codes, so the error is reported once, here.
    if (failed(hr)) return report(hr);
    return resultCache_[static_cast<size_t>(index)].copyTo(pVal);
}

HRESULT CProofread::buildResults(int index) {
    ComPtr<IUnknown>& slot = resultCache_[static_cast<size_t>(index)];
    // An object already in the slot is served even without asking the engine.
    if (slot) return S_OK;
    if (!engine_) return E_UNEXPECTED;
    Resultable* result = engine_->getResult(commandName(index));
    if (!result) return E_INVALIDARG;
    ComPtr<IUnknown> built;
    HRESULT hr = buildResultObject(index, *result, built.put());
    if (failed(hr)) return hr;
    // The slot is filled only after the build has succeeded, so a failed build is tried again at
    // the next request.
    slot = std::move(built);
    return S_OK;
}

HRESULT CProofread::get_StyleResults(IUnknown** pVal) { return resultsByIndex(0, pVal); }
HRESULT CProofread::get_ParenthesisResults(IUnknown** pVal) { return resultsByIndex(1, pVal); }
HRESULT CProofread::get_VariationResults(IUnknown** pVal) { return resultsByIndex(2, pVal); }
HRESULT CProofread::get_ReadabilityResult(IUnknown** pVal) { return resultsByIndex(3, pVal); }
HRESULT CProofread::get_RegexRuleResults(IUnknown** pVal) { return resultsByIndex(4, pVal); }
HRESULT CProofread::get_FrequentWordResults(IUnknown** pVal) { return resultsByIndex(5, pVal); }
HRESULT CProofread::get_PhraseSequence(IUnknown** pVal) { return resultsByIndex(6, pVal); }

// ---- utilities ----

HRESULT CProofread::get_UserDicUtil(IUnknown** pVal) {
    if (!pVal) return report(E_POINTER);
    *pVal = nullptr;
    // A missing utility is not an error: the caller gets S_OK with a null pointer and has to check
    // for it.
    if (userDicUtil_) {
        IDispatch* utility = userDicUtil_.get();
        // This reference belongs to the caller, who must release it; the member keeps its own.
        utility->AddRef();
        *pVal = utility;
    }
    return S_OK;
}

HRESULT CProofread::get_SpellDicUtil(IUnknown** pVal) {
    if (!pVal) return report(E_POINTER);
    *pVal = nullptr;
    if (spellDicUtil_) {
        IDispatch* utility = spellDicUtil_.get();
        utility->AddRef();
        *pVal = utility;
    }
    return S_OK;
}

// ---- fixed answers ----

HRESULT CProofread::InsertText(uint32_t, uint32_t) { return E_FAIL; }
HRESULT CProofread::DeleteText(uint32_t, uint32_t) { return E_FAIL; }
HRESULT CProofread::ReplaceTextA(uint32_t, uint32_t, uint32_t) { return E_FAIL; }
HRESULT CProofread::get_History(int32_t* pVal) {
    // The value is set to 0 although the call fails, and a null pointer is tolerated.
    if (pVal) *pVal = 0;
    return E_FAIL;
}
HRESULT CProofread::put_History(int32_t) { return E_FAIL; }

// ---- options: to the facade; the log settings are kept here too ----

namespace {
// The names of the log file size, the log rotate count and the log file path. They are compared
// exactly, and their values are also kept in this object.
constexpr char16_t kLogFileSize[] = u"ログファイルサイズ";
constexpr char16_t kLogRotateCount[] = u"ログローテート数";
constexpr char16_t kLogFilePath[] = u"ログファイルパス";
// The ids of the spelling check's English word, Japanese name and user dictionaries, whose paths
// SetDicPath hands to the spelling utility as well.
constexpr char16_t kSpellEnglishDicId[] = u"スペルチェック英単語辞書";
constexpr char16_t kSpellNameDicId[] = u"スペルチェック日本語名称辞書";
constexpr char16_t kSpellUserDicId[] = u"スペルチェックユーザー辞書";
}  // namespace

HRESULT CProofread::SetNumericProperty(BSTR propName, uint32_t value) {
    if (!engine_) return report(E_UNEXPECTED);
    const std::u16string name(bstrView(propName));
    // The copies are needed when the log is opened and are what GetNumericProperty answers with.
    // The engine receives the option as well.
    if (name == kLogFileSize)
        logFileSize_ = value;
    else if (name == kLogRotateCount)
        logRotateCount_ = value;
    if (!engine_->setIntegerOption(name, value)) return reportLastError();
    return S_OK;
}

HRESULT CProofread::SetStringProperty(BSTR propName, BSTR value) {
    if (!engine_) return report(E_UNEXPECTED);
    const std::u16string name(bstrView(propName)), text(bstrView(value));
    // The log opens with the size and rotate count held at this moment, so those two must be set
    // before the path to have an effect on it.
    if (name == kLogFilePath) {
        // A log that does not open is not reported; the path is kept only when it opened.
        const std::string path = DualString(text).narrow();
        if (Logger::instance().open(DualString(path).wide(), static_cast<int>(logRotateCount_),
                                    static_cast<int>(logFileSize_)))
            logFilePath_ = path;
    }
    // The engine is given the path even when the log did not open, and its answer alone decides
    // the result.
    if (!engine_->setStringOption(name, text)) return reportLastError();
    return S_OK;
}

HRESULT CProofread::GetNumericProperty(BSTR propName, uint32_t* pVal) {
    if (!pVal) return report(E_POINTER);
    *pVal = 0;
    if (!engine_) return report(E_UNEXPECTED);
    const std::u16string name(bstrView(propName));
    // The two log numbers come from this object, without asking the engine; other names go to the
    // engine.
    if (name == kLogFileSize) {
        *pVal = logFileSize_;
        return S_OK;
    }
    if (name == kLogRotateCount) {
        *pVal = logRotateCount_;
        return S_OK;
    }
    if (!engine_->getIntegerOption(name, *pVal)) return reportLastError();
    return S_OK;
}

HRESULT CProofread::GetStringProperty(BSTR propName, BSTR* pVal) {
    if (!pVal) return report(E_POINTER);
    *pVal = nullptr;
    if (!engine_) return report(E_UNEXPECTED);
    const std::u16string name(bstrView(propName));
    std::u16string value;
    // An empty kept path means that no log has been opened through this object, and the caller
    // gets an empty string, not an error.
    if (name == kLogFilePath)
        value = logFilePath_.empty() ? std::u16string() : DualString(logFilePath_).wide();
    else if (!engine_->getStringOption(name, value))
        return reportLastError();
    *pVal = bstrAlloc(value);
    return *pVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT CProofread::InitializeProperties() {
    if (!engine_) return report(E_UNEXPECTED);
    // Only the engine's options are reset; the log settings kept here stay as they are.
    engine_->resetOptions();
    return S_OK;
}

// ---- dictionary paths: the facade's, handed on to the utilities ----

HRESULT CProofread::SetDicPath(BSTR id, BSTR dicPath) {
    if (!engine_) return report(E_UNEXPECTED);
    const std::u16string identifier(bstrView(id)), path(bstrView(dicPath));
    // The engine comes first, and a path it refuses never reaches a utility. If the utility then
    // fails, its error is returned while the engine keeps the new path.
    if (!engine_->setDictionaryPath(dictionaryIdByName(identifier), path)) return reportLastError();
    if ((identifier == kSystemDicId || identifier == kUserDicId) && userDicUtil_) {
        // The user dictionary keeps the password the utility was last given, so a protected dictionary
        // set here is attached with it instead of with an empty one.
        if (!userDicUtil_->setPath(identifier, path, userDicUtil_->engine().password()))
            return userDicUtil_->reportLastError();
    } else if ((identifier == kSpellEnglishDicId || identifier == kSpellNameDicId || identifier == kSpellUserDicId) &&
               spellDicUtil_) {
        // An id that belongs to neither group is set in the engine alone.
        if (!spellDicUtil_->setPath(identifier, path)) return spellDicUtil_->reportLastError();
    }
    return S_OK;
}

// Changes the engine's path without handing it on to the utilities, as SetDicPath would.
HRESULT CProofread::setEngineDicPath(const std::u16string& identifier, const std::u16string& path) {
    if (!engine_) return report(E_UNEXPECTED);
    // The shared function is given one call that sets the path and one that reports the engine's
    // last error. The qualified name is needed because this method hides the function of the same
    // name.
    return zmprf::setEngineDicPath(
        [this](const std::u16string& id, const std::u16string& file) {
            return engine_->setDictionaryPath(dictionaryIdByName(id), file);
        },
        [this] { return static_cast<int32_t>(reportLastError()); }, identifier, path);
}

HRESULT CProofread::GetDicPath(BSTR id, BSTR* dicPath) {
    if (!dicPath) return report(E_POINTER);
    *dicPath = nullptr;
    if (!engine_) return report(E_UNEXPECTED);
    std::u16string path;
    // The path comes from the engine, not from the utilities.
    if (!engine_->getDictionaryPath(dictionaryIdByName(bstrView(id)), path)) return reportLastError();
    *dicPath = bstrAlloc(path);
    return *dicPath ? S_OK : report(E_OUTOFMEMORY);
}

HRESULT CProofread::ClearDicPath() {
    if (!engine_) return report(E_UNEXPECTED);
    // The order is engine, user dictionary, spelling dictionary. A failure in either of the first
    // two returns at once and leaves the later ones uncleared.
    if (!engine_->clearDictionaryPaths()) return reportLastError();
    if (userDicUtil_) {
        HRESULT hr = userDicUtil_->ClearDicPath();
        if (failed(hr)) return hr;
    }
    if (spellDicUtil_) spellDicUtil_->clearPaths();
    return S_OK;
}

HRESULT CProofread::GetDefaultDicPath(BSTR id, BSTR* dicPath) {
    if (!dicPath) return report(E_POINTER);
    *dicPath = nullptr;
    const std::u16string identifier(bstrView(id));
    std::u16string path;
    // Needs no engine, so it also works without one. The answer is already in HRESULT form and is
    // only cast, unlike engine codes, which go through engineHresult.
    const int32_t answer = GetDefaultDicPathByID(identifier.c_str(), &path);
    if (answer != kHrOk) return report(static_cast<HRESULT>(answer));
    *dicPath = bstrAlloc(path);
    return *dicPath ? S_OK : report(E_OUTOFMEMORY);
}

HRESULT CProofread::GetModulePath(BSTR targetFile, BSTR* pathStr) {
    const std::string name = DualString(std::u16string(bstrView(targetFile))).narrow();
    std::filesystem::path found;
    // An empty name or a module that is not loaded gives 2, which does not count as a failure
    // code, so callers must test for it. The out parameter is left untouched in that case.
    if (name.empty() || !ferro::platform::loadedModulePath(name, found)) return 2;
    if (!pathStr) return report(E_POINTER);
    *pathStr = bstrAlloc(ferro::platform::fromUtf8(found.string()));
    return *pathStr ? S_OK : E_OUTOFMEMORY;
}

// ---- ignore entries: the user dictionary's ignore keys, the spelling dictionary's ignore words ----

HRESULT CProofread::AppendIgnore(IUnknown* target) { return changeIgnore(target, true); }
HRESULT CProofread::DeleteIgnore(IUnknown* target) { return changeIgnore(target, false); }

// Shared by AppendIgnore and DeleteIgnore. The target must be a style finding; its function id
// decides which dictionary receives the change.
HRESULT CProofread::changeIgnore(IUnknown* target, bool append) {
    if (!target) return report(E_POINTER);
    ComPtr<IZmStyleResult5T> finding;
    if (failed(target->QueryInterface(IZmStyleResult5T::iid, finding.putVoid())) || !finding)
        return report(E_INVALIDARG);
    ComPtr<IUnknown> keyObject;
    uint16_t functionId = 0;
    if (failed(finding->get_IgnoreKey(keyObject.put())) || !keyObject || failed(finding->get_FunctionID(&functionId)))
        return report(E_FAIL);
    // The top bit marks the spelling findings: 0x8003 goes into this branch, 0x0003 goes on to the
    // user dictionary below.
    if (functionId & 0x8000) {
        // Findings of the English spelling check: the word goes to the spelling user dictionary's ignore words.
        ComPtr<IZmIgnoreKey5T> spellingKey = keyObject.as<IZmIgnoreKey5T>();
        Bstr word;
        if (!spellingKey || failed(spellingKey->get_TextKey(word.put()))) return report(E_FAIL);
        if (!spellDicUtil_) return report(E_UNEXPECTED);
        HRESULT hr = append ? spellDicUtil_->appendIgnoreWord(std::u16string(word.view()))
                            : spellDicUtil_->deleteIgnoreWord(std::u16string(word.view()));
        // Other success codes, such as S_FALSE, are evened out to S_OK; a failure is passed on as
        // the utility gave it.
        return failed(hr) ? hr : S_OK;
    }
    const ProofElementKeyImpl* key = nullptr;
    // The user dictionary works with the engine's key, so the key object is resolved to that
    // first; a key that cannot be resolved is answered with E_FAIL, whatever the inner code was.
    HRESULT hr = resolveKey(keyObject.get(), &key);
    if (failed(hr)) return report(E_FAIL);
    if (!userDicUtil_) return report(E_UNEXPECTED);
    hr = append ? userDicUtil_->appendIgnoreKey(*key) : userDicUtil_->deleteIgnoreKey(*key);
    return failed(hr) ? hr : S_OK;
}

HRESULT CProofread::GetErrorInfo(IUnknown** errorInfo) {
    if (!errorInfo) return report(E_POINTER);
    *errorInfo = nullptr;
    if (!engine_) return report(E_UNEXPECTED);
    // Describes the engine's current error code and id, so it should be asked for before further
    // calls on the engine.
    return report(makeErrorInfo(static_cast<uint32_t>(engine_->getErrorCode()),
                                static_cast<uint32_t>(engine_->getErrorId()), errorInfo));
}

// ---- connection points, error support, class information ----

HRESULT CProofread::EnumConnectionPoints(IEnumConnectionPoints** out) {
    // The same two points are listed here and in FindConnectionPoint; a new one must be added to
    // both.
    return enumConnectionPoints({&events_, &propertyNotify_}, out);
}

HRESULT CProofread::FindConnectionPoint(REFIID riid, IConnectionPoint** out) {
    return findConnectionPoint({&events_, &propertyNotify_}, riid, out);
}

// Only the newest interface is named here; asking about IZmProofread5T or IZmProofread5T2 gives
// S_FALSE.
HRESULT CProofread::InterfaceSupportsErrorInfo(REFIID riid) { return riid == IID_IZmProofread5T3 ? S_OK : S_FALSE; }

HRESULT CProofread::GetClassInfo(ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    const ClassDescription* description = findClassDescription(CLSID_CProofread);
    return description ? createTypeInfo(*description, info) : TYPE_E_ELEMENTNOTFOUND;
}

HRESULT CProofread::GetGUID(std::uint32_t kind, Guid* out) {
    if (!out) return E_POINTER;
    // The default event interface is the only kind that can be asked for; for another kind the
    // caller's value is zeroed before the refusal.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
        *out = Guid{};
        return E_INVALIDARG;
    }
    *out = IID__IZmProofreadEvents5T;
    return S_OK;
}

}  // namespace zmprf::com
