// The spelling-dictionary utility over the spelling engine's word lists and dictionary jobs.
#include "engine/com/dictionary_utilities.h"

#include <cstring>

#include "engine/com/dictionary_objects.h"
#include "engine/com/error_report.h"
#include "engine/com/proofread.h"
#include "engine/foundation/path_utils.h"
#include "engine/foundation/result_codes.h"
#include "engine/userdic/word_list_file.h"
#include "engine/spell/spell_engine.h"
#include "engine/spell/spell_jobs.h"
#include "platform/codec.h"

namespace zmprf::com {

using namespace ferro::platform::com;
using namespace zmprf::spell;

namespace {

constexpr char16_t kSpellUserId[] = u"スペルチェックユーザー辞書";
constexpr char16_t kSpellEnglishId[] = u"スペルチェック英単語辞書";
constexpr char16_t kSpellNamesId[] = u"スペルチェック日本語名称辞書";
// Codes of the utility's own checks: an identifier it does not know, a path too long, no user dictionary set,
// a password too long.
constexpr uint32_t kBadId = 100, kPathTooLong = 103, kNoUserDic = 111, kPasswordTooLong = 119;
constexpr size_t kPasswordLimit = 30;
// Positions: the user dictionary, the English word and the Japanese name dictionary.
constexpr uint32_t kPositions[3] = {1, 2, 3};

int slotIndex(const std::u16string& id) {
    if (id == kSpellUserId) return 0;
    if (id == kSpellEnglishId) return 1;
    if (id == kSpellNamesId) return 2;
    return -1;
}

// One session of the spelling engine over the set paths: the work state, the user dictionary opened with its
// word lists; the lists are written back when the session ends.
struct Session {
    SplParam param;
    uint16_t options[kSplOptionCount] = {};
    char paths[kSplSlots][kSplPathBuffer] = {};
    char word[kSplWordBuffer] = {};
    char learnt[kSplWordBuffer] = {};
    char replacement[kSplWordBuffer] = {};
    char candidates[kSplCandidateBuffer] = {};

    explicit Session(const std::u16string (&set)[3]) {
        for (std::size_t i = 0; i < kSplSlots; ++i) param.paths[i] = paths[i];
        param.word = word;
        param.learntWord = learnt;
        param.replacementWord = replacement;
        param.candidates = candidates;
        param.options = options;
        param.userSlot = 0;
        copy(0, set[0]);
        copy(6, set[1]);
        copy(7, set[2]);
    }
    ~Session() { SplCheckTerm(&param); }
    void copy(unsigned slot, const std::u16string& path) {
        const std::string ansi = ferro::platform::toCp932(path);
        std::snprintf(paths[slot], kSplPathBuffer, "%s", ansi.c_str());
    }
};

bool putWord(char* buffer, const std::u16string& word) {
    const std::string ansi = ferro::platform::toCp932(word);
    if (ansi.size() >= kSplWordBuffer) return false;
    std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
    return true;
}

using I = IZmSpellDicUtil5T;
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

const InterfaceDescription& defaultInterface() { return *findInterfaceDescription(IID_IZmSpellDicUtil5T); }

}  // namespace

InterfaceEntry CSpellDicUtil::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmSpellDicUtil5T>(this), entry<IDispatch, IZmSpellDicUtil5T>(this),
                        entry<IConnectionPointContainer>(this), entry<ISupportErrorInfo>(this));
}

