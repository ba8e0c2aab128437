// The user-dictionary engine: state, error reporting, progress, the request frame, attaching and checking,
// creation, reorganisation and the password field.
#include "engine/userdic/user_dic_engine.h"


#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/dicstore/apl_headers.h"
#include "engine/foundation/byte_archive.h"
#include "engine/foundation/dual_string.h"
#include "engine/foundation/log.h"
#include "engine/foundation/path_utils.h"
#include "platform/codec.h"
#include "platform/crypto.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace zmprf {

using namespace userdic_error;

namespace {

// Runs requests on dictionary files through morph_ and turns each failure into errorCode_ and,
// inside a request, errorPosition_. runRequest is the frame for work on existing dictionaries: it
// takes the lock for a change, starts morph_, attaches and checks the user and then the system
// dictionary, opens an edit, runs the caller's work, and closes the edit again. createUserDic has
// a frame of its own, which builds a new file and puts it in place. Calls on morph_ mostly pass
// through guarded, so exceptions become error codes. The password field depends on the
// dictionary's contents, so a change has to renew it.
int lengthOf(const std::u16string& s) { return static_cast<int>(s.size()); }

// Password digests: PBKDF2 with HMAC-SHA-256 over the password (UTF-16LE), salted with the dictionary's content
// check value, cut to the 7 bytes the header's field holds.
constexpr int kDigestIterations = 10000;
// Opens the salt of each digest. Changing it changes every digest, and dictionaries that carry a
// password would then be refused with kWrongPassword.
constexpr char kDigestLabel[] = "ferrolint user dictionary password";

}  // namespace

// Used for failures to lock, to make the temporary file and to place it. EWOULDBLOCK is what a
// lock wait that ran out gives, hence kBusy; an errno value not listed becomes kFileAccess.
uint32_t userdic_error::fileErrorCode(int errnoValue) {
    switch (errnoValue) {
        case EWOULDBLOCK:
            return kBusy;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return kDiskFull;
        case EROFS:
        case EACCES:
        case EPERM:
            return kFileReadOnly;
        default:
            return kFileAccess;
    }
}

// Carries the password until the content check is known: morph_ gets a pointer to this object and
// the field is computed when make is called with that value.
struct ZmProofDicUT::FieldMaker final : morvane::ProtectionMaker {
    std::u16string password;
    bool make(uint32_t contentCheck, uint8_t (&field)[8]) const override {
        return makeProtectField(contentCheck, password, field);
    }
};

// The variant dictionary's id is not accepted here, so setDicPath refuses it although attachDic
// can handle it.
bool isProofDicID(const std::u16string& id) { return id == kSystemDicId || id == kUserDicId; }

ZmProofDicUT::ZmProofDicUT() = default;
ZmProofDicUT::~ZmProofDicUT() = default;

// The error number is the index into the table, so 12 gives 4. The mapping is not reversible: 29
// and 34 both give 18. Disk full is tested before the table, and numbers outside 1 to 35 pass
// through unchanged.
uint32_t ZmProofDicUT::mapMorphError(int e) {
    static const uint32_t kTable[36] = {0,  236, 1,   192, 195, 194, 200, 199, 201, 2,  168, 3,
                                        4,  196, 197, 198, 5,   6,   7,   8,   9,   10, 11,  12,
                                        13, 14,  15,  16,  17,  18,  19,  20,  21,  22, 18,  20};
    if (e == morvane::kErrorDiskFull) return kDiskFull;
    if (e >= 1 && e <= 35) return kTable[e];
    return static_cast<uint32_t>(e);
}

uint32_t ZmProofDicUT::mapNuvikNumber(int number) {
    switch (number) {
        case 0:
            return 208;
        case 3:
            return 210;
        case 5:
            return 209;
        case 6:
            return 211;
        case 7:
            return 207;
        case 24:
            return 206;
        case 25:
            return 212;
        default:
            return 205;
    }
}

// Phases count from 1 and each gets an equal share of 100. With three phases, phase 2 at 50 gives
// 1 * 33 + 16 = 49. Integer division makes the last phase end at 99, so collectGarbage sends its
// final 100 directly. A phase count of 0 means that the value is passed on as it is.
int ZmProofDicUT::calcProgress(int own) const {
    if (phaseCount_ == 0) return own;
    const int count = static_cast<int>(phaseCount_);
    return (static_cast<int>(phase_) - 1) * (100 / count) + own / count;
}

