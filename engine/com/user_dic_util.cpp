// The user-dictionary utility: argument checks, one request of the user-dictionary engine per method, progress
// events and error reporting.
#include <algorithm>
#include <filesystem>

#include "engine/com/dictionary_objects.h"
#include "engine/com/dictionary_utilities.h"
#include "engine/com/error_report.h"
#include "engine/com/proofread.h"
#include "engine/core/ignore_key_archive.h"
#include "engine/foundation/dual_string.h"
#include "engine/foundation/path_utils.h"
#include "engine/foundation/result_codes.h"
#include "engine/ruledic/rule_dic.h"
#include "engine/userdic/input_method_settings.h"
#include "engine/userdic/older_dictionary.h"
#include "engine/userdic/word_list_file.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace zmprf::com {

using namespace ferro::platform::com;

namespace {

// Codes the utility's checks set.
constexpr uint32_t kBadId = 100, kBadPath = 101, kPathTooLong = 103, kSameAsOther = 104, kSameWordAndIgnore = 105,
                   kSameListAndLog = 106, kNoUserDic = 111, kSourceEmpty = 113, kSourceTooLong = 114,
                   kWrongSourcePassword = 115, kPasswordTooLong = 119, kWordIsDic = 120, kLogIsDic = 121,
                   kSameLogs = 122, kSourceIsDic = 123, kReadOnlyOutput = 124, kWordTooLong = 125, kLogTooLong = 126,
                   kWordEmpty = 127, kIgnoreIsDic = 128, kIgnoreTooLong = 129, kBadOpenMode = 133,
                   kBadEncodeMode = 134, kBadRange = 135, kNoSuchWordFile = 165, kOtherVersion = 166,
                   kDeviceName = 193, kReadOnlyDic = 194, kNoSource = 195, kBadIgnoreMode = 222;
// Positions: the file a failure concerns.
constexpr uint32_t kAtSystem = 1, kAtUser = 2, kAtSource = 6, kAtWordList = 7, kAtWordFile = 8, kAtIgnoreFile = 9,
                   kAtLog = 10, kAtIgnoreLog = 11;
constexpr size_t kPathLimit = 256;
constexpr size_t kPasswordLimit = 30;

size_t ansiLength(const std::u16string& text) { return DualString(text).narrow().size(); }

std::filesystem::path osPath(const std::u16string& path) { return ferro::platform::toUtf8(path); }

bool fileExists(const std::u16string& path) { return !path.empty() && ferro::platform::fileExists(osPath(path)); }

// A file that exists and may not be written; a folder is no file (the path checks refuse it).
bool isReadOnlyFile(const std::u16string& path) {
    return fileExists(path) && !ferro::platform::isDirectory(osPath(path)) &&
           !ferro::platform::isWritableFile(osPath(path));
}

bool sameFile(const std::u16string& a, const std::u16string& b) {
    if (a.empty() || b.empty()) return false;
    const char16_t* paths[2] = {a.c_str(), b.c_str()};
    return findSamePathPair(paths, 2, nullptr, nullptr);
}

// A path given (an empty one is not) whose form or folder the word-list files refuse: relative, a folder, a
// reserved device name, a missing folder.
bool unusableForm(const std::u16string& path) {
    return !path.empty() && userdic::ZmProofDicUTFile().checkPath(path) != 0;
}

using I = IZmUserDicUtil5T2;
const MemberBinding kBindings[] = {
    {1, MemberKind::method, memberCall<I, &I::SetDicPath>},
    {2, MemberKind::method, memberCall<I, &I::GetDicPath>},
    {3, MemberKind::method, memberCall<I, &I::GetDicInfo>},
    {4, MemberKind::method, memberCall<I, &I::ClearDicPath>},
    {5, MemberKind::method, memberCall<I, &I::CreateDic>},
    {6, MemberKind::method, memberCall<I, &I::AppendWord>},
    {7, MemberKind::method, memberCall<I, &I::EditWord>},
    {8, MemberKind::method, memberCall<I, &I::DeleteWord>},
    {9, MemberKind::method, memberCall<I, &I::AppendIgnoreKey>},
    {10, MemberKind::method, memberCall<I, &I::DeleteIgnoreKey>},
    {11, MemberKind::method, memberCall<I, &I::GetWords>},
    {12, MemberKind::method, memberCall<I, &I::GetIgnoreKeys>},
    {13, MemberKind::method, memberCall<I, &I::ClearIgnoreKeys>},
    {14, MemberKind::method, memberCall<I, &I::ExportText>},
    {15, MemberKind::method, memberCall<I, &I::ImportText>},
    {16, MemberKind::method, memberCall<I, &I::ImportDic>},
    {17, MemberKind::method, memberCall<I, &I::ImportNuvikDic>},
    {18, MemberKind::method, memberCall<I, &I::OptimizeDic>},
    {19, MemberKind::method, memberCall<I, &I::GetUserDicVer>},
    {20, MemberKind::method, memberCall<I, &I::GetNuvikUserDicName>},
    {21, MemberKind::method, memberCall<I, &I::GetErrorInfo>},
    {22, MemberKind::method, memberCall<I, &I::GetWordFileInfo>},
    {23, MemberKind::method, memberCall<I, &I::AppendIgnoreKeyFromRecordInfo>},
};

const InterfaceDescription& defaultInterface() { return *findInterfaceDescription(IID_IZmUserDicUtil5T2); }

// One long method's listener: each status becomes a Progress event; a stopping answer is kept.
class UtilityStatusCallBack : public ZmProofDicUTStatusCallBack {
public:
    UtilityStatusCallBack(CUserDicUtil& owner, uint32_t tag) : owner_(owner), tag_(tag) {}
    bool notifyStatus(int status, int percentage) override {
        HRESULT hr = owner_.fireProgress(tag_, static_cast<uint16_t>(status), static_cast<uint16_t>(percentage));
        if (hr == S_OK || hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) return true;
        kept_ = hr;
        return false;
    }
    HRESULT kept() const { return kept_; }

private:
    CUserDicUtil& owner_;
    uint32_t tag_;
    HRESULT kept_ = 0;
};

// The texts of a rule dictionary; false when the file is not one or cannot be read.
bool readRuleDicInfo(const std::u16string& path, std::u16string& title, std::u16string& summary,
                     std::u16string& copyright) {
    try {
        std::shared_ptr<RuleDic> dictionary = RuleDic::create();
        dictionary->checkFile(path);
        if (!dictionary->open(path)) return false;
        std::string ansiTitle;
        dictionary->getTitle(ansiTitle);
        title = ferro::platform::fromCp932(ansiTitle);
        dictionary->getSummary(summary);
        dictionary->getRightsNotice(copyright);
        dictionary->close();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void writeCount(int32_t* out, int32_t value) {
    if (out) *out = value;
}

}  // namespace

InterfaceEntry CUserDicUtil::findInterface(REFIID iid) {
    return interfaceMap(iid, entry<IZmUserDicUtil5T2>(this), entry<IZmUserDicUtil5T, IZmUserDicUtil5T2>(this),
                        entry<IDispatch, IZmUserDicUtil5T2>(this), entry<IConnectionPointContainer>(this),
                        entry<ISupportErrorInfo>(this));
}

HRESULT CUserDicUtil::GetTypeInfoCount(std::uint32_t* count) {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
}

HRESULT CUserDicUtil::GetTypeInfo(std::uint32_t index, LCID, ITypeInfo** info) {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return createTypeInfo(defaultInterface(), info);
}

HRESULT CUserDicUtil::GetIDsOfNames(REFIID, char16_t** names, std::uint32_t count, LCID, DISPID* ids) {
    return standardIdsOfNames(defaultInterface(), names, count, ids);
}

// Names and arguments come from the interface's description (each member with its parameter names); a call that
// fails answers with its own code, as every class with a dispatch of its own does, its error object copied into
// the exception information.
HRESULT CUserDicUtil::Invoke(DISPID id, REFIID, LCID, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* exception, std::uint32_t* argError) {
    const HRESULT hr = standardInvoke(defaultInterface(), kBindings, static_cast<IZmUserDicUtil5T2*>(this), id, flags,
                                      params, result, exception, argError);
    if (hr == DISP_E_EXCEPTION && exception && failed(exception->scode)) return exception->scode;
    return hr;
}

HRESULT CUserDicUtil::EnumConnectionPoints(IEnumConnectionPoints** out) {
    return enumConnectionPoints({&events_}, out);
}

HRESULT CUserDicUtil::FindConnectionPoint(REFIID riid, IConnectionPoint** out) {
    return findConnectionPoint({&events_}, riid, out);
}

HRESULT CUserDicUtil::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IID_IZmUserDicUtil5T2 ? S_OK : S_FALSE;
}

HRESULT CUserDicUtil::report(HRESULT hr) { return reportError(hr, IID_IZmUserDicUtil5T); }

HRESULT CUserDicUtil::reportLastError() { return report(userDictionaryHresult(engine_.getLastError().first)); }

HRESULT fireUtilityProgress(ConnectionPoint& point, uint32_t tag, uint16_t status, uint16_t progress) {
    for (const ComPtr<IDispatch>& sink : point.dispatchSinks()) {
        if (!sink) continue;
        Variant args[3];
        args[0] = Variant::i2(static_cast<int16_t>(progress));
        args[1] = Variant::i2(static_cast<int16_t>(status));
        args[2] = Variant::i4(static_cast<int32_t>(tag));
        DISPPARAMS params{args, nullptr, 3, 0};
        Variant result;
        EXCEPINFO exception;
        std::uint32_t argError = static_cast<std::uint32_t>(-1);
        HRESULT hr = sink->Invoke(DictionaryUtilityEvents::kProgress, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                  &params, &result, &exception, &argError);
        if (failed(hr)) {
            ComPtr<IErrorInfo> info;
            if (succeeded(errorInfoFromExcepInfo(exception, info.put())) && info) setErrorInfo(info.get());
            clearExcepInfo(&exception);
            if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) continue;
            return hr;
        }
        clearExcepInfo(&exception);
        SCODE answer = 0;
        if (succeeded(variantChangeType(&result, &result, 0, VT_ERROR)))
            answer = result.scode;
        else if (succeeded(variantChangeType(&result, &result, 0, VT_I4)))
            answer = result.lVal;
        if (answer != 0) return answer;
    }
    return S_OK;
}

