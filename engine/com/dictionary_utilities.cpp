// The spelling-dictionary utility: each method converts its arguments, runs one operation of its engine
// (ZmProofSplUT) and turns the result into an HRESULT; the long ones fire Progress events.
#include "engine/com/dictionary_utilities.h"

#include "engine/com/dictionary_objects.h"
#include "engine/com/error_report.h"
#include "engine/com/proofread.h"

namespace zmprf::com {

using namespace ferro::platform::com;

namespace {

using I = IZmSpellDicUtil5T;
// Ids 1 to 25, one per method, and the same numbers must stand beside the same names in kNames.
// The variants with a password (SetDicPath2, CreateDic2, ImportDic2) have ids of their own, 23 to
// 25, next to the shorter forms 1, 5 and 19.
const MemberBinding kBindings[] = {
    {1, MemberKind::method, memberCall<I, &I::SetDicPath>},
    {2, MemberKind::method, memberCall<I, &I::GetDicPath>},
    {3, MemberKind::method, memberCall<I, &I::GetDicInfo>},
    {4, MemberKind::method, memberCall<I, &I::ClearDicPath>},
    {5, MemberKind::method, memberCall<I, &I::CreateDic>},
    {6, MemberKind::method, memberCall<I, &I::AppendWord>},
    {7, MemberKind::method, memberCall<I, &I::DeleteWord>},
    {8, MemberKind::method, memberCall<I, &I::InvalidateWord>},
    {9, MemberKind::method, memberCall<I, &I::ValidateWord>},
    {10, MemberKind::method, memberCall<I, &I::AppendIgnoreWord>},
    {11, MemberKind::method, memberCall<I, &I::DeleteIgnoreWord>},
    {12, MemberKind::method, memberCall<I, &I::ClearIgnoreWords>},
    {13, MemberKind::method, memberCall<I, &I::AppendReplace>},
    {14, MemberKind::method, memberCall<I, &I::ClearReplaces>},
    {15, MemberKind::method, memberCall<I, &I::GetWords>},
    {16, MemberKind::method, memberCall<I, &I::GetInvalidWords>},
    {17, MemberKind::method, memberCall<I, &I::GetIgnoreWords>},
    {18, MemberKind::method, memberCall<I, &I::ImportText>},
    {19, MemberKind::method, memberCall<I, &I::ImportDic>},
    {20, MemberKind::method, memberCall<I, &I::OptimizeDic>},
    {21, MemberKind::method, memberCall<I, &I::GetErrorInfo>},
    {22, MemberKind::method, memberCall<I, &I::GetWordFileInfo>},
    {23, MemberKind::method, memberCall<I, &I::SetDicPath2>},
    {24, MemberKind::method, memberCall<I, &I::CreateDic2>},
    {25, MemberKind::method, memberCall<I, &I::ImportDic2>},
};

// Late-bound calls by the class's own table: each name looked up on its own, the call's own code returned.
const NameEntry kNames[] = {
    {u"SetDicPath", 1},        {u"GetDicPath", 2},     {u"GetDicInfo", 3},       {u"ClearDicPath", 4},
    {u"CreateDic", 5},         {u"AppendWord", 6},     {u"DeleteWord", 7},       {u"InvalidateWord", 8},
    {u"ValidateWord", 9},      {u"AppendIgnoreWord", 10}, {u"DeleteIgnoreWord", 11}, {u"ClearIgnoreWords", 12},
    {u"AppendReplace", 13},    {u"ClearReplaces", 14}, {u"GetWords", 15},        {u"GetInvalidWords", 16},
    {u"GetIgnoreWords", 17},   {u"ImportText", 18},    {u"ImportDic", 19},       {u"OptimizeDic", 20},
    {u"GetErrorInfo", 21},     {u"GetWordFileInfo", 22}, {u"SetDicPath2", 23},   {u"CreateDic2", 24},
    {u"ImportDic2", 25},
};

// Joins the interface description with the two tables above on first use. The four IDispatch
// methods below all work from this one table.
const DispatchTable& dispatchTable() {
    static const DispatchTable table{findInterfaceDescription(IID_IZmSpellDicUtil5T), kBindings, kNames,
                                     DispatchStyle::perClass};
    return table;
}

}  // namespace

// Besides the dual interface and IDispatch, clients can reach the connection points for Progress
// events and the query whether errors come with an error object.
InterfaceEntry CSpellDicUtil::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmSpellDicUtil5T>(this), entry<IDispatch, IZmSpellDicUtil5T>(this),
                        entry<IConnectionPointContainer>(this), entry<ISupportErrorInfo>(this));
}