bool ZmProofDicUT::setDicPath(const std::u16string& id, const std::u16string& path) {
    if (!isProofDicID(id)) return false;
    // An id has at most one entry: setting it again replaces the path, so dicPath can stop at the
    // first match.
    for (auto& [key, value] : paths_) {
        if (key == id) {
            value = path;
            return true;
        }
    }
    paths_.emplace_back(id, path);
    return true;
}

std::u16string ZmProofDicUT::dicPath(const std::u16string& id) const {
    for (const auto& [key, value] : paths_) {
        if (key == id) return value;
    }
    // An id that was not set gives an empty path, which runRequest reads as no such dictionary.
    return {};
}

bool ZmProofDicUT::setPassword(const std::u16string& password) {
    // The limit counts UTF-16 units. A password that is too long leaves the earlier one in force.
    if (password.size() > 30) return false;
    password_ = password;
    return true;
}

void ZmProofDicUT::logFailure(const char16_t* text) {
    if (text) Logger::instance().fatal(0, kLogMaskEngine).printLine(u"%s", std::u16string(text));
}

// Runs one step and turns its outcome into a result and an error code. A step that returns false
// gets code, or leaves errorCode_ alone when code is 0, so a step can set its own. A
// CMorphException gives its mapped number instead of code, and another exception gives
// kUnexpected; neither writes logText.
bool ZmProofDicUT::guarded(const std::function<bool()>& step, const char16_t* logText, uint32_t code) {
    try {
        if (step()) return true;
        logFailure(logText);
        if (code) errorCode_ = code;
        return false;
    } catch (const CMorphException& e) {
        errorCode_ = mapMorphError(e.nGetErrorCode());
        return false;
    } catch (...) {
        Logger::instance().fatal(0, kLogMaskEngine).printLine(u"Exception ...");
        errorCode_ = kUnexpected;
        return false;
    }
}

// --- Request frame ---

bool ZmProofDicUT::initMorph() {
    // These steps come before attachDic appends a dictionary. The first failure ends the sequence:
    // a false result gives kInitMorph for the first two steps and kClearDic for the last.
    if (!guarded([&] { return morph_.bInit(7, 2); }, u"bInit() error.", kInitMorph)) return false;
    if (!guarded([&] { return morph_.lFuncExtra(2, reinterpret_cast<void*>(uintptr_t{3})) == 0; },
                 u"lFuncExtra() error.", kInitMorph)) {
        return false;
    }
    return guarded([&] { return morph_.bClearDic(); }, u"bClearDic() error.", kClearDic);
}

bool ZmProofDicUT::beginEdit() {
    if (!guarded([&] { return morph_.bUTInit(1); }, u"bUTInit() error.", kInitEdit)) return false;
    if (!guarded([&] { return morph_.bUTEditStart(); }, u"bUTEditStart() error.", kEditStart)) {
        // An exception would have left its mapped number here; a failed edit start is reported as
        // kEditStart either way.
        if (errorCode_ != kEditStart) errorCode_ = kEditStart;
        // Undoes bUTInit. An exception from the clean-up is dropped so that it does not replace
        // the error that led here.
        try {
            morph_.bUTTerm();
        } catch (...) {}
        return false;
    }
    return true;
}

bool ZmProofDicUT::endEdit() {
    return guarded([&] { return morph_.bUTEditEnd(); }, u"bUTEditEnd() error.", kEditEnd);
}

bool ZmProofDicUT::termEdit() {
    return guarded([&] { return morph_.bUTTerm(); }, u"bUtTerm() error.", kTermEdit);
}

bool ZmProofDicUT::stageProtection(const std::u16string& password) {
    auto maker = std::make_shared<FieldMaker>();
    maker->password = password;
    // morph_ is given only a raw pointer below, so this member must keep the object alive for as
    // long as the request may call it.
    fieldMaker_ = maker;
    return guarded([&] { return morph_.lFuncExtra(morvane::kFuncStageProtection, fieldMaker_.get()) == 0; },
                   u"lFuncExtra() error.", kFieldNotWritten);
}