HRESULT CUserDicUtil::fireProgress(uint32_t tag, uint16_t status, uint16_t progress) {
    return fireUtilityProgress(events_, tag, status, progress);
}

HRESULT CUserDicUtil::longResult(bool ok, HRESULT kept) {
    if (!ok && kept == 0) return reportLastError();
    if (failed(kept)) setErrorInfo(nullptr);
    return kept;
}

bool CUserDicUtil::userDicReady(bool changes) {
    const std::u16string user = engine_.dicPath(kUserDicId);
    if (user.empty()) {
        engine_.setError(kNoUserDic, kAtUser);
        return false;
    }
    if (changes && isReadOnlyFile(user)) {
        engine_.setError(kReadOnlyDic, kAtUser);
        return false;
    }
    return true;
}

bool CUserDicUtil::isSetDictionary(const std::u16string& path) const {
    return sameFile(path, engine_.dicPath(kUserDicId)) || sameFile(path, engine_.dicPath(kSystemDicId));
}

bool CUserDicUtil::request(const std::function<bool()>& work, bool changes) {
    engine_.setErrorPosition(0);
    if (!userDicReady(changes)) return false;
    // A request that succeeds leaves the code an earlier failure recorded (GetErrorInfo tells the last failure),
    // unless its work recorded one of its own or a sink stopped it (a stop clears the code).
    const uint32_t earlier = engine_.getLastError().first;
    if (!engine_.runRequest(work, changes, true)) return false;
    if (engine_.getLastError().first == 0 && !engine_.cancelled())
        engine_.setError(earlier, engine_.getLastError().second);
    return true;
}