HRESULT CSpellDicUtil::GetTypeInfoCount(std::uint32_t* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CSpellDicUtil::GetTypeInfo(std::uint32_t index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return createTypeInfo(defaultInterface(), info);
}

HRESULT CSpellDicUtil::GetIDsOfNames(REFIID, char16_t** names, std::uint32_t count, LCID, DISPID* ids) {
    return standardIdsOfNames(defaultInterface(), names, count, ids);
}

HRESULT CSpellDicUtil::Invoke(DISPID id, REFIID, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, std::uint32_t* argError) {
    return standardInvoke(defaultInterface(), kBindings, static_cast<IZmSpellDicUtil5T*>(this), id, flags, params,
                          result, exception, argError);
}

HRESULT CSpellDicUtil::EnumConnectionPoints(IEnumConnectionPoints** out) {
    return enumConnectionPoints({&events_}, out);
}

HRESULT CSpellDicUtil::FindConnectionPoint(REFIID riid, IConnectionPoint** out) {
    return findConnectionPoint({&events_}, riid, out);
}

HRESULT CSpellDicUtil::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IID_IZmSpellDicUtil5T ? S_OK : S_FALSE;
}

HRESULT CSpellDicUtil::report(HRESULT hr) { return reportError(hr, IID_IZmSpellDicUtil5T); }
HRESULT CSpellDicUtil::reportLastError() { return report(spellDictionaryHresult(errorCode_)); }

// ---- paths ----

bool CSpellDicUtil::setPath(const std::u16string& id, const std::u16string& path, const std::u16string& password) {
    errorPosition_ = 0;
    const int index = slotIndex(id);
    if (index < 0) {
        setError(kBadId, 0);
        return false;
    }
    if (password.size() > kPasswordLimit) {
        setError(kPasswordTooLong, 0);
        return false;
    }
    if (ferro::platform::toCp932(path).size() >= kSplPathBuffer) {
        setError(kPathTooLong, kPositions[index]);
        return false;
    }
    if (!path.empty()) {
        // The file must be a spelling dictionary of its kind.
        const std::u16string none[3] = {};
        Session session(none);
        const unsigned slot = index == 0 ? 0 : index == 1 ? 6 : 7;
        session.copy(slot, path);
        session.param.userSlot = index == 0 ? 0 : kSplNoUserSlot;
        if (SplCheckDicFile(&session.param, slot) != 0 || session.param.status != 0) {
            setError(session.param.status ? session.param.status : 2, kPositions[index]);
            return false;
        }
    }
    paths_[index] = path;
    if (index == 0) password_ = password;
    return true;
}

void CSpellDicUtil::clearPaths() {
    for (std::u16string& path : paths_) path.clear();
}

HRESULT CSpellDicUtil::SetDicPath(BSTR id, BSTR dicPath) { return SetDicPath2(id, dicPath, nullptr); }

HRESULT CSpellDicUtil::SetDicPath2(BSTR id, BSTR dicPath, BSTR password) {
    const std::u16string identifier(bstrView(id)), path(bstrView(dicPath));
    const int index = slotIndex(identifier);
    const std::u16string previousPath = index >= 0 ? paths_[index] : std::u16string();
    const std::u16string previousPassword = password_;
    if (!setPath(identifier, path, std::u16string(bstrView(password)))) return reportLastError();
    if (!owner_) return S_OK;
    // The proofreading engine must take the path too; when it refuses, the utility keeps what it had and the
    // refusal is the answer.
    const HRESULT hr = owner_->setEngineDicPath(identifier, path);
    if (succeeded(hr)) return S_OK;
    paths_[index] = previousPath;
    password_ = previousPassword;
    return report(hr);
}

HRESULT CSpellDicUtil::GetDicPath(BSTR id, BSTR* dicPath) {
    if (!dicPath) return report(E_POINTER);
    *dicPath = nullptr;
    const int index = slotIndex(std::u16string(bstrView(id)));
    if (index < 0) {
        setError(kBadId, 0);
        return reportLastError();
    }
    *dicPath = bstrAlloc(paths_[index]);
    return *dicPath ? S_OK : report(E_OUTOFMEMORY);
}

HRESULT CSpellDicUtil::ClearDicPath() {
    clearPaths();
    return S_OK;
}

HRESULT CSpellDicUtil::CreateDic(BSTR path, BSTR title) { return CreateDic2(path, title, nullptr); }

