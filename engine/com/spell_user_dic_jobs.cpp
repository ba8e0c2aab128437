// The spelling-dictionary utility's engine: creating a user dictionary, and the long operations (the imports of a
// spelling word-list file or of another spelling dictionary, the reorganisation), which run one engine job step
// by step and tell the listener after every step.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/com/spell_user_dic_engine.h"
#include "engine/com/spell_user_dic_engine_internal.h"
#include "platform/codec.h"
#include "platform/system.h"

namespace zmprf::com {

using namespace zmprf::spell;

namespace {

constexpr char16_t kSpellUserId[] = u"スペルチェックユーザー辞書";

// Equal but for the case of ASCII letters.
bool equalsIgnoringCase(const std::u16string& a, const std::u16string& b) {
    // Equal lengths let the loop index both strings by one counter.
    if (a.size() != b.size()) return false;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Zero-fills the whole buffer and copies at most size - 1 bytes, so the text always ends in a NUL
// and nothing of an earlier, longer text stays behind. The cut counts bytes and could split a
// double-byte character, so callers check the length first: a 60-byte title just fits the 61 bytes
// of newTitle_.
void copyText(char* buffer, std::size_t size, const std::string& text) {
    std::memset(buffer, 0, size);
    std::memcpy(buffer, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

// Every check on the arguments comes before the lock and the engine call, so a refused call leaves
// the disk as it was. All failures set here carry position 0; only an engine status can bring
// another, from the parameter block's table.
bool ZmProofSplUT::createDic(const std::u16string& path, const std::u16string& title, const std::u16string& keyword) {
    reset();
    std::string ansi;
    if (!narrowPath(path, ansi)) return fail(spellerr::kBadFileName, 0);
    if (ansi.size() > spellerr::kNewPathBytes) return fail(spellerr::kPathTooLong, 0);
    const std::string name = ferro::platform::toCp932(title);
    if (name.size() > spellerr::kTitleBytes) return fail(spellerr::kTitleTooLong, 0);
    // Compares the path as text, not as a file on disk. The user dictionary's own path is exempt,
    // so the dictionary now set may be created anew.
    for (const auto& [identifier, held] : paths_)
        if (identifier != kSpellUserId && equalsIgnoringCase(held, path)) return fail(spellerr::kOnSystemPath, 0);
    if (keyword.size() > spellerr::kKeywordUnits) return fail(spellerr::kKeywordTooLong, 0);
    refreshPaths();
    if (path.empty()) return fail(spellerr::kBadArgument, 0);
    // A dictionary that is there is replaced (and signed) only under its lock, as every change of it is made.
    ferro::platform::FileLock lock;
    if (!lockForChange(path, lock, 0)) return false;
    copyText(newPath_, sizeof newPath_, ansi);
    copyText(newTitle_, sizeof newTitle_, name);
    param_.protectedFlag = keyword.empty() ? 0 : 1;
    if (SplCreateUserDic(&param_) != 0) return failParam(param_.status);
    // Signing needs the finished file, so it follows the creation and still happens under the
    // lock. The local copy of the layout receives the status, which leaves signature_ unchanged
    // for later operations.
    if (!keyword.empty()) {
        SignatureLayout layout = signature_;
        if (!writeFileSignature(layout, path, keyword)) return fail(signatureWriteCode(layout.status), 0);
    }
    return true;
}

// An error outranks a stop: when the listener stopped the job and its closing then failed, 4 is
// told, not 3. The listener's answer is ignored here, as nothing is left to stop.
void ZmProofSplUT::finish(ZmProofSplUTStatusCallBack* listener) const {
    if (!listener) return;
    if (code_ != 0)
        listener->notifyStatus(4, 0);
    else if (cancelled_)
        listener->notifyStatus(3, 0);
    else
        listener->notifyStatus(2, 100);
}

bool ZmProofSplUT::runImport(bool dictionary, const std::u16string& source, const std::u16string& keyword,
                             const std::u16string& log, uint16_t logMode, ZmProofSplUTStatusCallBack* listener,
                             uint32_t& taken, uint32_t& refused) {
    reset();
    taken = refused = 0;
    cancelled_ = false;
    refreshPaths();
    const uint32_t at = dictionary ? spellerr::kAtNamedDictionary : spellerr::kAtWordList;
    // The arguments, before anything is opened or told.
    if (logMode > 1) return fail(spellerr::kBadArgument, 0);
    if (source.empty()) return fail(spellerr::kBadArgument, at);
    std::string from, report;
    if (!narrowPath(source, from)) return fail(spellerr::kBadFileName, at);
    if (from.size() > spellerr::kSlotPathBytes) return fail(spellerr::kPathTooLong, at);
    if (!narrowPath(log, report)) return fail(spellerr::kBadFileName, spellerr::kAtLog);
    if (report.size() > spellerr::kSlotPathBytes) return fail(spellerr::kPathTooLong, spellerr::kAtLog);
    if (!ferro::platform::fileExists(ferro::platform::toUtf8(source))) return fail(spellerr::kNoFile, at);
    // Covers the user dictionary too, so it can't be imported into itself.
    for (const auto& [identifier, held] : paths_)
        if (sameFileAs(source, held)) return fail(spellerr::kSameFile, at);
    // Keeps the log from being written over a dictionary in use.
    for (const auto& [identifier, held] : paths_)
        if (sameFileAs(log, held)) return fail(spellerr::kSameFile, spellerr::kAtLog);
    if (sameFileAs(source, log)) return fail(spellerr::kSameFile, spellerr::kAtLog);

    jobWord_[0] = '\0';
    copyText(sourcePath_, sizeof sourcePath_, from);
    copyText(logPath_, sizeof logPath_, report);
    job_.mode = 2;
    // Appending to a log that is not there yet makes it, as the user dictionary's imports do.
    struct stat logFile {};
    const bool missing = ::stat(ferro::platform::toUtf8(log).c_str(), &logFile) != 0 && errno == ENOENT;
    // The job block counts log modes one higher than the caller: 0 none, 1 new, 2 append. A
    // caller's 1 thus becomes 2 for a log that exists and 1 for one that doesn't. Only ENOENT
    // counts as missing; after any other stat error the append stands.
    job_.logMode = log.empty() ? 0 : logMode == 0 || missing ? 1 : 2;
    // A change of the source under way is waited for before the user dictionary's lock is taken: never both.
    if (dictionary && !waitForChangesOf(source, at)) return false;
    ferro::platform::FileLock lock;
    // Failures up to here return without a word to the listener. The lock lives until the function
    // returns, so it also covers the signing.
    if (!lockUserForChange(lock)) return false;
    // Both proofs are taken now, under the lock, but reported only after the engine has opened
    // everything, so an engine error wins over a wrong keyword.
    const Failure userGuard = checkUserProtection();
    const Failure sourceGuard = dictionary ? checkProtection(source, keyword, 0) : Failure{};
    // From here on no path returns early: each reaches finish(), so a listener told of the start
    // also hears one closing status.
    if (listener) listener->notifyStatus(0, 0);

    auto start = dictionary ? SplImportDicStart : SplImportTextStart;
    auto end = dictionary ? SplImportDicEnd : SplImportTextEnd;
    // Each branch undoes just what was opened before it: nothing when the opening fails, the
    // system dictionaries when the start fails, the job and then those when a keyword is wrong.
    if (SplOpenSystemDic(&param_) != 0) {
        failParam(param_.status);
    } else if (start(&job_) != 0) {
        // The stage tells which file the start failed on: 1 gives position 5, 2 gives 6 or 7 by
        // the kind of import, 3 gives 10.
        const int position = job_.stage == 1 ? static_cast<int>(spellerr::kAtUser)
                             : job_.stage == 2 ? static_cast<int>(at)
                             : job_.stage == 3 ? static_cast<int>(spellerr::kAtLog)
                                               : 0;
        failJob(job_.status, position);
        SplCheckEnd(&param_);
    } else if (userGuard || sourceGuard) {
        fail(userGuard ? userGuard : sourceGuard);
        end(&job_);
        SplCheckEnd(&param_);
    } else {
        while (!cancelled_) {
            const int step = dictionary ? SplImportDicNext(&job_, &param_) : SplImportTextNext(&job_, &param_);
            if (step == -1) {
                failJob(job_.status);
                break;
            }
            taken = job_.succeededCount;
            refused = job_.failedCount;
            // A stop sets no error, so the import still returns true and keeps the words taken so
            // far.
            if (listener && !listener->notifyStatus(1, job_.percent)) {
                cancelled_ = true;
                break;
            }
            if (job_.percent >= 100 || step == 0) break;
        }
        // The end writes the words still waiting for a write: the counts are those it leaves.
        if (end(&job_) != 0) failJob(job_.status);
        taken = job_.succeededCount;
        refused = job_.failedCount;
        // Signs after the end, whose last writes change the file. It also runs after a stop or a
        // failed step, since words may already have been written; an earlier error stays the one
        // reported.
        fail(resign());
        if (SplCheckEnd(&param_) != 0) failParam(param_.status);
    }
    finish(listener);
    return code_ == 0;
}

bool ZmProofSplUT::importText(const std::u16string& file, const std::u16string& log, uint16_t logMode,
                              ZmProofSplUTStatusCallBack* listener, uint32_t& taken, uint32_t& refused) {
    // The empty keyword is never looked at, since only a dictionary source is proved.
    return runImport(false, file, u"", log, logMode, listener, taken, refused);
}

bool ZmProofSplUT::importDic(const std::u16string& dictionary, const std::u16string& keyword,
                             const std::u16string& log, uint16_t logMode, ZmProofSplUTStatusCallBack* listener,
                             uint32_t& taken, uint32_t& refused) {
    return runImport(true, dictionary, keyword, log, logMode, listener, taken, refused);
}

// Works like an import's step loop but on the job block alone, without opening the system
// dictionaries.
bool ZmProofSplUT::optimizeDic(ZmProofSplUTStatusCallBack* listener) {
    reset();
    ferro::platform::FileLock lock;
    if (!lockUserForChange(lock)) return false;
    const Failure guard = checkUserProtection();
    cancelled_ = false;
    // The job reads its path from the user slot's buffer, so this must precede the start.
    refreshPaths();
    job_.stage = 1;
    job_.mode = 2;
    if (listener) listener->notifyStatus(0, 0);
    if (SplOptimizeDicStart(&job_) != 0) {
        failJob(job_.status);
    } else if (guard) {
        fail(guard);
        // Closes the job before any step has run, and without signing.
        SplOptimizeDicEnd(&job_);
    } else {
        while (!cancelled_) {
            const int step = SplOptimizeDicNext(&job_);
            if (step == -1) {
                failJob(job_.status);
                break;
            }
            if (listener && !listener->notifyStatus(1, job_.percent)) {
                cancelled_ = true;
                break;
            }
            if (job_.percent >= 100 || step == 0) break;
        }
        // Only -1 counts as failure here, while an import takes any non-zero end as one. After
        // such a failure the dictionary isn't signed; after a stop or a failed step it is.
        if (SplOptimizeDicEnd(&job_) == -1)
            failJob(job_.status, spellerr::kAtUser);
        else
            fail(resign());
    }
    finish(listener);
    return code_ == 0;
}

}  // namespace zmprf::com