// ---- paths ----

bool CUserDicUtil::setPath(const std::u16string& id, const std::u16string& path, const std::u16string& password) {
    engine_.setErrorPosition(0);
    const bool user = id == kUserDicId;
    if (user) {
        if (password.size() > kPasswordLimit) {
            engine_.setError(kPasswordTooLong, 0);
            return false;
        }
        engine_.setPassword(password);
    }
    if (!isProofDicID(id)) {
        engine_.setError(kBadId, 0);
        return false;
    }
    const uint32_t position = user ? kAtUser : kAtSystem;
    if (ansiLength(path) > kPathLimit) {
        engine_.setError(kPathTooLong, 0);
        return false;
    }
    if (!path.empty()) {
        if (isReservedDeviceName(path)) {
            engine_.setError(kDeviceName, position);
            return false;
        }
        if (user && isReadOnlyFile(path)) {
            engine_.setError(kReadOnlyDic, position);
            return false;
        }
        const std::u16string other = engine_.dicPath(user ? kSystemDicId : kUserDicId);
        if (sameFile(path, other)) {
            engine_.setError(kSameAsOther, position);
            return false;
        }
        // The file must be a dictionary of its kind: a user dictionary (version 1) that fits the password, or a
        // system dictionary (version 0); a dictionary of the other kind is refused with 166.
        bool ok = engine_.initMorph() && engine_.appendDic(path) && engine_.checkDicHeader(path) &&
                  engine_.checkSlotVersion(id) && (!user || engine_.verifyProtectKeyword(path, password));
        std::vector<uint8_t> apl;
        ok = ok && engine_.getAplData(apl) && engine_.checkDicKind(id, apl) && (user || engine_.checkDic());
        const auto [code, unused] = engine_.getLastError();
        engine_.termEdit();
        if (!ok) {
            engine_.setError(code, position);
            return false;
        }
    }
    engine_.setDicPath(id, path);
    return true;
}

HRESULT CUserDicUtil::SetDicPath(BSTR id, BSTR dicPath, BSTR password) {
    const std::u16string identifier(bstrView(id)), path(bstrView(dicPath));
    const std::u16string previousPath = isProofDicID(identifier) ? engine_.dicPath(identifier) : std::u16string();
    const std::u16string previousPassword = engine_.password();
    if (!setPath(identifier, path, std::u16string(bstrView(password)))) return reportLastError();
    if (!owner_) return S_OK;
    // The proofreading engine must take the path too; when it refuses, the utility keeps what it had and the
    // refusal is the answer.
    const HRESULT hr = owner_->setEngineDicPath(identifier, path);
    if (succeeded(hr)) return S_OK;
    engine_.setDicPath(identifier, previousPath);
    engine_.setPassword(previousPassword);
    return report(hr);
}

HRESULT CUserDicUtil::GetDicPath(BSTR id, BSTR* dicPath) {
    if (!dicPath) return report(E_POINTER);
    *dicPath = nullptr;
    const std::u16string identifier(bstrView(id));
    if (!isProofDicID(identifier)) {
        engine_.setError(kBadId, 0);
        return reportLastError();
    }
    *dicPath = bstrAlloc(engine_.dicPath(identifier));
    return *dicPath ? S_OK : report(E_OUTOFMEMORY);
}

HRESULT CUserDicUtil::ClearDicPath() {
    engine_.setDicPath(kUserDicId, u"");
    engine_.setDicPath(kSystemDicId, u"");
    return S_OK;
}

HRESULT CUserDicUtil::GetDicInfo(BSTR dicPath, BSTR* title, BSTR* summary, BSTR* copyright) {
    if (!title || !summary || !copyright) return report(E_POINTER);
    *title = *summary = *copyright = nullptr;
    const std::u16string path(bstrView(dicPath));
    engine_.setErrorPosition(0);
    std::u16string titleText, summaryText, copyrightText;
    std::vector<uint8_t> apl;
    const uint32_t refused = path.empty() ? kBadPath : ansiLength(path) > kPathLimit ? kPathTooLong : 0;
    bool ok = refused == 0 && engine_.initMorph() && engine_.getDicComment(path, titleText) &&
              engine_.attachDic(kUserDicId, path, u"", false) && engine_.getAplData(apl);
    const auto [code, unused] = engine_.getLastError();
    if (refused == 0) engine_.termEdit();
    if (ok) ok = readDicIdentifierTexts(apl, summaryText, copyrightText);
    if (!ok) {
        engine_.setError(refused != 0 ? refused : code, kAtSource);
        // Not a user dictionary: perhaps a rule dictionary, whose title, summary and rights notice are given.
        if (path.empty() || !readRuleDicInfo(path, titleText, summaryText, copyrightText)) return reportLastError();
    }
    *title = bstrAlloc(titleText);
    *summary = bstrAlloc(summaryText);
    *copyright = bstrAlloc(copyrightText);
    if (!*title || !*summary || !*copyright) return report(E_OUTOFMEMORY);
    return S_OK;
}