HRESULT CSpellDicUtil::GetTypeInfoCount(std::uint32_t* count) { return dispatchTypeInfoCount(dispatchTable(), count); }

HRESULT CSpellDicUtil::GetTypeInfo(std::uint32_t index, LCID, ITypeInfo** info) {
    return dispatchTypeInfo(dispatchTable(), index, info);
}

// The interface id and the locale are ignored: names are looked up in the same table whatever
// language the client asks for.
HRESULT CSpellDicUtil::GetIDsOfNames(REFIID, char16_t** names, std::uint32_t count, LCID, DISPID* ids) {
    return dispatchIdsOfNames(dispatchTable(), names, count, ids);
}

HRESULT CSpellDicUtil::Invoke(DISPID id, REFIID, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, std::uint32_t* argError) {
    // The bindings were made for IZmSpellDicUtil5T, so the target must be the pointer to that
    // base. The class has several interface bases, whose addresses within the object can differ.
    return dispatchInvoke(dispatchTable(), static_cast<IZmSpellDicUtil5T*>(this), id, flags, params, result,
                          exception, argError);
}

// There is a single event source, events_, the same one that the long methods fire their progress
// through.
HRESULT CSpellDicUtil::EnumConnectionPoints(IEnumConnectionPoints** out) {
    return enumConnectionPoints({&events_}, out);
}

HRESULT CSpellDicUtil::FindConnectionPoint(REFIID riid, IConnectionPoint** out) {
    return findConnectionPoint({&events_}, riid, out);
}

// Has to name the same interface that report and reportLastError pass along, since a client asks
// here before it relies on the error object.
HRESULT CSpellDicUtil::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IID_IZmSpellDicUtil5T ? S_OK : S_FALSE;
}

// Gives a failure found by this class itself, such as a null out pointer, the same error reporting
// as an engine failure.
HRESULT CSpellDicUtil::report(HRESULT hr) { return reportError(hr, IID_IZmSpellDicUtil5T); }
// To be called right after an engine operation failed, as it reads the engine's last error. Only
// the code, the first half of the pair, is translated here; the second half reaches the client
// through GetErrorInfo.
HRESULT CSpellDicUtil::reportLastError() {
    const HRESULT hr = spellDictionaryHresult(engine_.getLastError().first);
    // A failure the code alone does not explain carries the file it concerns after the code's text.
    const std::u16string& detail = engine_.getLastErrorDetail();
    if (!detail.empty()) return reportError(hr, IID_IZmSpellDicUtil5T, detail);
    return report(hr);
}

namespace {

// Copies a BSTR argument into a string for the engine. A null BSTR has to be accepted, because
// SetDicPath, CreateDic and ImportDic pass a null password on to their longer forms.
std::u16string text(BSTR value) { return std::u16string(bstrView(value)); }

// A long method's listener: each status becomes a Progress event; a stopping answer is kept.
class SpellStatusCallBack : public ZmProofSplUTStatusCallBack {
public:
    // Keeps only a reference to the connection point. That suffices because the object is a local
    // of one long method and the engine receives it just for that call.
    SpellStatusCallBack(ConnectionPoint& events, uint32_t tag) : events_(events), tag_(tag) {}
    bool notifyStatus(uint16_t status, uint16_t progress) override {
        const HRESULT hr = fireUtilityProgress(events_, tag_, status, progress);
        // The two DISP_E codes come from a sink that has no Progress handler, which must not stop
        // the work. Anything else stops it, success codes included: S_FALSE ends the operation
        // just as E_ABORT does.
        if (hr == S_OK || hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) return true;
        // Kept because the engine learns only true or false, while the client is to get the sink's
        // exact code back through longResult.
        kept_ = hr;
        return false;
    }
    HRESULT kept() const { return kept_; }

private:
    ConnectionPoint& events_;
    uint32_t tag_;
    // Zero stands for "no sink has stopped the work", and longResult tests for it.
    HRESULT kept_ = 0;
};

}  // namespace