// Returns true only when each step, the closing termEdit included, succeeded. changes takes the
// lock and stages the password field; withSystem makes a missing system dictionary an error. After
// a failure errorCode_ tells what went wrong, and errorPosition_ is 2 for the user dictionary and
// 1 for the system dictionary where attaching or locking failed.
bool ZmProofDicUT::runRequest(const std::function<bool()>& work, bool changes, bool withSystem) {
    // Its destructor empties the list on each way out, early returns and exceptions included, so a
    // callback registered during one request cannot run for a later one.
    struct Notes {
        std::vector<std::function<void(uint32_t)>>& list;
        ~Notes() { list.clear(); }
    } notes{onRequestFailed_};
    onRequestFailed_.clear();
    errorCode_ = 0;
    errorPosition_ = 0;
    const std::u16string user = dicPath(kUserDicId);
    // A change reads and writes the dictionary while holding its lock: writers in other processes take turns.
    ferro::platform::FileLock lock;
    if (changes && !user.empty()) {
        // The lock object belongs to the whole function, so the lock is held past endEdit and
        // termEdit. Narrowing its scope would let another process read the dictionary before this
        // change is finished.
        if (const int code = lock.lock(std::filesystem::path(ferro::platform::toUtf8(user)), lockWaitMs_); code != 0) {
            // Something else at the lock file's name (a link, a FIFO, a folder) is named with what to do.
            const std::string problem = ferro::platform::lockFileProblemText(
                std::filesystem::path(ferro::platform::toUtf8(user)), "the user dictionary's lock file");
            Logger::instance().error(0, kLogMaskEngine).printLine(u"user dictionary lock: %s",
                                                                   ferro::platform::fromUtf8(
                                                                       problem.empty() ? ferro::platform::errnoText(code)
                                                                                       : problem));
            errorCode_ = fileErrorCode(code);
            errorPosition_ = 2;
            return false;
        }
    }
    if (!initMorph()) return false;
    bool ok = true;
    // A file replaced by a dictionary of the other kind since its path was set is refused as setting it is.
    if (!user.empty()) {
        // attachDic refuses only a version of -1; checkSlotVersion also refuses a readable
        // dictionary of the wrong kind for this slot.
        ok = attachDic(kUserDicId, user, password_, true) && checkSlotVersion(kUserDicId);
        if (!ok) errorPosition_ = 2;
    }
    // The system dictionary comes after the user dictionary: a user dictionary that cannot be attached is told
    // before a system dictionary that is not set.
    const std::u16string system = dicPath(kSystemDicId);
    if (ok && withSystem) {
        if (system.empty()) {
            errorCode_ = kNoSystemDic;
            ok = false;
        } else {
            ok = attachDic(kSystemDicId, system, {}, false) && checkSlotVersion(kSystemDicId);
        }
        if (!ok) errorPosition_ = 1;
    }
    // Requests that only read also run between edit start and end. Once a step has failed, the
    // ones after it are skipped by the && chains from here on.
    ok = ok && beginEdit();
    // The password field is written with the contents: the one the dictionary was made with, none when it
    // was made without one.
    if (ok && changes && !user.empty()) ok = stageProtection(usesPassword(user) ? password_ : std::u16string());
    // endEdit runs only when work returned true. After a failed work the request goes straight to
    // termEdit.
    ok = ok && work() && endEdit();
    // Saved first because termEdit runs in any case and a failure there would overwrite the error
    // that ended the request.
    const uint32_t code = errorCode_, position = errorPosition_;
    const bool termed = termEdit();
    if (!ok) {
        // The callbacks may use this object and change its error state, so the saved values are
        // put back after them.
        for (const auto& note : onRequestFailed_) note(code);
        errorCode_ = code;
        errorPosition_ = position;
        return false;
    }
    // With all else done, the result and any error code are those of termEdit.
    return termed;
}

// --- Files a request names ---