HRESULT CUserDicUtil::CreateDic(BSTR dicPath, BSTR title, BSTR summary, BSTR copyright, BSTR password) {
    const std::u16string path(bstrView(dicPath)), secret(bstrView(password));
    // Every failure of a creation is told at position 0; the first failing check decides the code.
    engine_.setErrorPosition(0);
    uint32_t refused = 0;
    if (ansiLength(path) > kPathLimit)
        refused = kPathTooLong;
    else if (secret.size() > kPasswordLimit)
        refused = kPasswordTooLong;
    else if (sameFile(path, engine_.dicPath(kSystemDicId)) || sameFile(path, engine_.dicPath(kUserDicId)))
        refused = kSameAsOther;
    else if (isReadOnlyFile(path))
        refused = kReadOnlyDic;
    else if (path.empty() || unusableForm(path))
        refused = kBadPath;
    else if (!engine_.checkFileAccess(path))
        refused = userdic_error::kFileAccess;
    if (refused != 0) {
        engine_.setError(refused, 0);
        return reportLastError();
    }
    const uint32_t earlier = engine_.getLastError().first;
    engine_.setError(0, 0);
    // A dictionary that is there is replaced only under its lock: a change of another process is never cut into.
    if (!engine_.createUserDic(path, std::u16string(bstrView(title)), std::u16string(bstrView(summary)),
                               std::u16string(bstrView(copyright)), secret)) {
        engine_.setErrorPosition(0);
        return reportLastError();
    }
    engine_.setError(earlier, 0);
    return S_OK;
}

// ---- single changes ----

namespace {
// The engine may change the written form and reading it stores: they go back into the client's word.
HRESULT writeBack(IUnknown* object, const DicWordRecord& record) {
    ComPtr<IZmDicWord5T> word;
    if (!object || failed(object->QueryInterface(IZmDicWord5T::iid, word.putVoid())) || !word) return E_INVALIDARG;
    Bstr hyoki(record.Hyoki), yomi(record.Yomi);
    if (failed(word->put_Hyoki(hyoki.get())) || failed(word->put_Yomi(yomi.get()))) return E_FAIL;
    return S_OK;
}
}  // namespace

HRESULT CUserDicUtil::AppendWord(IUnknown* word) {
    DicWordRecord record;
    HRESULT hr = toDicWordRecord(word, record);
    if (failed(hr)) return report(hr);
    // The candidates are checked before the dictionaries are looked at.
    engine_.setErrorPosition(0);
    if (!engine_.checkAlternatives(record)) return reportLastError();
    if (!request([&] { return engine_.appendWord(record); }, true)) return reportLastError();
    return report(writeBack(word, record));
}

HRESULT CUserDicUtil::EditWord(IUnknown* src, IUnknown* dst) {
    if (!src || !dst) return report(E_POINTER);
    DicWordRecord source, destination;
    HRESULT hr = toDicWordRecord(src, source);
    if (succeeded(hr)) hr = toDicWordRecord(dst, destination);
    if (failed(hr)) return report(hr);
    engine_.setErrorPosition(0);
    if (!engine_.checkAlternatives(destination)) return reportLastError();
    if (!request([&] { return engine_.editWord(source, destination); }, true)) return reportLastError();
    return report(writeBack(dst, destination));
}

HRESULT CUserDicUtil::DeleteWord(IUnknown* word) {
    if (!word) return report(E_POINTER);
    DicWordRecord record;
    HRESULT hr = toDicWordRecord(word, record);
    if (failed(hr)) return report(hr);
    if (!request([&] { return engine_.deleteWord(record); }, true)) return reportLastError();
    return S_OK;
}

HRESULT CUserDicUtil::appendIgnoreKey(const ProofElementKeyImpl& key) {
    if (!request([&] { return engine_.appendIgnoreKey(key); }, true)) return reportLastError();
    return S_OK;
}

HRESULT CUserDicUtil::deleteIgnoreKey(const ProofElementKeyImpl& key) {
    if (!request([&] { return engine_.deleteIgnoreKey(key); }, true)) return reportLastError();
    return S_OK;
}

HRESULT CUserDicUtil::AppendIgnoreKey(IUnknown* ignore) {
    const ProofElementKeyImpl* key = nullptr;
    HRESULT hr = resolveKey(ignore, &key);
    if (failed(hr)) return report(hr);
    return appendIgnoreKey(*key);
}

HRESULT CUserDicUtil::DeleteIgnoreKey(IUnknown* ignore) {
    const ProofElementKeyImpl* key = nullptr;
    HRESULT hr = resolveKey(ignore, &key);
    if (failed(hr)) return report(hr);
    return deleteIgnoreKey(*key);
}

// Every field of the stored key, its text key included, comes from the record information: the text key argument
// only names the text for the caller. The record is read as Base64 that a mail or a wrapped text may have
// broken: characters outside the alphabet (line breaks, blanks, the padding) are passed over. A record
// information that is empty or cannot be read is refused with its own code (the key's information cannot be
// read), never with an earlier failure's.
HRESULT CUserDicUtil::AppendIgnoreKeyFromRecordInfo(BSTR, BSTR recordInfo) {
    const std::vector<uint8_t> bytes = decodeRecordInfoLeniently(bstrView(recordInfo));
    ProofElementKeyImpl key;
    if (bytes.empty() || !readIgnoreKey(bytes, key)) {
        engine_.setError(userdic_error::kAddInfoUnreadable, 0);
        return reportLastError();
    }
    return appendIgnoreKey(key);
}

// ---- listings and long operations ----

HRESULT CUserDicUtil::GetWords(uint32_t tag, IUnknown** words) {
    if (!words) return report(E_POINTER);
    *words = nullptr;
    UtilityStatusCallBack callback(*this, tag);
    engine_.clearCancel();
    engine_.setProgressMode(1, 1);
    std::vector<DicWordRecord> records;
    bool ok = request([&] { return engine_.getWords(u"", records, &callback, false); }, false);
    if (!ok && callback.kept() == 0) return reportLastError();
    ObjectPtr<CDicWords> list;
    HRESULT hr = Object<CDicWords>::create(list);
    if (succeeded(hr)) hr = list->fill(records);
    if (failed(hr)) return report(hr);
    *words = static_cast<IZmDicWords5T*>(list.detach());
    return longResult(true, callback.kept());
}