// ---- paths ----

bool CSpellDicUtil::setPath(const std::u16string& id, const std::u16string& path) {
    // Hands the engine its present keyword again, so only the path is new. Unlike SetDicPath2 it
    // does not pass the path to owner_.
    return engine_.setDicPath(id, path, engine_.keyword());
}

// Goes through the longer form with a null password, so the keyword is set anew and the earlier
// one is not carried over, in contrast to setPath.
HRESULT CSpellDicUtil::SetDicPath(BSTR id, BSTR dicPath) { return SetDicPath2(id, dicPath, nullptr); }

// Changes two engines as one step: the utility's own first, then the owner's. If the first
// refuses, the owner is not asked; if the second refuses, the first is put back.
HRESULT CSpellDicUtil::SetDicPath2(BSTR id, BSTR dicPath, BSTR password) {
    const std::u16string identifier = text(id), path = text(dicPath);
    std::u16string previousPath;
    engine_.getDicPath(identifier, previousPath);
    // A copy taken before setDicPath, which is given a new keyword; without it the old one could
    // not be restored below.
    const std::u16string previousKeyword = engine_.keyword();
    if (!engine_.setDicPath(identifier, path, text(password))) return reportLastError();
    // A utility without an owner has no second engine to keep in step, so it is finished here.
    if (!owner_) return S_OK;
    // The proofreading engine must take the path too; when it refuses, the utility keeps what it had and the
    // refusal is the answer.
    const HRESULT hr = owner_->setEngineDicPath(identifier, path);
    if (succeeded(hr)) return S_OK;
    engine_.restoreDicPath(identifier, previousPath, previousKeyword);
    return report(hr);
}

HRESULT CSpellDicUtil::GetDicPath(BSTR id, BSTR* dicPath) {
    if (!dicPath) return report(E_POINTER);
    *dicPath = nullptr;
    std::u16string path;
    if (!engine_.getDicPath(text(id), path)) return reportLastError();
    *dicPath = bstrAlloc(path);
    // A null result from the allocation is the only sign that memory ran out, so it is turned into
    // an error and not returned as a missing path.
    return *dicPath ? S_OK : report(E_OUTOFMEMORY);
}

HRESULT CSpellDicUtil::ClearDicPath() {
    engine_.clearDicPath();
    return S_OK;
}

HRESULT CSpellDicUtil::CreateDic(BSTR path, BSTR title) { return CreateDic2(path, title, nullptr); }

HRESULT CSpellDicUtil::CreateDic2(BSTR dicPath, BSTR title, BSTR password) {
    return answer(engine_.createDic(text(dicPath), text(title), text(password)));
}

// ---- words, ignore words and learnt replacements ----

HRESULT CSpellDicUtil::appendIgnoreWord(const std::u16string& word) { return answer(engine_.appendIgnoreWord(word)); }
HRESULT CSpellDicUtil::deleteIgnoreWord(const std::u16string& word) { return answer(engine_.deleteIgnoreWord(word)); }
// The BSTR forms, with a capital first letter, convert their argument and call the string forms,
// whose names differ only in that letter. Library code can use the string forms directly.
HRESULT CSpellDicUtil::AppendIgnoreWord(BSTR word) { return appendIgnoreWord(text(word)); }
HRESULT CSpellDicUtil::DeleteIgnoreWord(BSTR word) { return deleteIgnoreWord(text(word)); }
HRESULT CSpellDicUtil::ClearIgnoreWords() { return answer(engine_.clearIgnoreWords()); }
HRESULT CSpellDicUtil::AppendReplace(BSTR src, BSTR dst) { return answer(engine_.appendReplace(text(src), text(dst))); }
HRESULT CSpellDicUtil::ClearReplaces() { return answer(engine_.clearReplaces()); }