HRESULT CSpellDicUtil::CreateDic2(BSTR dicPath, BSTR title, BSTR password) {
    const std::u16string secret(bstrView(password));
    if (secret.size() > kPasswordLimit) {
        setError(kPasswordTooLong, 0);
        return reportLastError();
    }
    std::string path = ferro::platform::toCp932(bstrView(dicPath));
    std::string name = ferro::platform::toCp932(bstrView(title));
    if (path.empty() || path.size() >= kSplPathBuffer) {
        setError(kPathTooLong, 1);
        return reportLastError();
    }
    SplParam param;
    param.newDictionaryPath = path.data();
    param.newDictionaryTitle = name.data();
    param.protectedFlag = secret.empty() ? 0 : 1;
    if (SplCreateUserDic(&param) != 0) {
        setError(param.status, 1);
        return reportLastError();
    }
    return S_OK;
}

// ---- ignore words and learnt replacements: the user dictionary's word lists ----

namespace {
// Opens the session, runs the step, writes the lists back; the failing status in *status.
template <class Step>
bool withLists(const std::u16string (&paths)[3], Step step, uint16_t& status) {
    Session session(paths);
    if (SplOpenUserDic(&session.param) != 0) {
        status = session.param.status;
        return false;
    }
    const bool ok = step(session);
    status = session.param.status;
    if (SplCheckEnd(&session.param) != 0 && ok) {
        status = session.param.status;
        return false;
    }
    return ok;
}
}  // namespace

HRESULT CSpellDicUtil::appendIgnoreWord(const std::u16string& word) {
    if (paths_[0].empty()) {
        setError(kNoUserDic, 1);
        return reportLastError();
    }
    uint16_t status = 0;
    bool ok = withLists(
        paths_, [&](Session& s) { return putWord(s.word, word) && SplAppendIgnoreWord(&s.param) == 0; }, status);
    if (!ok) {
        setError(status ? status : 13, 1);
        return reportLastError();
    }
    return S_OK;
}

HRESULT CSpellDicUtil::deleteIgnoreWord(const std::u16string& word) {
    if (paths_[0].empty()) {
        setError(kNoUserDic, 1);
        return reportLastError();
    }
    uint16_t status = 0;
    bool ok = withLists(
        paths_, [&](Session& s) { return putWord(s.word, word) && SplDeleteIgnoreWord(&s.param) == 0; }, status);
    if (!ok) {
        setError(status ? status : 13, 1);
        return reportLastError();
    }
    return S_OK;
}

HRESULT CSpellDicUtil::AppendIgnoreWord(BSTR word) { return appendIgnoreWord(std::u16string(bstrView(word))); }
HRESULT CSpellDicUtil::DeleteIgnoreWord(BSTR word) { return deleteIgnoreWord(std::u16string(bstrView(word))); }

HRESULT CSpellDicUtil::ClearIgnoreWords() {
    uint16_t status = 0;
    if (paths_[0].empty() || !withLists(
                                 paths_,
                                 [&](Session& s) {
                                     SplClearWordList(&s.param, 0);
                                     return true;
                                 },
                                 status)) {
        setError(paths_[0].empty() ? kNoUserDic : status, 1);
        return reportLastError();
    }
    return S_OK;
}

HRESULT CSpellDicUtil::AppendReplace(BSTR src, BSTR dst) {
    uint16_t status = 0;
    const std::u16string from(bstrView(src)), to(bstrView(dst));
    if (paths_[0].empty() || !withLists(
                                 paths_,
                                 [&](Session& s) {
                                     return putWord(s.word, from) && putWord(s.replacement, to) &&
                                            SplAppendReplace(&s.param, 1) == 0;
                                 },
                                 status)) {
        setError(paths_[0].empty() ? kNoUserDic : status, 1);
        return reportLastError();
    }
    return S_OK;
}