HRESULT CUserDicUtil::GetIgnoreKeys(uint32_t tag, IUnknown** keys) {
    if (!keys) return report(E_POINTER);
    *keys = nullptr;
    UtilityStatusCallBack callback(*this, tag);
    engine_.clearCancel();
    engine_.setProgressMode(1, 1);
    std::vector<ProofElementKeyImpl> found;
    bool ok = request([&] { return engine_.getIgnoreKeys(found, &callback); }, false);
    if (!ok && callback.kept() == 0) return reportLastError();
    ObjectPtr<CIgnoreKeys> list;
    HRESULT hr = Object<CIgnoreKeys>::create(list);
    if (succeeded(hr)) hr = list->fill(found);
    if (failed(hr)) return report(hr);
    *keys = static_cast<IZmIgnoreKeys5T*>(list.detach());
    return longResult(true, callback.kept());
}

HRESULT CUserDicUtil::ClearIgnoreKeys(uint32_t tag) {
    UtilityStatusCallBack callback(*this, tag);
    engine_.clearCancel();
    engine_.setProgressMode(1, 1);
    bool ok = request([&] { return engine_.clearIgnoreKeys(&callback); }, true);
    return longResult(ok, callback.kept());
}

HRESULT CUserDicUtil::OptimizeDic(uint32_t tag) {
    UtilityStatusCallBack callback(*this, tag);
    engine_.clearCancel();
    engine_.setProgressMode(1, 1);
    const std::u16string user = engine_.dicPath(kUserDicId);
    bool ok = request([&] { return engine_.collectGarbage(user, &callback); }, true);
    return longResult(ok, callback.kept());
}

// The source of a dictionary import: empty 113, longer than 256 bytes 114, a password (when one goes with it)
// longer than 30 units 119 (position 0), one of the set dictionaries 123, an unusable form 101, a file that cannot
// be read 192 (before anything is read of it: what it holds is told only once it may be read).
bool CUserDicUtil::checkImportSource(const std::u16string& source, const std::u16string* password) {
    uint32_t code = 0, position = kAtSource;
    if (source.empty())
        code = kSourceEmpty;
    else if (ansiLength(source) > kPathLimit)
        code = kSourceTooLong;
    else if (password && password->size() > kPasswordLimit)
        code = kPasswordTooLong, position = 0;
    else if (isSetDictionary(source))
        code = kSourceIsDic;
    else if (unusableForm(source))
        code = kBadPath;
    else if (!engine_.checkFileAccess(source))
        code = userdic_error::kFileAccess;
    if (code == 0) return true;
    engine_.setError(code, position);
    return false;
}

// A failure report of a dictionary import, when one is given: longer than 256 bytes 126, read-only 124, a file that
// cannot be opened for reading 192, one of the set dictionaries or the source itself 121, an unusable form 101.
bool CUserDicUtil::checkImportLog(const std::u16string& log, const std::u16string& source, uint32_t position) {
    if (log.empty()) return true;
    uint32_t code = 0;
    if (ansiLength(log) > kPathLimit)
        code = kLogTooLong;
    else if (isReadOnlyFile(log))
        code = kReadOnlyOutput;
    else if (!engine_.checkFileAccess(log))
        code = userdic_error::kFileAccess;
    else if (isSetDictionary(log) || log == source || sameFile(log, source))
        code = kLogIsDic;
    else if (unusableForm(log))
        code = kBadPath;
    if (code == 0) return true;
    engine_.setError(code, position);
    return false;
}

HRESULT CUserDicUtil::ExportText(uint32_t tag, BSTR filePath, BSTR ignoresPath, uint16_t openMode,
                                 uint16_t encodeMode, BSTR start, BSTR end, int32_t* outCount,
                                 int32_t* outIgnoresCount) {
    const std::u16string words(bstrView(filePath)), ignores(bstrView(ignoresPath));
    if (words.empty() && ignores.empty()) return report(E_INVALIDARG);
    const uint16_t kind = ignores.empty() ? 0 : words.empty() ? 1 : 2;
    const std::u16string from(bstrView(start)), to(bstrView(end));
    UtilityStatusCallBack callback(*this, tag);
    engine_.clearCancel();
    engine_.setErrorPosition(0);
    engine_.setProgressMode(1, 1);
    int32_t written = 0, ignoresWritten = 0, leftOut = 0;
    auto fail = [&](uint32_t code, uint32_t position) {
        engine_.setError(code, position);
        return false;
    };
    bool ok = true;
    if (openMode > 1)
        ok = fail(kBadOpenMode, 0);
    else if (encodeMode > 1)
        ok = fail(kBadEncodeMode, 0);
    else if (!from.empty() && !to.empty() && to < from)
        ok = fail(kBadRange, 0);
    else if (ansiLength(words) > kPathLimit)
        ok = fail(kWordTooLong, kAtWordFile);
    else if (ansiLength(ignores) > kPathLimit)
        ok = fail(kIgnoreTooLong, kAtIgnoreFile);
    else if (isSetDictionary(words))
        ok = fail(kWordIsDic, kAtWordFile);
    else if (isSetDictionary(ignores))
        ok = fail(kIgnoreIsDic, kAtIgnoreFile);
    else if (isReadOnlyFile(words))
        ok = fail(kReadOnlyOutput, kAtWordFile);
    else if (isReadOnlyFile(ignores))
        ok = fail(kReadOnlyOutput, kAtIgnoreFile);
    else if (kind == 2 && (words == ignores || sameFile(words, ignores)))
        ok = fail(kSameWordAndIgnore, kAtIgnoreFile);
    if (ok) {
        const std::u16string user = engine_.dicPath(kUserDicId);
        ok = request(
            [&] {
                // The files' forms come after the dictionaries, as the writers open them; both are checked before
                // the word file is begun (its writer would empty it before the ignore-key file's failed), so that
                // a refused export touches no file.
                if (unusableForm(words)) return fail(kBadPath, kAtWordFile);
                if (unusableForm(ignores)) return fail(kBadPath, kAtIgnoreFile);
                return engine_.exportText(user, words, ignores, kind, openMode, encodeMode, from, to, written,
                                          ignoresWritten, leftOut, &callback);
            },
            false);
    }
    writeCount(outCount, written);
    writeCount(outIgnoresCount, ignoresWritten);
    // Words or keys the chosen code cannot hold were left out: a success of its own, with their number as the
    // error information's position, so that the caller can tell the user.
    if (ok && callback.kept() == 0 && leftOut > 0) {
        engine_.setError(userdic_error::kEntriesLeftOut, static_cast<uint32_t>(leftOut));
        return userDictionaryNotice(userdic_error::kEntriesLeftOut);
    }
    return longResult(ok, callback.kept());
}