namespace {

std::filesystem::path osPath(const std::u16string& path) { return ferro::platform::toUtf8(path); }

// Gives the file `made` the name `target` only while nothing stands there: 0 when it has it, EEXIST when the
// name was taken meanwhile, else the errno value (`made` is left where it is).
int placeWithoutReplacing(const std::filesystem::path& made, const std::filesystem::path& target) {
    if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These three say that the call or the flag is not supported. Another error, EEXIST among
    // them, is a real answer and goes back to the caller.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    // A file system without that flag: a second name (refused when taken), then the first one removed.
    if (::link(made.c_str(), target.c_str()) != 0) return errno;
    ::unlink(made.c_str());
    return 0;
}

// Syncing the folder makes the new name itself last through a crash, not just the file's contents.
// Failures are ignored: the file already has its name. An empty folder path stands for the current
// one.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool ZmProofDicUT::checkFileAccess(const std::u16string& path) {
    if (path.empty()) return true;
    // Really opening the file lets the system decide about access. O_NONBLOCK keeps a FIFO without
    // a writer from blocking the call, and O_NOCTTY keeps a terminal from becoming the controlling
    // one.
    const int fd = ::open(osPath(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // Only a lack of permission is refused here. A missing file, for example, passes and is left
    // to the steps that use it.
    if (errno != EACCES && errno != EPERM) return true;
    errorCode_ = kFileAccess;
    return false;
}

// A true result means that reading may go ahead, not that the lock is held: it is also given when
// there is no companion file or when locking failed for a reason other than a wait that ran out.
bool ZmProofDicUT::holdWhileRead(const std::u16string& path, ferro::platform::FileLock& lock) {
    // The caller may pass a lock still held from an earlier read; it is let go before this name is
    // looked at.
    lock.unlock();
    const std::filesystem::path name = osPath(path);
    struct stat st {};
    // Every change holds the lock on its companion file, which it makes: without one, no change is under way.
    if (::lstat(ferro::platform::lockFileOf(name).c_str(), &st) != 0) return true;
    const int code = lock.lock(name, lockWaitMs_);
    if (code == 0) return true;
    Logger::instance().error(0, kLogMaskEngine).printLine(
        u"lock of a dictionary read: %s", ferro::platform::fromUtf8(ferro::platform::errnoText(code)));
    // Only a lock that others held for the whole wait stops the read. Other failures are logged
    // and the read goes on without a lock.
    if (code != EWOULDBLOCK) return true;
    errorCode_ = kBusy;
    return false;
}

bool ZmProofDicUT::createUserDic(const std::u16string& path, const std::u16string& title,
                                 const std::u16string& summary, const std::u16string& copyright,
                                 const std::u16string& password) {
    // One request making the dictionary at `at`.
    auto make = [&](const std::u16string& at) {
        bool ok = initMorph() && createDic(at, title, summary, copyright, u"USER", password);
        const uint32_t code = errorCode_;
        // termEdit stands first so that it also runs after a failed creation; the other way round
        // && would skip it. The creation's own code, saved above, then wins over one from
        // termEdit.
        ok = termEdit() && ok;
        if (!ok && code != 0) errorCode_ = code;
        if (!ok && errorCode_ == 0) errorCode_ = kCreate;
        return ok;
    };
    const std::filesystem::path name = osPath(path);
    std::filesystem::path target;  // the file the name leads to, links followed
    struct stat st {};
    // errno must be tested straight after lstat, before the next call can change it. Only ENOENT
    // means that the name is free; a name that cannot be looked at goes the locked way below.
    const bool nameFree = ferro::platform::resolveLinks(name, target) == 0 && ::lstat(target.c_str(), &st) != 0 &&
                      errno == ENOENT && !ferro::platform::isLinkToAnotherUsersFile(name);
    if (nameFree) {
        // Made under a name of the writer's temporaries beside the file (a next write of the dictionary removes
        // it when this process is killed before it is placed), then placed only while the name is still free.
        std::string made;
        int fd = -1;
        // The temporary stands in the target's own folder because a rename cannot cross file
        // systems.
        if (const int code = ferro::platform::makeLockedTemporaryFile(target.parent_path(),
                                                                      "." + target.filename().string() + ".tmp.",
                                                                      made, fd);
            code != 0) {
            errorCode_ = fileErrorCode(code);
            return false;
        }
        // The dictionary is written as a new file (its own mode, never the temporary's).
        ::close(fd);
        ::unlink(made.c_str());
        const std::u16string madePath = ferro::platform::fromUtf8(made);
        if (!make(madePath)) {
            ::unlink(made.c_str());
            return false;
        }
        const int placed = placeWithoutReplacing(made, target);
        if (placed == 0) {
            // Done only once the name is in place, since it is the folder entry that has to reach
            // the disk.
            syncFolder(target.parent_path());
            return true;
        }
        ::unlink(made.c_str());
        // EEXIST is the one failure that goes on: the finished copy is dropped and the dictionary
        // is made again at the real name, this time under the lock.
        if (placed != EEXIST) {
            errorCode_ = fileErrorCode(placed);
            return false;
        }
        // Another process made it meanwhile: replaced as any dictionary that is there.
    }
    ferro::platform::FileLock lock;
    if (const int code = lock.lock(name, lockWaitMs_); code != 0) {
        Logger::instance().error(0, kLogMaskEngine).printLine(
            u"user dictionary lock: %s", ferro::platform::fromUtf8(ferro::platform::errnoText(code)));
        errorCode_ = fileErrorCode(code);
        return false;
    }
    // Writes at the name the caller gave, with the lock held until this function returns.
    return make(path);
}

// --- Attaching and checking ---

bool ZmProofDicUT::appendDic(const std::u16string& path) {
    return guarded([&] { return morph_.bAppendDic(path.c_str(), lengthOf(path)); }, u"bAppendDic() error.", kAppendDic);
}

bool ZmProofDicUT::checkDic() {
    return guarded([&] { return morph_.bCheckDic(); }, u"bCheckDic() error.", kCheckDic);
}

int32_t ZmProofDicUT::getDicVersion() {
    try {
        return static_cast<int32_t>(morph_.lFuncExtra(morvane::kFuncCheckDic, nullptr));
    } catch (const CMorphException& e) {
        errorCode_ = mapMorphError(e.nGetErrorCode());
    } catch (...) {
        errorCode_ = kUnexpected;
    }
    // Both exception paths end here. checkSlotVersion and attachDic turn the -1 into kVersion,
    // replacing the code set above.
    return -1;
}

bool ZmProofDicUT::checkDicHeader(const std::u16string& path) {
    CMorphDicHeader header;
    if (!guarded([&] { return morph_.GetDicHeader(path.c_str(), lengthOf(path), header); })) return false;
    char16_t ext[256] = {};
    const int n = header.nGetExtName(ext, 256);
    // A negative length is taken as 0, so an unreadable name compares as an empty string and is
    // refused with kExtension.
    if (std::u16string(ext, static_cast<size_t>(std::max(n, 0))) != u"DIC") {
        errorCode_ = kExtension;
        return false;
    }
    if (header.byGetAplID() != 16) {
        errorCode_ = kAplId;
        return false;
    }
    if (header.byGetAplVersion() != 16) {
        errorCode_ = kAplVersion;
        return false;
    }
    return true;
}

bool ZmProofDicUT::getAplData(std::vector<uint8_t>& out) {
    out.clear();
    return guarded([&] {
        // Asked without a buffer, the call gives the size; the second call must then deliver
        // exactly that many bytes. A block of size 0 succeeds with out empty, and checkDicKind
        // refuses it later.
        const long size = morph_.lFuncExtra(morvane::kFuncAppData, nullptr);
        if (size < 0) return false;
        out.resize(static_cast<size_t>(size));
        if (size == 0) return true;
        return morph_.lFuncExtra(morvane::kFuncAppData, out.data(), out.size()) == size;
    });
}

bool ZmProofDicUT::checkDicKind(const std::u16string& id, const std::vector<uint8_t>& aplData) {
    PrfApliTableHeader table;
    ByteArchive archive(aplData);
    if (aplData.empty() || !table.read(archive)) {
        // Without a table header and identifier nothing tells the dictionary's kind.
        errorCode_ = kIdVersion;
        return false;
    }
    const PrfDicIdentifier identifier = table.getDicIdentifier();
    const std::u16string& kind = identifier.getDicId();
    if (!id.empty() && kind == u"YURE" && id != kVariantDicId) {
        errorCode_ = kExtension;
        return false;
    }
    // USER and YURE dictionaries carry version 1, the value createDic writes; any other kind must
    // carry 3.
    const uint32_t expected = kind == u"USER" || kind == u"YURE" ? 1 : 3;
    if (identifier.getAplVersion() != expected) {
        errorCode_ = kIdVersion;
        return false;
    }
    return true;
}

bool ZmProofDicUT::checkSlotVersion(const std::u16string& id) {
    const int32_t version = getDicVersion();
    if (version == -1) {
        errorCode_ = kVersion;
        return false;
    }
    // The system dictionary must answer 0 and the other slots 1, so a dictionary of one kind set
    // in the other's place is refused.
    if (version != (id == kSystemDicId ? 0 : 1)) {
        errorCode_ = kExtension;
        return false;
    }
    return true;
}

bool ZmProofDicUT::attachDic(const std::u16string& id, const std::u16string& path, const std::u16string& password,
                             bool checkPassword) {
    // The dictionary is appended before it is checked, because getDicVersion and getAplData take
    // no path and ask morph_ itself.
    if (!appendDic(path)) return false;
    if (id == kSystemDicId) return checkDic();
    if (id != kUserDicId && id != kVariantDicId) return false;
    // Read here but judged only after the header check, so a file with a wrong header is reported
    // for its header and not with kVersion. The password comes last, after the file has proved to
    // be a dictionary of the right kind.
    const int32_t version = getDicVersion();
    if (!checkDicHeader(path)) return false;
    if (version == -1) {
        errorCode_ = kVersion;
        return false;
    }
    std::vector<uint8_t> apl;
    if (!getAplData(apl)) return false;
    if (!checkDicKind(id, apl)) return false;
    if (checkPassword && !verifyProtectKeyword(path, password)) return false;
    return true;
}

bool ZmProofDicUT::getDicComment(const std::u16string& path, std::u16string& comment) {
    CMorphDicHeader header;
    if (!guarded([&] { return morph_.GetDicHeader(path.c_str(), lengthOf(path), header); })) return false;
    char16_t buffer[256] = {};
    const int n = header.nGetComment(buffer, 256);
    comment.assign(buffer, static_cast<size_t>(std::max(n, 0)));
    return true;
}

bool readDicIdentifierTexts(const std::vector<uint8_t>& aplData, std::u16string& summary, std::u16string& copyright) {
    PrfApliTableHeader table;
    ByteArchive archive(aplData);
    // An empty or unreadable block returns before either text is assigned, so the caller's strings
    // stay as they were.
    if (aplData.empty() || !table.read(archive)) return false;
    const PrfDicIdentifier identifier = table.getDicIdentifier();
    // The identifier's 256-unit text holds the summary, its 128-unit text the copyright note.
    summary = identifier.getTitle();
    copyright = identifier.getSummary();
    return true;
}

bool makeTempFileName(std::u16string& path, int* errnoValue) {
    // Cleared so that an older value is not taken for the cause: a failure that sets no errno is
    // reported as EIO.
    errno = 0;
    const std::filesystem::path made = ferro::platform::createUniqueTempFile("ZMt", ".tmp");
    if (made.empty()) {
        if (errnoValue) *errnoValue = errno ? errno : EIO;
        return false;
    }
    path = ferro::platform::fromUtf8(made.string());
    return true;
}

// --- Creation and reorganisation ---

bool ZmProofDicUT::createDic(const std::u16string& path, const std::u16string& title, const std::u16string& summary,
                             const std::u16string& copyright, const std::u16string& kind,
                             const std::u16string& password) {
    if (DualString(title).narrow().size() > 60) {
        errorCode_ = kTitleTooLong;
        return false;
    }
    if (summary.size() > 256) {
        errorCode_ = kSummaryTooLong;
        return false;
    }
    if (copyright.size() > 128) {
        errorCode_ = kCopyrightTooLong;
        return false;
    }
    PrfDicIdentifier identifier;
    identifier.setTitle(summary);
    identifier.setSummary(copyright);
    identifier.setDicId(kind);
    identifier.setAplVersion(1);
    PrfApliTableHeader table;
    table.setDicIdentifier(identifier);
    ByteArchive archive;
    table.write(archive);
    const std::vector<uint8_t> block = archive.bytes();
    // Holds only a pointer into block, which must stay alive and unchanged until the comparison at
    // the end of this function.
    morvane::AppDataBlock staged{block.data(), block.size()};
    if (!guarded([&] { return morph_.bUTInit(1); }, u"bUTInit() error.", kInitEdit)) return false;
    // Staging has to come after bUTInit and before bUTCreateDic, which makes the file. Without a
    // password no field is staged.
    if (!password.empty() && !stageProtection(password)) return false;
    // The header's file name tells the proofreading engine a notation-variant dictionary.
    const char* fileName = kind == u"YURE" ? "ZMPRFYR" : "ZMPRFUSR";
    if (!guarded(
            [&] {
                return morph_.lFuncExtra(morvane::kFuncStageAppData, &staged) == 0 &&
                       morph_.lFuncExtra(morvane::kFuncStageFileName, const_cast<char*>(fileName)) == 0;
            },
            u"lFuncExtra() error.", kCreate)) {
        return false;
    }
    if (!guarded([&] { return morph_.bUTCreateDic(path.c_str(), lengthOf(path), title.c_str(), lengthOf(title)); },
                 u"bUTCreateDic() error.", kCreate)) {
        return false;
    }
    // The new file is attached and its block checked against the staged one. Here a non-zero
    // answer means success, whereas the staging calls above answer 0.
    if (!appendDic(path)) return false;
    return guarded([&] { return morph_.lFuncExtra(morvane::kFuncCheckAppData, &staged) != 0; }, u"lFuncExtra() error.",
                   kCreate);
}

// A false answer from the callback asks to stop and sets cancelled_, which the loop in
// collectGarbage tests before each step. Without a callback there is nobody to cancel.
bool ZmProofDicUT::report(ZmProofDicUTStatusCallBack* callback, int status, int own) {
    if (!callback) return true;
    const bool go = callback->notifyStatus(status, calcProgress(own));
    if (!go) cancelled_ = true;
    return go;
}

bool ZmProofDicUT::collectGarbage(const std::u16string& path, ZmProofDicUTStatusCallBack* callback) {
    // Only the first phase announces the start and only the last sends a closing status, so
    // several phases look like one run to the callback. With no phases set, 0 and 0, both are
    // true.
    const bool first = phase_ <= 1, last = phase_ >= phaseCount_;
    if (first) report(callback, 0, 0);
    bool failed = false;
    int own = 0;
    if (!guarded([&] { return morph_.bUTGabbageCollectionStart(path.c_str(), lengthOf(path)); },
                 u"bUTGabbageCollectionStart() error.", kGcStart)) {
        failed = true;
    } else {
        uint16_t percentage = 0;
        // The step call updates percentage, and a cancel takes effect between steps. If the first
        // report already cancelled, no step runs, but the End call below still closes what Start
        // opened.
        while (percentage < 100 && !cancelled_) {
            bool stepped = false;
            try {
                stepped = morph_.bUTGabbageCollectionExec(&percentage);
            } catch (const CMorphException& e) {
                errorCode_ = mapMorphError(e.nGetErrorCode());
            }
            if (!stepped) break;
            own = percentage;
            report(callback, 1, own);
        }
        if (!guarded([&] { return morph_.bUTGabbageCollectionEnd(); }, u"bUTGabbageCollectionEnd() error.", kGcEnd)) {
            failed = true;
        }
    }
    if (!last || !callback) return true;
    if (failed) {
        callback->notifyStatus(4, calcProgress(own));
        return false;
    }
    if (cancelled_) {
        // Cancelling is not an error: the codes are cleared, the callback gets status 3 and the
        // result is true.
        errorCode_ = 0;
        errorPosition_ = 0;
        callback->notifyStatus(3, calcProgress(own));
        return true;
    }
    callback->notifyStatus(2, 100);
    return true;
}

// --- Password field ---

uint32_t ZmProofDicUT::calcDicCrc(const std::u16string& path) {
    uint32_t value = 0;
    try {
        if (!morph_.bUTGetContentCheck(path.c_str(), lengthOf(path), &value)) return 0;
    } catch (...) {
        return 0;
    }
    return value;
}

bool ZmProofDicUT::makeProtectDigest(const std::u16string& path, const std::u16string& password, uint8_t (&digest)[7]) {
    uint8_t field[8];
    if (!makeProtectField(calcDicCrc(path), password, field)) return false;
    std::memcpy(digest, field, 7);
    return true;
}

bool ZmProofDicUT::makeProtectField(uint32_t crc, const std::u16string& password, uint8_t (&field)[8]) {
    if (crc == 0) return false;
    // sizeof counts the label's closing zero byte, so that byte is part of the salt as well.
    std::vector<unsigned char> salt(kDigestLabel, kDigestLabel + sizeof kDigestLabel);
    const uint32_t complement = ~crc;
    // Appended low byte first on any machine: a check value of 1 has the complement FFFFFFFE and
    // adds FE FF FF FF. Since the salt follows the contents, the same password gives another field
    // after each change of the check value.
    for (int i = 0; i < 4; ++i) salt.push_back(static_cast<unsigned char>(complement >> (8 * i)));
    std::vector<char> secret;
    for (char16_t c : password) {
        secret.push_back(static_cast<char>(c & 0xFF));
        secret.push_back(static_cast<char>(c >> 8));
    }
    unsigned char out[7];
    const ferro::platform::LibCrypto* crypto = ferro::platform::libCryptoOrNull();
    if (crypto == nullptr ||
        crypto->PKCS5_PBKDF2_HMAC(secret.data(), static_cast<int>(secret.size()), salt.data(),
                                  static_cast<int>(salt.size()), kDigestIterations, crypto->EVP_sha256(), sizeof out,
                                  out) != 1) {
        return false;
    }
    std::memcpy(field, out, sizeof out);
    // Bit 0 of the last byte records whether a password was used. The seven bytes before it hold a
    // digest even for an empty password, so verifyProtectKeyword needs this bit to know which
    // password to hash.
    field[7] = password.empty() ? 0 : 1;
    return true;
}

namespace {

bool readPasswordField(CMorph& morph, const std::u16string& path, uint8_t (&field)[8]) {
    CMorphDicHeader header;
    if (!morph.GetDicHeader(path.c_str(), static_cast<int>(path.size()), header)) return false;
    // A field shorter than 8 bytes counts as a failed read.
    return header.nGetPassword(field, 8) == 8;
}

}  // namespace

bool ZmProofDicUT::verifyProtectKeyword(const std::u16string& path, const std::u16string& password) {
    uint8_t field[8] = {};
    if (!guarded([&] { return readPasswordField(morph_, path, field); })) return false;
    if (std::all_of(std::begin(field), std::end(field), [](uint8_t b) { return b == 0; })) {
        // Never protected: the first change writes the field.
        return true;
    }
    uint8_t digest[7];
    // With the flag bit clear the digest is made from an empty password, so whatever password the
    // caller passed plays no part. Failure here means that the content check could not be read or
    // that the crypto library is not available.
    if (!makeProtectDigest(path, (field[7] & 1) ? password : std::u16string(), digest)) {
        errorCode_ = kNoDigest;
        return false;
    }
    if (std::memcmp(field, digest, 7) != 0) {
        if (!(field[7] & 1)) {
            // Made without a password: the field only labels the contents, and a mismatch means contents written
            // without their field (a writer of an older version stopped between the two). Refusing would lock
            // the user out of their own words for good; the next change writes the field anew.
            Logger::instance().error(0, kLogMaskEngine).printLine(
                u"user dictionary: password field out of date, repaired at the next change");
            return true;
        }
        errorCode_ = kWrongPassword;
        return false;
    }
    return true;
}

bool ZmProofDicUT::usesPassword(const std::u16string& path) {
    uint8_t field[8] = {};
    if (!guarded([&] { return readPasswordField(morph_, path, field); })) {
        errorCode_ = kUnexpected;
        return false;
    }
    // Seven zero bytes count as using a password: no field has been written yet, so the next
    // change makes one from the password now set. If that is empty, makeProtectField clears the
    // flag bit and later calls return false.
    return (field[7] & 1) != 0 || std::all_of(field, field + 7, [](uint8_t b) { return b == 0; });
}

bool ZmProofDicUT::updateProtection(const std::u16string& path, const std::u16string& password) {
    // Asked before the field is overwritten below, because the answer comes from the old field.
    const std::u16string chosen = usesPassword(path) ? password : std::u16string();
    uint8_t field[8];
    // Uses the check value of the file as it stands, so the contents must be written before this
    // call; a later change would make the field out of date. Unlike stageProtection, this writes
    // the field into the file directly.
    if (!makeProtectField(calcDicCrc(path), chosen, field)) {
        errorCode_ = kNoDigest;
        return false;
    }
    if (!guarded([&] { return morph_.bUTSetProtection(path.c_str(), lengthOf(path), field); })) {
        errorCode_ = kFieldNotWritten;
        return false;
    }
    return true;
}

}  // namespace zmprf