HRESULT CSpellDicUtil::ClearReplaces() {
    uint16_t status = 0;
    if (paths_[0].empty() || !withLists(
                                 paths_,
                                 [&](Session& s) {
                                     SplClearWordList(&s.param, 1);
                                     SplClearWordList(&s.param, 2);
                                     return true;
                                 },
                                 status)) {
        setError(paths_[0].empty() ? kNoUserDic : status, 1);
        return reportLastError();
    }
    return S_OK;
}

HRESULT CSpellDicUtil::GetIgnoreWords(IUnknown** words) {
    if (!words) return report(E_POINTER);
    *words = nullptr;
    std::vector<std::u16string> list;
    uint16_t status = 0;
    if (paths_[0].empty() ||
        !withLists(paths_, [&](Session& s) { return SplGetIgnoreWords(&s.param, list) == 0; }, status)) {
        setError(paths_[0].empty() ? kNoUserDic : status, 1);
        return reportLastError();
    }
    ObjectPtr<CSpells> spells;
    HRESULT hr = Object<CSpells>::create(spells);
    if (failed(hr)) return report(hr);
    spells->set(std::move(list));
    *words = static_cast<IZmSpells5T*>(spells.detach());
    return S_OK;
}

// ---- words of the user dictionary: the dictionary jobs ----

namespace {
// One edit job on the user dictionary with the system dictionaries open for the presence test.
bool editWord(const std::u16string (&paths)[3], const std::u16string& word, bool append, uint16_t& status) {
    Session system(paths);
    if (SplOpenSystemDic(&system.param) != 0) {
        status = system.param.status;
        return false;
    }
    char buffer[kSplWordBuffer] = {};
    if (!putWord(buffer, word)) {
        status = kJobTooLong;
        return false;
    }
    const std::string path = ferro::platform::toCp932(paths[0]);
    SplDicParam job;
    job.dictionaryPath = path.c_str();
    job.word = buffer;
    if (SplEditDicOpen(&job) != 0) {
        status = job.status;
        return false;
    }
    const int result = append ? SplEditDicAppendWord(&job, &system.param) : SplEditDicDeleteWord(&job, &system.param);
    status = job.status;
    SplEditDicClose(&job);
    return result == 0;
}
}  // namespace

HRESULT CSpellDicUtil::AppendWord(BSTR word) {
    uint16_t status = 0;
    if (paths_[0].empty() || !editWord(paths_, std::u16string(bstrView(word)), true, status)) {
        setError(paths_[0].empty() ? kNoUserDic : status, 1);
        return reportLastError();
    }
    return S_OK;
}

HRESULT CSpellDicUtil::DeleteWord(BSTR word) {
    uint16_t status = 0;
    if (paths_[0].empty() || !editWord(paths_, std::u16string(bstrView(word)), false, status)) {
        setError(paths_[0].empty() ? kNoUserDic : status, 1);
        return reportLastError();
    }
    return S_OK;
}

// A word of the English or name dictionary is invalidated by deleting it from the user dictionary's view and
// made valid again by registering it; the engine tells the two kinds apart by the system dictionaries.
HRESULT CSpellDicUtil::InvalidateWord(BSTR word) { return DeleteWord(word); }
HRESULT CSpellDicUtil::ValidateWord(BSTR word) { return AppendWord(word); }

HRESULT CSpellDicUtil::listWords(uint16_t kind, IUnknown** words) {
    if (!words) return report(E_POINTER);
    *words = nullptr;
    if (paths_[0].empty()) {
        setError(kNoUserDic, 1);
        return reportLastError();
    }
    const std::string path = ferro::platform::toCp932(paths_[0]);
    char buffer[kSplWordBuffer] = {};
    SplDicParam job;
    job.dictionaryPath = path.c_str();
    job.word = buffer;
    job.mode = kind;
    std::vector<std::u16string> list;
    bool ok = SplGetWordOpen(&job) == 0;
    if (ok) {
        job.stage = 1;
        const int seek = SplGetWordSeek(&job);
        ok = seek >= 0;
        if (ok && seek != 2 && seek != 3) {
            for (;;) {
                const int step = SplGetWordNext(&job);
                if (step == 0) {
                    list.push_back(ferro::platform::fromCp932(buffer));
                } else if (step == 1) {
                    continue;
                } else {
                    ok = step == 2;
                    break;
                }
            }
        }
    }
    const uint16_t status = job.status;
    SplGetWordClose(&job);
    if (!ok) {
        setError(status ? status : 23, 1);
        return reportLastError();
    }
    ObjectPtr<CSpells> spells;
    HRESULT hr = Object<CSpells>::create(spells);
    if (failed(hr)) return report(hr);
    spells->set(std::move(list));
    *words = static_cast<IZmSpells5T*>(spells.detach());
    return S_OK;
}