namespace {
// A request that failed wrote nothing (the dictionary is written whole at its end, or not at all): the lines its
// work counted as done are not in the dictionary, so they are counted as failed.
void countNothingStored(bool ok, int32_t& succeeded, int32_t& failed) {
    if (ok) return;
    failed += succeeded;
    succeeded = 0;
}
}  // namespace

HRESULT CUserDicUtil::ImportText(uint32_t tag, BSTR filePath, uint16_t mode, BSTR logPath, uint16_t logOpenMode,
                                 int32_t* countSucceeded, int32_t* countFailed, int32_t* countIgnoreSucceeded,
                                 int32_t* countIgnoreFailed) {
    int32_t succeeded = 0, failedCount = 0, ignoreSucceeded = 0, ignoreFailed = 0;
    auto counts = [&] {
        writeCount(countSucceeded, succeeded);
        writeCount(countFailed, failedCount);
        writeCount(countIgnoreSucceeded, ignoreSucceeded);
        writeCount(countIgnoreFailed, ignoreFailed);
    };
    if (mode > 2) {
        counts();
        return report(E_INVALIDARG);
    }
    const std::u16string list(bstrView(filePath)), log(bstrView(logPath));
    UtilityStatusCallBack callback(*this, tag);
    engine_.clearCancel();
    engine_.setErrorPosition(0);
    engine_.setProgressMode(1, 1);
    auto fail = [&](uint32_t code, uint32_t position) {
        engine_.setError(code, position);
        return false;
    };
    bool ok = true;
    if (logOpenMode > 1)
        ok = fail(kBadOpenMode, 0);
    else if (list.empty())
        ok = fail(kWordEmpty, kAtWordList);
    else if (ansiLength(list) > kPathLimit)
        ok = fail(kWordTooLong, kAtWordList);
    else if (ansiLength(log) > kPathLimit)
        ok = fail(kLogTooLong, kAtLog);
    else if (isSetDictionary(list))
        ok = fail(kWordIsDic, kAtWordList);
    else if (isSetDictionary(log))
        ok = fail(kLogIsDic, kAtLog);
    else if (!log.empty() && (log == list || sameFile(log, list)))
        ok = fail(kSameListAndLog, kAtLog);
    else if (isReadOnlyFile(log))
        ok = fail(kReadOnlyOutput, kAtLog);
    // The forms of the list and of the log are told as the batch opens them: after the user dictionary's checks
    // and the list's own, before a line is read.
    if (ok) {
        const std::u16string user = engine_.dicPath(kUserDicId);
        ok = request(
            [&] {
                switch (mode) {
                    case 0:
                        return engine_.appendWordsFromFile(user, u"", list, log, logOpenMode, succeeded, failedCount,
                                                           ignoreSucceeded, ignoreFailed, &callback, 0);
                    case 1:
                        return engine_.editWordsFromFile(user, list, log, logOpenMode, succeeded, failedCount,
                                                         &callback);
                    default:
                        return engine_.deleteWordsFromFile(user, list, log, logOpenMode, succeeded, failedCount,
                                                           ignoreSucceeded, ignoreFailed, &callback);
                }
            },
            true);
        countNothingStored(ok, succeeded, failedCount);
        countNothingStored(ok, ignoreSucceeded, ignoreFailed);
    }
    counts();
    return longResult(ok, callback.kept());
}