// The first argument selects the word list. AppendWord, DeleteWord and GetWords must name the same
// one, or added words would not show up in the listing.
HRESULT CSpellDicUtil::AppendWord(BSTR word) {
    return answer(engine_.appendWord(ZmProofSplUT::kRegisteredWords, text(word)));
}
HRESULT CSpellDicUtil::DeleteWord(BSTR word) {
    return answer(engine_.deleteWord(ZmProofSplUT::kRegisteredWords, text(word)));
}
HRESULT CSpellDicUtil::InvalidateWord(BSTR word) {
    return answer(engine_.deleteWord(ZmProofSplUT::kInvalidWords, text(word)));
}
HRESULT CSpellDicUtil::ValidateWord(BSTR word) {
    return answer(engine_.appendWord(ZmProofSplUT::kInvalidWords, text(word)));
}

// Turns the outcome of a listing into the client's object. The words are moved out, so the
// caller's vector must not be used afterwards. *out is written only on success, which is why the
// callers clear it first.
HRESULT CSpellDicUtil::listAnswer(bool ok, std::vector<std::u16string>& words, IUnknown** out) {
    if (!ok) return reportLastError();
    ObjectPtr<CSpells> spells;
    HRESULT hr = Object<CSpells>::create(spells);
    if (failed(hr)) return report(hr);
    spells->set(std::move(words));
    *out = static_cast<IZmSpells5T*>(spells.detach());
    return S_OK;
}

HRESULT CSpellDicUtil::GetWords(IUnknown** words) {
    if (!words) return report(E_POINTER);
    *words = nullptr;
    std::vector<std::u16string> list;
    // The engine fills list while the arguments are evaluated. listAnswer takes the vector by
    // reference and reads it only in its body, so it sees the filled list whichever argument is
    // evaluated first.
    return listAnswer(engine_.getWords(ZmProofSplUT::kRegisteredWords, list), list, words);
}

HRESULT CSpellDicUtil::GetInvalidWords(IUnknown** words) {
    if (!words) return report(E_POINTER);
    *words = nullptr;
    std::vector<std::u16string> list;
    return listAnswer(engine_.getWords(ZmProofSplUT::kInvalidWords, list), list, words);
}

// Ignore words have their own engine call without a list selector, but the answer takes the same
// way through listAnswer.
HRESULT CSpellDicUtil::GetIgnoreWords(IUnknown** words) {
    if (!words) return report(E_POINTER);
    *words = nullptr;
    std::vector<std::u16string> list;
    return listAnswer(engine_.getIgnoreWords(list), list, words);
}

// ---- long operations: imports and reorganisation ----

namespace {
// A long method's result: the operation's failure unless a sink stopped it; a sink's answer as it is (a negative
// one without the utility's error object, so that the client sees only its own code).
HRESULT longResult(bool ok, HRESULT kept, const std::function<HRESULT()>& reportLastError) {
    // Three outcomes: ok with kept 0 returns S_OK; not ok with kept 0 reports the engine's error;
    // a kept code comes back unchanged. If a sink answered S_FALSE, kept is 1, both tests fail and
    // the client receives 1.
    if (!ok && kept == 0) return reportLastError();
    if (failed(kept)) setErrorInfo(nullptr);
    return kept;
}
}  // namespace

// Common path of the text and dictionary imports, with dictionary choosing the engine call.
// keyword matters only for a dictionary; a text import does not pass it on.
HRESULT CSpellDicUtil::importFrom(uint32_t tag, bool dictionary, const std::u16string& source,
                                  const std::u16string& keyword, const std::u16string& log, uint16_t logOpenMode,
                                  int32_t* countSucceeded, int32_t* countFailed) {
    SpellStatusCallBack callback(events_, tag);
    uint32_t taken = 0, refused = 0;
    const bool ok = dictionary ? engine_.importDic(source, keyword, log, logOpenMode, &callback, taken, refused)
                               : engine_.importText(source, log, logOpenMode, &callback, taken, refused);
    // The counts are written before the outcome is examined, so a client also gets them after a
    // failure or a stop by its sink. Either pointer may be null.
    if (countSucceeded) *countSucceeded = static_cast<int32_t>(taken);
    if (countFailed) *countFailed = static_cast<int32_t>(refused);
    // The lambda lets the free function longResult reach this member, and it runs only when the
    // engine's own error is the answer.
    return longResult(ok, callback.kept(), [this] { return reportLastError(); });
}