HRESULT CSpellDicUtil::GetWords(IUnknown** words) { return listWords(2, words); }
HRESULT CSpellDicUtil::GetInvalidWords(IUnknown** words) { return listWords(4, words); }

// ---- long jobs: imports and reorganisation ----

HRESULT CSpellDicUtil::runJob(uint32_t tag, SplDicParam& job, int (*start)(SplDicParam*),
                              const std::function<int(SplDicParam*)>& next, int (*end)(SplDicParam*)) {
    if (start(&job) != 0) {
        setError(job.status, job.stage == 2 ? 6 : job.stage == 3 ? 10 : 1);
        return reportLastError();
    }
    HRESULT kept = 0;
    auto fire = [&](uint16_t status, uint16_t progress) {
        HRESULT hr = fireUtilityProgress(events_, tag, status, progress);
        if (hr == S_OK || hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) return true;
        kept = hr;
        return false;
    };
    fire(0, 0);
    int step = 1;
    bool stopped = false;
    while (step == 1) {
        step = next(&job);
        if (step == 1 && !fire(1, job.percent)) {
            stopped = true;
            break;
        }
    }
    const uint16_t status = job.status;
    const bool ok = end(&job) == 0 && step != -1;
    if (!ok) {
        fire(4, 0);
        if (kept == 0) {
            setError(job.status ? job.status : status, 1);
            return reportLastError();
        }
    } else {
        fire(stopped ? 3 : 2, stopped ? 0 : 100);
    }
    if (failed(kept)) setErrorInfo(nullptr);
    return kept;
}

HRESULT CSpellDicUtil::importFrom(uint32_t tag, bool dictionary, const std::u16string& source,
                                  const std::u16string& log, uint16_t logOpenMode, int32_t* countSucceeded,
                                  int32_t* countFailed) {
    auto counts = [&](uint32_t ok, uint32_t refused) {
        if (countSucceeded) *countSucceeded = static_cast<int32_t>(ok);
        if (countFailed) *countFailed = static_cast<int32_t>(refused);
    };
    counts(0, 0);
    if (paths_[0].empty()) {
        setError(kNoUserDic, 1);
        return reportLastError();
    }
    const std::string user = ferro::platform::toCp932(paths_[0]), from = ferro::platform::toCp932(source),
                      report = ferro::platform::toCp932(log);
    Session system(paths_);
    if (SplOpenSystemDic(&system.param) != 0) {
        setError(system.param.status, 2);
        return reportLastError();
    }
    char buffer[kSplWordBuffer] = {};
    SplDicParam job;
    job.dictionaryPath = user.c_str();
    job.sourcePath = from.c_str();
    job.logPath = report.c_str();
    job.word = buffer;
    job.logMode = log.empty() ? 0 : logOpenMode == 0 ? 1 : 2;
    HRESULT hr = dictionary
                     ? runJob(tag, job, SplImportDicStart,
                              [&](SplDicParam* j) { return SplImportDicNext(j, &system.param); }, SplImportDicEnd)
                     : runJob(tag, job, SplImportTextStart,
                              [&](SplDicParam* j) { return SplImportTextNext(j, &system.param); }, SplImportTextEnd);
    counts(job.succeededCount, job.failedCount);
    return hr;
}