HRESULT CUserDicUtil::ImportDic(uint32_t tag, BSTR dicPath, BSTR password, BSTR logPath, BSTR logIgnoresPath,
                                uint16_t logOpenMode, uint16_t ignoreMode, int32_t* countSucceeded,
                                int32_t* countFailed, int32_t* countIgnoreSucceeded, int32_t* countIgnoreFailed) {
    int32_t succeeded = 0, failedCount = 0, ignoreSucceeded = 0, ignoreFailed = 0;
    const std::u16string source(bstrView(dicPath)), secret(bstrView(password)), log(bstrView(logPath)),
        ignoreLog(bstrView(logIgnoresPath));
    UtilityStatusCallBack callback(*this, tag);
    engine_.clearCancel();
    engine_.setErrorPosition(0);
    auto fail = [&](uint32_t code, uint32_t position) {
        engine_.setError(code, position);
        return false;
    };
    // The arguments in order: the modes, the source (a change of it under way is waited for, and its lock held
    // until it was read), the word log (unless only ignore keys are imported), the ignore-key log (unless only
    // words are), and only then whether the source exists.
    ferro::platform::FileLock sourceLock;
    bool ok = true;
    if (logOpenMode > 1)
        ok = fail(kBadOpenMode, 0);
    else if (ignoreMode > 2)
        ok = fail(kBadIgnoreMode, 0);
    else if (!checkImportSource(source, &secret))
        ok = false;
    else if (!engine_.holdWhileRead(source, sourceLock))
        ok = fail(userdic_error::kBusy, kAtSource);
    else if (ignoreMode != 1 && !checkImportLog(log, source, kAtLog))
        ok = false;
    else if (ignoreMode != 0 && !checkImportLog(ignoreLog, source, kAtIgnoreLog))
        ok = false;
    else if (ignoreMode != 0 && !ignoreLog.empty() && !log.empty() && (ignoreLog == log || sameFile(ignoreLog, log)))
        ok = fail(kSameLogs, kAtIgnoreLog);
    else if (!fileExists(source))
        ok = fail(kNoSource, kAtSource);

    // The source is a user dictionary of this engine when it attaches as one; a wrong password ends the import
    // (a protected file that is no current user dictionary is told as of another version); any other refusal
    // means a dictionary of the older product, converted by the converter library.
    bool older = false;
    if (ok) {
        ZmProofDicUT probe;
        const bool attached = probe.initMorph() && probe.attachDic(kUserDicId, source, secret, true);
        uint32_t code = probe.getLastError().first;
        if (!attached && code == kWrongSourcePassword && probe.getDicVersion() != 1) code = kOtherVersion;
        probe.termEdit();
        if (!attached && (code == kWrongSourcePassword || code == kOtherVersion))
            ok = fail(code, kAtSource);
        else
            older = !attached;
    }
    // The dictionaries the words go to are checked before the source is read: the user dictionary must be set
    // and writable; for an older product's source the system dictionary must be set, for a user dictionary
    // both are attached as a test.
    if (ok) {
        engine_.setErrorPosition(0);
        if (!userDicReady(true))
            ok = false;
        else if (older && engine_.dicPath(kSystemDicId).empty())
            ok = fail(userdic_error::kNoSystemDic, kAtSystem);
        else if (!older)
            ok = request([] { return true; }, false);
    }
    std::u16string wordTemp, ignoreTemp;
    if (ok && older) {
        if (!makeTempFileName(wordTemp)) {
            ok = fail(kBadPath, 0);
        } else {
            ZmProofDicUTPomekUtil converter;
            converter.setMode(1, 2);
            const uint16_t code = converter.readDic(source, wordTemp, &callback);
            sourceLock.unlock();
            if (code != 0) {
                ok = fail(code, kAtSource);
            } else if (ignoreMode == 1) {
                // An older dictionary has no ignore keys: nothing to register.
                callback.notifyStatus(2, 100);
            } else {
                const std::u16string user = engine_.dicPath(kUserDicId);
                engine_.setProgressMode(2, 2);
                ok = request(
                    [&] {
                        int32_t unusedA = 0, unusedB = 0;
                        return engine_.appendWordsFromFile(user, source, wordTemp, log, logOpenMode, succeeded,
                                                           failedCount, unusedA, unusedB, &callback, 1);
                    },
                    true);
                countNothingStored(ok, succeeded, failedCount);
            }
        }
    }
    // A user dictionary of this engine: its words and ignore keys go through temporary word lists.
    if (ok && !older) {
        ZmProofDicUT reader;
        reader.setPassword(secret);
        reader.setDicPath(kUserDicId, source);
        if (ignoreMode != 1 && !makeTempFileName(wordTemp)) ok = fail(kBadPath, 0);
        if (ok && ignoreMode != 0 && !makeTempFileName(ignoreTemp)) ok = fail(kBadPath, 0);
        if (ok) {
            reader.setProgressMode(1, ignoreMode == 2 ? 3 : 2);
            int32_t words = 0, keys = 0, leftOut = 0;  // UTF-16 lists hold every entry
            const bool exported = reader.runRequest(
                [&] {
                    return reader.exportText(source, wordTemp, ignoreTemp, ignoreMode, 0, 0, u"", u"", words, keys,
                                             leftOut, nullptr);
                },
                false);
            if (!exported) {
                const auto [code, unused] = reader.getLastError();
                ok = fail(code, kAtSource);
            }
        }
        // Read: the words go to the user dictionary under its own lock, never with both held.
        sourceLock.unlock();
        if (ok) {
            const std::u16string user = engine_.dicPath(kUserDicId);
            engine_.setProgressMode(2, ignoreMode == 2 ? 3 : 2);
            ok = request(
                [&] {
                    int32_t unusedA = 0, unusedB = 0;
                    if (ignoreMode != 1 &&
                        !engine_.appendWordsFromFile(user, source, wordTemp, log, logOpenMode, succeeded, failedCount,
                                                     unusedA, unusedB, &callback, 1))
                        return false;
                    if (ignoreMode != 0) {
                        engine_.setProgressMode(ignoreMode == 2 ? 3 : 2, ignoreMode == 2 ? 3 : 2);
                        int32_t unusedC = 0, unusedD = 0;
                        if (!engine_.appendWordsFromFile(user, source, ignoreTemp, ignoreLog, logOpenMode, unusedC,
                                                         unusedD, ignoreSucceeded, ignoreFailed, &callback, 1))
                            return false;
                    }
                    return true;
                },
                true);
            countNothingStored(ok, succeeded, failedCount);
            countNothingStored(ok, ignoreSucceeded, ignoreFailed);
        }
    }
    for (const std::u16string& temp : {wordTemp, ignoreTemp})
        if (!temp.empty()) ferro::platform::removeFile(osPath(temp));
    writeCount(countSucceeded, succeeded);
    writeCount(countFailed, failedCount);
    writeCount(countIgnoreSucceeded, ignoreSucceeded);
    writeCount(countIgnoreFailed, ignoreFailed);
    return longResult(ok, callback.kept());
}