HRESULT CSpellDicUtil::ImportText(uint32_t tag, BSTR filePath, uint16_t mode, BSTR logPath, uint16_t logOpenMode,
                                  int32_t* countSucceeded, int32_t* countFailed) {
    // Only mode 0 is accepted. The counts are zeroed here because importFrom, which otherwise
    // writes them, is not reached.
    if (mode != 0) {
        if (countSucceeded) *countSucceeded = 0;
        if (countFailed) *countFailed = 0;
        return report(E_INVALIDARG);
    }
    return importFrom(tag, false, text(filePath), u"", text(logPath), logOpenMode, countSucceeded, countFailed);
}

// A null password stands for "none given"; everything else, events and counts included, works as
// in ImportDic2.
HRESULT CSpellDicUtil::ImportDic(uint32_t tag, BSTR dicPath, BSTR logPath, uint16_t logOpenMode,
                                 int32_t* countSucceeded, int32_t* countFailed) {
    return ImportDic2(tag, dicPath, nullptr, logPath, logOpenMode, countSucceeded, countFailed);
}

HRESULT CSpellDicUtil::ImportDic2(uint32_t tag, BSTR dicPath, BSTR password, BSTR logPath, uint16_t logOpenMode,
                                  int32_t* countSucceeded, int32_t* countFailed) {
    return importFrom(tag, true, text(dicPath), text(password), text(logPath), logOpenMode, countSucceeded,
                      countFailed);
}

// Uses the same listener and result rules as the imports, but has no counts to hand back.
HRESULT CSpellDicUtil::OptimizeDic(uint32_t tag) {
    SpellStatusCallBack callback(events_, tag);
    const bool ok = engine_.optimizeDic(&callback);
    return longResult(ok, callback.kept(), [this] { return reportLastError(); });
}

// ---- questions about files ----

HRESULT CSpellDicUtil::GetDicInfo(BSTR dicPath, BSTR* title) {
    if (!title) return report(E_POINTER);
    *title = nullptr;
    std::u16string name;
    // Asks about the file named in the argument. On failure *title keeps the null set above.
    if (!engine_.getDicInfo(text(dicPath), name)) return reportLastError();
    *title = bstrAlloc(name);
    return *title ? S_OK : report(E_OUTOFMEMORY);
}

HRESULT CSpellDicUtil::GetWordFileInfo(BSTR filePath, VARIANT_BOOL* isUnicode, uint16_t* fileType) {
    // Both results are required, unlike the optional counts of the imports, and this is checked
    // before either is written.
    if (!isUnicode || !fileType) return report(E_POINTER);
    *isUnicode = VARIANT_FALSE;
    *fileType = 0;
    // The engine writes to locals, so after a failure the client sees VARIANT_FALSE and 0 and no
    // partial answer. The bool also needs converting, since VARIANT_TRUE is -1 and not 1.
    bool unicode = false;
    uint16_t type = 0;
    if (!engine_.getWordFileInfo(text(filePath), unicode, type)) return reportLastError();
    *isUnicode = unicode ? VARIANT_TRUE : VARIANT_FALSE;
    *fileType = type;
    return S_OK;
}

HRESULT CSpellDicUtil::GetErrorInfo(IUnknown** errorInfo) {
    if (!errorInfo) return report(E_POINTER);
    *errorInfo = nullptr;
    // The code is passed on as the engine gives it, not translated by spellDictionaryHresult, so a
    // client can learn more here than from the HRESULT of the failed call. The object holds copies
    // and does not follow later errors.
    const auto [code, position] = engine_.getLastError();
    return report(makeErrorInfo(code, position, errorInfo));
}

}  // namespace zmprf::com