HRESULT CSpellDicUtil::ImportText(uint32_t tag, BSTR filePath, uint16_t mode, BSTR logPath, uint16_t logOpenMode,
                                  int32_t* countSucceeded, int32_t* countFailed) {
    if (mode != 0) {
        if (countSucceeded) *countSucceeded = 0;
        if (countFailed) *countFailed = 0;
        return report(E_INVALIDARG);
    }
    return importFrom(tag, false, std::u16string(bstrView(filePath)), std::u16string(bstrView(logPath)), logOpenMode,
                      countSucceeded, countFailed);
}

HRESULT CSpellDicUtil::ImportDic(uint32_t tag, BSTR dicPath, BSTR logPath, uint16_t logOpenMode,
                                 int32_t* countSucceeded, int32_t* countFailed) {
    return ImportDic2(tag, dicPath, nullptr, logPath, logOpenMode, countSucceeded, countFailed);
}

HRESULT CSpellDicUtil::ImportDic2(uint32_t tag, BSTR dicPath, BSTR, BSTR logPath, uint16_t logOpenMode,
                                  int32_t* countSucceeded, int32_t* countFailed) {
    return importFrom(tag, true, std::u16string(bstrView(dicPath)), std::u16string(bstrView(logPath)), logOpenMode,
                      countSucceeded, countFailed);
}

HRESULT CSpellDicUtil::OptimizeDic(uint32_t tag) {
    if (paths_[0].empty()) {
        setError(kNoUserDic, 1);
        return reportLastError();
    }
    const std::string user = ferro::platform::toCp932(paths_[0]);
    char buffer[kSplWordBuffer] = {};
    SplDicParam job;
    job.dictionaryPath = user.c_str();
    job.word = buffer;
    return runJob(tag, job, SplOptimizeDicStart, SplOptimizeDicNext, SplOptimizeDicEnd);
}

// ---- questions about files ----

HRESULT CSpellDicUtil::GetDicInfo(BSTR dicPath, BSTR* title) {
    if (!title) return report(E_POINTER);
    *title = nullptr;
    const std::u16string path(bstrView(dicPath));
    errorPosition_ = 0;
    // A spelling dictionary of any kind; its title is the text at offset 64.
    const std::u16string none[3] = {};
    Session session(none);
    session.copy(1, path);
    session.param.userSlot = kSplNoUserSlot;
    if (path.empty() || SplCheckDicFile(&session.param, 1) != 0 || session.param.status != 0) {
        setError(session.param.status ? session.param.status : 2, 6);
        return reportLastError();
    }
    char buffer[65] = {};
    readFileBytesAt(path, buffer, 64, 64);
    *title = bstrAlloc(ferro::platform::fromCp932(std::string(buffer, strnlen(buffer, 64))));
    return *title ? S_OK : report(E_OUTOFMEMORY);
}

HRESULT CSpellDicUtil::GetWordFileInfo(BSTR filePath, VARIANT_BOOL* isUnicode, uint16_t* fileType) {
    if (!isUnicode || !fileType) return report(E_POINTER);
    *isUnicode = VARIANT_FALSE;
    *fileType = 0;
    const std::u16string path(bstrView(filePath));
    userdic::ZmProofDicUTFileTesmoV2Reader reader;
    if (path.empty() || !reader.open(path, true)) {
        setError(reader.getLastError() ? reader.getLastError() : 165, 0);
        return reportLastError();
    }
    *isUnicode = reader.isUnicode() ? VARIANT_TRUE : VARIANT_FALSE;
    *fileType = reader.getFileType();
    reader.close();
    return S_OK;
}

HRESULT CSpellDicUtil::GetErrorInfo(IUnknown** errorInfo) {
    if (!errorInfo) return report(E_POINTER);
    *errorInfo = nullptr;
    return report(makeErrorInfo(errorCode_, errorPosition_, errorInfo));
}

}  // namespace zmprf::com