HRESULT CUserDicUtil::ImportNuvikDic(uint32_t tag, BSTR nuvikDicPath, BSTR logPath, uint16_t logOpenMode,
                                     VARIANT_BOOL importComments, int32_t* countSucceeded, int32_t* countFailed) {
    int32_t succeeded = 0, failedCount = 0;
    const std::u16string source(bstrView(nuvikDicPath)), log(bstrView(logPath));
    UtilityStatusCallBack callback(*this, tag);
    engine_.clearCancel();
    engine_.setErrorPosition(0);
    engine_.setProgressMode(1, 2);
    auto fail = [&](uint32_t code, uint32_t position) {
        engine_.setError(code, position);
        return false;
    };
    bool ok = true;
    if (logOpenMode > 1)
        ok = fail(kBadOpenMode, 0);
    else if (!checkImportSource(source, nullptr) || !checkImportLog(log, source, kAtLog) || !userDicReady(true))
        ok = false;
    std::u16string temp;
    if (ok && !makeTempFileName(temp)) ok = fail(kBadPath, 0);
    if (ok) {
        const std::u16string user = engine_.dicPath(kUserDicId);
        ok = request(
            [&] {
                if (!engine_.mergeNuvikDic(temp, source, importComments != 0, &callback)) {
                    engine_.setErrorPosition(kAtSource);
                    return false;
                }
                engine_.setProgressMode(2, 2);
                int32_t unusedA = 0, unusedB = 0;
                return engine_.appendWordsFromFile(user, source, temp, log, logOpenMode, succeeded, failedCount,
                                                   unusedA, unusedB, &callback, 1);
            },
            true);
        countNothingStored(ok, succeeded, failedCount);
    }
    if (!temp.empty()) ferro::platform::removeFile(osPath(temp));
    writeCount(countSucceeded, succeeded);
    writeCount(countFailed, failedCount);
    return longResult(ok, callback.kept());
}

// ---- questions about files ----

// Whether the file is a user dictionary of the current version. The answer is always S_OK with 1 or 2; why a
// file is not a current dictionary is recorded for GetErrorInfo at position 6, and a current one leaves the code
// an earlier failure recorded.
HRESULT CUserDicUtil::GetUserDicVer(BSTR dicPath, uint32_t* ver) {
    if (!ver) return report(E_POINTER);
    *ver = 1;
    const std::u16string path(bstrView(dicPath));
    engine_.setErrorPosition(0);
    uint32_t refused = 0;
    if (path.empty())
        refused = kBadPath;
    else if (ansiLength(path) > kPathLimit)
        refused = kPathTooLong;
    else if (!fileExists(path))
        refused = kNoSuchWordFile;
    else if (!engine_.checkFileAccess(path))
        refused = userdic_error::kFileAccess;
    if (refused != 0) {
        engine_.setError(refused, kAtSource);
        return S_OK;
    }
    const uint32_t earlier = engine_.getLastError().first;
    engine_.setError(0, 0);
    bool current = engine_.initMorph() && engine_.attachDic(kUserDicId, path, u"", false);
    // A file of another version is refused without a code of its own.
    if (current && engine_.getDicVersion() != 1) current = false;
    const uint32_t code = engine_.getLastError().first;
    current = engine_.termEdit() && current;
    if (!current) {
        const uint32_t last = engine_.getLastError().first;
        engine_.setError(code != 0 ? code : last != 0 ? last : earlier, kAtSource);
        return S_OK;
    }
    engine_.setError(earlier, 0);
    *ver = 2;
    return S_OK;
}

HRESULT CUserDicUtil::GetNuvikUserDicName(BSTR* nuvikDicPath) {
    if (!nuvikDicPath) return report(E_POINTER);
    *nuvikDicPath = nullptr;
    std::u16string path;
    switch (queryNuvikUserDic(path)) {
        case NuvikUserDicAnswer::unavailable: return E_FAIL;  // no error object: the library is not there
        case NuvikUserDicAnswer::refused: return S_FALSE;
        case NuvikUserDicAnswer::none: return S_OK;
        case NuvikUserDicAnswer::outOfMemory: return report(E_OUTOFMEMORY);
        case NuvikUserDicAnswer::found: break;
    }
    *nuvikDicPath = bstrAlloc(path);
    return *nuvikDicPath ? S_OK : report(E_OUTOFMEMORY);
}

HRESULT CUserDicUtil::GetErrorInfo(IUnknown** errorInfo) {
    if (!errorInfo) return report(E_POINTER);
    *errorInfo = nullptr;
    const auto [code, position] = engine_.getLastError();
    return report(makeErrorInfo(code, position, errorInfo));
}

HRESULT CUserDicUtil::GetWordFileInfo(BSTR filePath, VARIANT_BOOL* isUnicode, uint16_t* fileType) {
    if (!isUnicode || !fileType) return report(E_POINTER);
    *isUnicode = 0;
    *fileType = 0;
    const std::u16string path(bstrView(filePath));
    // The only method that clears the recorded error.
    engine_.setError(0, 0);
    userdic::ZmProofDicUTFileTesmoV2Reader reader;
    const uint32_t refused = path.empty()                     ? kBadPath
                             : ansiLength(path) > kPathLimit  ? kPathTooLong
                             : !fileExists(path)              ? kNoSuchWordFile
                                                              : 0;
    if (refused != 0) {
        engine_.setError(refused, 0);
        return reportLastError();
    }
    if (!reader.open(path, false)) {
        engine_.setError(reader.getLastError() ? reader.getLastError() : kNoSuchWordFile, 0);
        return reportLastError();
    }
    *isUnicode = reader.isUnicode() ? VARIANT_TRUE : VARIANT_FALSE;
    *fileType = reader.getFileType();
    reader.close();
    return S_OK;
}

}  // namespace zmprf::com
