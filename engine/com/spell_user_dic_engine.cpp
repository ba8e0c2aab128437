// The spelling-dictionary utility's engine: paths, questions about files, protection, and the operations on the
// user dictionary's words and word lists. Creation, imports and reorganisation are in spell_user_dic_jobs.cpp.
#include "engine/com/spell_user_dic_engine.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "engine/com/spell_user_dic_engine_internal.h"
#include "engine/foundation/path_utils.h"
#include "engine/userdic/word_list_file.h"
#include "platform/codec.h"
#include "platform/system.h"

namespace zmprf::com {

using namespace zmprf::spell;

namespace {

// Clients pass these exact strings to name a dictionary. They are compared whole, with no folding
// of case or width.
constexpr char16_t kSpellUserId[] = u"スペルチェックユーザー辞書";
constexpr char16_t kSpellEnglishId[] = u"スペルチェック英単語辞書";
constexpr char16_t kSpellNamesId[] = u"スペルチェック日本語名称辞書";

// The identifiers with their engine slot and the position their errors carry.
struct Dictionary {
    const char16_t* id;
    unsigned slot;
    int buffer;  // index of the utility's slot buffer
};
// Slot and buffer must agree with the wiring in the constructor: the names dictionary has slot 7
// and buffer 2, and param_.paths[7] points at slotPaths_[2]. The order matters as well, because
// getDicInfo probes in it.
constexpr Dictionary kDictionaries[] = {{kSpellEnglishId, 6, 1}, {kSpellNamesId, 7, 2}, {kSpellUserId, 0, 0}};

// The pointer leads into the constant table, so it stays valid; null means the identifier is
// unknown.
const Dictionary* dictionaryOf(const std::u16string& id) {
    for (const Dictionary& d : kDictionaries)
        if (id == d.id) return &d;
    return nullptr;
}

// The parameter block's statuses as (status, code, position); 0 where the table gives no position, and 61 (0) for
// a status it does not list.
struct Mapping {
    uint16_t status;
    uint16_t code;
    uint16_t position;
};
constexpr Mapping kParamTable[] = {
    {1, 3, 0},   {2, 3, 5},   {5, 3, 3},   {6, 3, 4},   {7, 2, 0},   {9, 6, 5},   {12, 6, 3},  {13, 6, 4},
    {14, 7, 5},  {24, 7, 5},  {17, 7, 3},  {27, 7, 3},  {18, 7, 4},  {28, 7, 4},  {19, 8, 5},  {22, 8, 3},
    {23, 8, 4},  {29, 4, 5},  {32, 48, 0}, {34, 48, 0}, {33, 33, 0}, {35, 41, 0}, {36, 42, 0}, {37, 43, 0},
    {38, 9, 0},  {39, 16, 0}, {40, 15, 0}, {41, 13, 0}, {42, 12, 0}, {43, 1, 0},  {44, 5, 0},  {45, 5, 5},
    {48, 10, 0}, {49, 11, 0}, {51, 44, 0}, {52, 45, 0},
};
// Table of the job block's statuses.
constexpr Mapping kJobTable[] = {
    {1, 3, 0},   {2, 2, 0},   {3, 6, 0},   {24, 6, 0},  {4, 7, 0},   {25, 7, 0},  {5, 8, 0},   {26, 8, 0},
    {6, 7, 5},   {7, 7, 3},   {8, 7, 4},   {9, 4, 0},   {10, 48, 0}, {11, 48, 0}, {27, 48, 0}, {29, 48, 0},
    {12, 41, 0}, {13, 42, 0}, {14, 43, 0}, {15, 9, 0},  {16, 16, 0}, {17, 15, 0}, {18, 13, 0}, {19, 19, 0},
    {20, 18, 0}, {21, 46, 0}, {22, 32, 0}, {23, 1, 0},  {28, 50, 0}, {30, 12, 0}, {31, 5, 0},  {32, 29, 0},
    {33, 10, 0}, {34, 11, 0}, {36, 44, 0}, {37, 45, 0},
};

// A position of 0 or more replaces the table's own, and -1 keeps it. With kParamTable, status 12
// and position -1 give code 6 at position 3, while status 12 and position 4 give code 6 at
// position 4.
ZmProofSplUT::Failure mapStatus(const Mapping* table, std::size_t count, uint16_t status, int position) {
    ZmProofSplUT::Failure failure{spellerr::kOther, 0};
    for (std::size_t i = 0; i < count; ++i) {
        if (table[i].status == status) {
            failure = {table[i].code, table[i].position};
            break;
        }
    }
    if (position >= 0) failure.position = static_cast<uint32_t>(position);
    return failure;
}

// The buffer is zeroed first and at most kSplPathBuffer - 1 bytes are copied, so the text stays
// terminated. A longer path is cut without notice, which is why setDicPath checks the length
// beforehand.
void copyPath(char* buffer, const std::string& ansi) {
    std::memset(buffer, 0, kSplPathBuffer);
    std::memcpy(buffer, ansi.data(), std::min(ansi.size(), kSplPathBuffer - 1));
}

// A probe of one file in one slot, on a block of its own: the engine's check of the file as that slot's kind
// (userSlot: the slot whose protected flag and write access count). The block's status, 0 when it passed.
uint16_t probeFile(unsigned slot, const std::string& ansi, uint16_t userSlot) {
    SplParam block;
    char paths[kSplSlots][kSplPathBuffer] = {};
    // Every slot gets an empty path of its own, so the one filled below is the only file this
    // block names.
    for (std::size_t i = 0; i < kSplSlots; ++i) block.paths[i] = paths[i];
    block.userSlot = userSlot;
    copyPath(paths[slot], ansi);
    if (SplCheckInit(&block) != 0) return block.status;
    const int checked = SplCheckDicFile(&block, slot);
    // A refusal without a status is turned into 32, since 0 would read as a pass to the callers.
    // The status is taken before SplCheckTerm ends the block.
    const uint16_t status = checked == 0 ? 0 : block.status ? block.status : 32;
    SplCheckTerm(&block);
    return status;
}

}  // namespace

// Representability is tested before converting, so a character outside CP932 is refused instead of
// being replaced. On refusal ansi keeps its old content.
bool ansiPath(const std::u16string& path, std::string& ansi) {
    if (!ferro::platform::isCp932Representable(path)) return false;
    ansi = ferro::platform::toCp932(path);
    return true;
}

// The path is converted and converted back, and it counts as usable when both forms agree. Unlike
// ansiPath, this writes the output even when the answer is false.
bool narrowPath(const std::u16string& path, std::string& narrow) {
    narrow = ferro::platform::toNarrowPath(path);
    return ferro::platform::fromNarrowPath(narrow) == path;
}

// An empty path means no file, so two empty paths are not the same file.
bool sameFileAs(const std::u16string& a, const std::u16string& b) {
    if (a.empty() || b.empty()) return false;
    return findSamePathPair(std::vector<std::u16string>{a, b}, nullptr, nullptr);
}

bool ZmProofSplUTStatusCallBack::notifyStatus(uint16_t, uint16_t) { return true; }

bool isSpellDicID(const std::u16string& id) { return dictionaryOf(id) != nullptr; }

// Both engine blocks hold pointers into this object's own buffers, so a plain copy of the object
// would still work on the buffers of the first. Operations write a buffer and then call the
// engine, which sees the text through the block.
ZmProofSplUT::ZmProofSplUT() {
    param_.useMask = kSplDefaultUseMask;
    param_.userSlot = 0;
    // Slots this utility does not use share one path buffer; the three it serves are pointed at
    // their own buffers just below.
    for (std::size_t slot = 0; slot < kSplSlots; ++slot) param_.paths[slot] = noPath_;
    param_.paths[0] = slotPaths_[0];
    param_.paths[6] = slotPaths_[1];
    param_.paths[7] = slotPaths_[2];
    param_.word = word_;
    param_.learntWord = learnt_;
    param_.replacementWord = replacement_;
    param_.candidates = candidates_;
    param_.newDictionaryPath = newPath_;
    param_.newDictionaryTitle = newTitle_;
    param_.options = options_;
    // The job block shares the user dictionary's buffer with slot 0 of the parameter block, so one
    // refreshPaths call serves both.
    job_.dictionaryPath = slotPaths_[0];
    job_.sourcePath = sourcePath_;
    job_.logPath = logPath_;
    job_.word = jobWord_;
    job_.mode = 1;
    job_.stage = 1;
}

ZmProofSplUT::~ZmProofSplUT() {
    SplAbandonJob(&job_);
    SplCheckTerm(&param_);
}

// The first failure is kept and later ones do not replace it, so clean-up code may report its own
// errors without hiding the cause. The result is false so that callers can return it directly.
bool ZmProofSplUT::fail(uint32_t code, uint32_t position) {
    if (code_ == 0) {
        code_ = code;
        position_ = position;
    }
    return false;
}

bool ZmProofSplUT::failParam(uint16_t status, int position) {
    return fail(mapStatus(kParamTable, std::size(kParamTable), status, position));
}

bool ZmProofSplUT::failJob(uint16_t status, int position) {
    return fail(mapStatus(kJobTable, std::size(kJobTable), status, position));
}

// Null means no path is held for the identifier. The pointer leads into paths_, so it must not be
// kept across a call that adds or removes a path.
const std::u16string* ZmProofSplUT::pathOf(const std::u16string& id) const {
    for (const auto& [identifier, path] : paths_)
        if (identifier == id) return &path;
    return nullptr;
}

// Setting a path changes paths_ and not the engine's buffers, so an operation has to call this
// before it opens a dictionary. Identifiers without a path are not visited, and their buffers must
// be cleared where the path is removed. The lookup relies on paths_ holding known identifiers,
// which setDicPath and restoreDicPath check before they add one.
void ZmProofSplUT::refreshPaths() {
    for (const auto& [identifier, path] : paths_)
        copyPath(slotPaths_[dictionaryOf(identifier)->buffer], ferro::platform::toNarrowPath(path));
}

bool ZmProofSplUT::convertWord(const std::u16string& word, std::string& ansi) {
    if (!ansiPath(word, ansi)) return fail(spellerr::kBadCharacter, 0);
    // The limit counts CP932 bytes, not characters: ten kanji take 20 bytes.
    if (ansi.size() > spellerr::kWordBytes) return fail(spellerr::kWordTooLong, 0);
    return true;
}

// Copies the terminator too and does not check the size, so the text must have passed convertWord
// first.
void ZmProofSplUT::loadWord(char* buffer, const std::string& ansi) { std::memcpy(buffer, ansi.c_str(), ansi.size() + 1); }

// An empty Failure means the file may be used with this keyword. The steps run from cheap to
// costly: a file without the protection mark passes, then one whose signature bytes are all zero,
// and after that the signature is computed and compared.
ZmProofSplUT::Failure ZmProofSplUT::checkProtection(const std::u16string& path, const std::u16string& keyword,
                                                    uint32_t position) const {
    if (path.empty()) return {spellerr::kBadFileName, spellerr::kAtUser};
    char identifier[8] = {};
    // The mark is eight bytes at offset 8. A file too short to hold them counts as unprotected.
    if (readFileBytesAt(path, identifier, 8, sizeof identifier) != sizeof identifier ||
        std::memcmp(identifier, "ZMENG2U\x7F", sizeof identifier) != 0)
        return {};
    // A protected dictionary not signed yet (the engine wrote zeros there when it made the file) takes any
    // keyword, and is signed with the first change.
    unsigned char stored[kSignatureBytes] = {};
    if (readFileBytesAt(path, stored, kSignatureOffset, sizeof stored) == sizeof stored &&
        std::all_of(std::begin(stored), std::end(stored), [](unsigned char b) { return b == 0; }))
        return {};
    // Verification leaves its status in the layout, so it works on a copy and the member stays
    // unchanged.
    SignatureLayout layout = signature_;
    if (verifyFileSignature(layout, path, keyword)) return {};
    const uint32_t code = layout.status == kSignatureCannotCompute ? spellerr::kSignatureUnreadable
                          : layout.status == kSignatureDiffers     ? spellerr::kWrongKeyword
                                                                   : spellerr::kOther;
    return {code, position};
}

// With no user dictionary set, the empty path makes checkProtection answer kBadFileName, so
// operations on the user dictionary are refused here.
ZmProofSplUT::Failure ZmProofSplUT::checkUserProtection() const {
    const std::u16string* user = pathOf(kSpellUserId);
    return checkProtection(user ? *user : std::u16string(), keyword_, spellerr::kAtUser);
}

// Renews the signature after a change to the user dictionary, since the old one may no longer
// match the content. Without a keyword there is nothing to sign with, and the file is left as it
// is.
ZmProofSplUT::Failure ZmProofSplUT::resign() {
    const std::u16string* user = pathOf(kSpellUserId);
    if (!user || user->empty()) return {spellerr::kBadFileName, spellerr::kAtUser};
    if (keyword_.empty()) return {};
    // Only a protected dictionary carries a keyword's signature: one on an unprotected dictionary would make the
    // proofreading engine refuse it as protected.
    char identifier[8] = {};
    if (readFileBytesAt(*user, identifier, 8, sizeof identifier) != sizeof identifier ||
        std::memcmp(identifier, "ZMENG2U\x7F", sizeof identifier) != 0)
        return {};
    SignatureLayout layout = signature_;
    if (writeFileSignature(layout, *user, keyword_)) return {};
    return {signatureWriteCode(layout.status), spellerr::kAtUser};
}

// ---- locks ----

bool ZmProofSplUT::lockForChange(const std::u16string& path, ferro::platform::FileLock& lock, uint32_t position) {
    // An empty path names no file to lock; the protection check that follows in the callers
    // refuses it.
    if (path.empty()) return true;
    const std::filesystem::path name(ferro::platform::toUtf8(path));
    const int code = lock.lock(name, lockWaitMs_);
    if (code == 0) return true;
    // EWOULDBLOCK means that another holder still had the lock when the wait of lockWaitMs_ ended.
    // Other errors stop the change when lockFileProblemText can describe a problem with the lock
    // file; with no such text the method answers true.
    if (code == EWOULDBLOCK) return fail(spellerr::kSharing, position);
    const std::string problem = ferro::platform::lockFileProblemText(name, "the spelling user dictionary's lock file");
    if (problem.empty()) return true;
    // The detail is stored under the same condition as the code in fail, so the two describe the
    // same failure.
    if (code_ == 0) detail_ = ferro::platform::fromUtf8(problem);
    return fail(spellerr::kReadWrite, position);
}

bool ZmProofSplUT::lockUserForChange(ferro::platform::FileLock& lock) {
    const std::u16string* user = pathOf(kSpellUserId);
    return !user || lockForChange(*user, lock, spellerr::kAtUser);
}

bool ZmProofSplUT::waitForChangesOf(const std::u16string& path, uint32_t position) {
    const std::filesystem::path name(ferro::platform::toUtf8(path));
    // The call is lstat, so a symbolic link standing at the lock file's name counts as present
    // even if its target is missing.
    struct stat st {};
    // Every change holds the lock on its companion file, which it makes: without one, no change is under way.
    if (::lstat(ferro::platform::lockFileOf(name).c_str(), &st) != 0) return true;
    // A source is only read: a lock that cannot be had for another reason than a holder is passed over.
    ferro::platform::FileLock lock;
    // The lock is local to this method and is not handed to the caller: it waits for a change
    // under way to finish, but does not hold off one that starts later.
    if (lock.lock(name, lockWaitMs_) != EWOULDBLOCK) return true;
    return fail(spellerr::kSharing, position);
}

// ---- paths ----

bool ZmProofSplUT::setDicPath(const std::u16string& id, const std::u16string& path, const std::u16string& keyword) {
    // The checks come before paths_ is touched, so a refused call keeps the old path. The keyword
    // is different: for the user dictionary it is replaced as soon as its length passes, because
    // the protection check below needs it. restoreDicPath can put both back.
    reset();
    const Dictionary* dictionary = dictionaryOf(id);
    if (!dictionary) return fail(spellerr::kBadId, 0);
    const bool user = dictionary->slot == 0;
    if (user) {
        if (keyword.size() > spellerr::kKeywordUnits) return fail(spellerr::kKeywordTooLong, 0);
        keyword_ = keyword;
    }
    if (path.empty()) return fail(spellerr::kBadArgument, 0);
    std::string ansi;
    if (!narrowPath(path, ansi)) return fail(spellerr::kBadFileName, spellerr::kAtNamedDictionary);
    if (ansi.size() > spellerr::kSlotPathBytes) return fail(spellerr::kPathTooLong, spellerr::kAtNamedDictionary);
    // The file itself is tried before it is recorded, so a missing or unsuitable dictionary is
    // reported here and not at the first operation.
    if (const uint16_t status = probeFile(dictionary->slot, ansi, 0)) return failParam(status);
    if (user) {
        if (const Failure failure = checkProtection(path, keyword_, spellerr::kAtUser)) return fail(failure);
    }
    // One file may not serve two dictionaries, and the comparison is of the path text. The
    // identifier's own entry is left out, so setting the same path again is accepted.
    for (const auto& [identifier, other] : paths_)
        if (identifier != id && other == path) return fail(spellerr::kPathInUse, 0);
    for (auto& [identifier, held] : paths_) {
        if (identifier == id) {
            held = path;
            return true;
        }
    }
    paths_.emplace_back(id, path);
    return true;
}

// A known identifier without a path is no error: the answer is true with an empty path.
bool ZmProofSplUT::getDicPath(const std::u16string& id, std::u16string& path) {
    reset();
    path.clear();
    if (!dictionaryOf(id)) return fail(spellerr::kBadId, 0);
    if (const std::u16string* held = pathOf(id)) path = *held;
    return true;
}

// The buffers are cleared along with the list, because refreshPaths would leave an old path
// standing in a slot that has no entry. The keyword is kept.
bool ZmProofSplUT::clearDicPath() {
    paths_.clear();
    for (auto& buffer : slotPaths_) std::memset(buffer, 0, sizeof buffer);
    return true;
}

// Puts back an earlier state without probing the file or checking its protection. An empty path
// stands for a dictionary that had none, so its entry is removed.
void ZmProofSplUT::restoreDicPath(const std::u16string& id, const std::u16string& path,
                                  const std::u16string& keyword) {
    const Dictionary* dictionary = dictionaryOf(id);
    if (!dictionary) return;
    keyword_ = keyword;
    if (path.empty()) {
        std::erase_if(paths_, [&](const auto& pair) { return pair.first == id; });
        std::memset(slotPaths_[dictionary->buffer], 0, kSplPathBuffer);
        return;
    }
    for (auto& [identifier, held] : paths_) {
        if (identifier == id) {
            held = path;
            return;
        }
    }
    paths_.emplace_back(id, path);
}

// ---- questions about files ----

bool ZmProofSplUT::getDicInfo(const std::u16string& path, std::u16string& title) {
    reset();
    title.clear();
    // Probed as the English word, the Japanese name and the user dictionary in turn; the first that passes.
    Failure last;
    bool passed = false;
    // Each round overwrites the failure of the one before, so when no kind fits, the caller gets
    // the code from the user dictionary, which is probed last.
    for (const Dictionary& d : kDictionaries) {
        std::string ansi;
        if (path.empty())
            last = {spellerr::kBadArgument, 0};
        else if (!narrowPath(path, ansi))
            last = {spellerr::kBadFileName, 0};
        else if (ansi.size() > spellerr::kSlotPathBytes)
            last = {spellerr::kPathTooLong, 0};
        else if (const uint16_t status = probeFile(d.slot, ansi, kSplNoUserSlot))
            last = mapStatus(kParamTable, std::size(kParamTable), status, -1);
        else
            passed = true;
        if (passed) break;
    }
    if (!passed) return fail(last.code, 0);
    char buffer[64] = {};
    bool opened = false;
    // The title is read from offset 64, at most 64 bytes. A shorter read is accepted as long as it
    // gives at least one byte.
    const std::size_t read = readFileBytesAt(path, buffer, 64, sizeof buffer, &opened);
    if (!opened || read == 0) return fail(spellerr::kTitleUnreadable, 0);
    // A title may fill the field without a terminator, so its length is bounded by the bytes
    // actually read.
    title = ferro::platform::fromCp932(std::string(buffer, strnlen(buffer, read)));
    return true;
}

// Checks the path first and then lets the word-list reader judge the content. Both outputs are
// reset at the start but may be filled even when the answer is false: a readable file of another
// type still reports its type and encoding.
bool ZmProofSplUT::getWordFileInfo(const std::u16string& path, bool& isUnicode, uint16_t& fileType) {
    reset();
    isUnicode = false;
    fileType = 0;
    constexpr uint32_t kEmptyPath = 101, kTooLong = 103, kNoFile = 165, kNotSpellList = 203;
    if (path.empty()) return fail(kEmptyPath, 0);
    std::string ansi;
    if (!narrowPath(path, ansi)) return fail(kEmptyPath, 0);
    if (ansi.size() > 256) return fail(kTooLong, 0);
    if (!ferro::platform::fileExists(ferro::platform::toUtf8(path))) return fail(kNoFile, 0);
    userdic::ZmProofDicUTFileTesmoV2Reader reader;
    const bool opened = reader.open(path, true);
    // The reader's answers are collected before it is closed, and they are asked for even when
    // opening failed, to learn why.
    isUnicode = reader.isUnicode();
    const uint32_t readerError = reader.getLastError();
    const uint16_t type = reader.getFileType();
    reader.close();
    // If the reader gives no reason of its own, the file is reported as not being a spelling list.
    if (!opened) return fail(readerError ? readerError : kNotSpellList, 0);
    fileType = type;
    if (type != userdic::kSpellingWordList) return fail(kNotSpellList, 0);
    return true;
}

// ---- the user dictionary's word lists ----

template <class Action>
bool ZmProofSplUT::listFrame(Action action, bool changes) {
    // The common course of the word-list operations: lock if something changes, check the keyword,
    // open the dictionary, run the action, close, sign again, end the block. The lock is declared
    // first, so it is destroyed last and covers the signing too. A read takes no lock and does not
    // sign, but still needs the right keyword.
    ferro::platform::FileLock lock;
    if (changes && !lockUserForChange(lock)) return false;
    // The answer is kept and reported after the dictionary has opened, so an error in opening it
    // takes precedence over a wrong keyword.
    const Failure guard = checkUserProtection();
    if (SplCheckInit(&param_) != 0) return failParam(param_.status);
    if (SplOpenDic(2, &param_) != 0) {
        failParam(param_.status);
        SplCheckTerm(&param_);
        return false;
    }
    // The exit for failures after a successful open. The cause is recorded before it is called, so
    // the result of closing is not looked at.
    auto close = [&] {
        SplCloseDic(&param_);
        SplCheckTerm(&param_);
        return false;
    };
    if (guard) {
        fail(guard);
        return close();
    }
    if (!action()) {
        failParam(param_.status);
        return close();
    }
    if (SplCloseDic(&param_) != 0) {
        failParam(param_.status);
        // The file may have changed although closing failed, so signing is still tried. Its result
        // is dropped because the closing error is already recorded.
        if (changes) resign();
        SplCheckTerm(&param_);
        return false;
    }
    if (changes) {
        if (const Failure failure = resign()) {
            fail(failure);
            SplCheckTerm(&param_);
            return false;
        }
    }
    SplCheckTerm(&param_);
    return true;
}

// Adding and deleting differ in the engine function alone, which is passed in as entry. The word
// is converted before the frame starts, so one that cannot be stored is refused before a lock is
// taken or a file opened.
bool ZmProofSplUT::ignoreListAction(const std::u16string& word, int (*entry)(SplParam*)) {
    reset();
    refreshPaths();
    std::string ansi;
    if (!convertWord(word, ansi)) return false;
    return listFrame(
        [&] {
            loadWord(word_, ansi);
            return entry(&param_) == 0;
        },
        true);
}

bool ZmProofSplUT::appendIgnoreWord(const std::u16string& word) { return ignoreListAction(word, SplAppendIgnoreWord); }
bool ZmProofSplUT::deleteIgnoreWord(const std::u16string& word) { return ignoreListAction(word, SplDeleteIgnoreWord); }

// List 0 the ignore list, 1 the learnt replacements.
bool ZmProofSplUT::clearList(int list) {
    reset();
    refreshPaths();
    return listFrame(
        [&] {
            SplClearWordList(&param_, list);
            return true;
        },
        true);
}

bool ZmProofSplUT::clearIgnoreWords() { return clearList(0); }
bool ZmProofSplUT::clearReplaces() { return clearList(1); }

bool ZmProofSplUT::appendReplace(const std::u16string& source, const std::u16string& target) {
    reset();
    refreshPaths();
    // Two limits apply to a pair: first the length in UTF-16 units, then the CP932 byte length in
    // convertWord. Both words must pass before the dictionary is opened.
    if (source.empty() || target.empty()) return fail(spellerr::kBadArgument, 0);
    if (source.size() > spellerr::kPairUnits || target.size() > spellerr::kPairUnits)
        return fail(spellerr::kWordTooLong, 0);
    std::string from, to;
    if (!convertWord(source, from) || !convertWord(target, to)) return false;
    // A pair the engine cannot store (a list that is full, a word it refuses) is reported: its refusal would
    // otherwise pass for a learnt pair.
    return listFrame(
        [&] {
            loadWord(word_, from);
            loadWord(replacement_, to);
            return SplAppendReplace(&param_, 1) == 0;
        },
        true);
}

bool ZmProofSplUT::getIgnoreWords(std::vector<std::u16string>& words) {
    reset();
    refreshPaths();
    words.clear();
    // Words are gathered apart and moved over at the end, so a failure leaves the caller with an
    // empty list and not part of one.
    std::vector<std::u16string> found;
    if (!listFrame([&] { return SplGetIgnoreWords(&param_, found) == 0; }, false)) return false;
    words = std::move(found);
    return true;
}

// ---- the user dictionary's words ----

bool ZmProofSplUT::editWord(uint16_t kind, const std::u16string& word, bool append) {
    // Adds or deletes one word through two engine blocks: param_ has the system dictionaries open
    // while job_ edits the user dictionary. Once both are opened, later steps record a failure and
    // carry on, since the job must be closed and the file signed again in either case. The lock is
    // held to the end, so the second pass for a deleted word is covered too.
    reset();
    refreshPaths();
    job_.mode = kind;
    std::string ansi;
    if (!convertWord(word, ansi)) return false;
    loadWord(jobWord_, ansi);
    ferro::platform::FileLock lock;
    if (!lockUserForChange(lock)) return false;
    const Failure guard = checkUserProtection();
    if (SplOpenSystemDic(&param_) != 0) return failParam(param_.status);
    if (SplEditDicOpen(&job_) != 0) {
        failJob(job_.status, spellerr::kAtUser);
        // Opening the job failed, but the system dictionaries are already open and have to be
        // ended here.
        SplCheckEnd(&param_);
        return false;
    }
    if (guard) {
        fail(guard);
        SplEditDicClose(&job_);
        SplCheckEnd(&param_);
        return false;
    }
    const int edited = append ? SplEditDicAppendWord(&job_, &param_) : SplEditDicDeleteWord(&job_, &param_);
    // No return here: closing, signing and ending must still follow, and the first error is the
    // one that is kept.
    if (edited != 0) failJob(job_.status);
    // The change is written when the job closes.
    if (SplEditDicClose(&job_) != 0) failJob(job_.status);
    // Signing comes after the job has closed, because the signature must cover the file as finally
    // written.
    fail(resign());
    if (SplCheckEnd(&param_) == -1) failParam(param_.status);
    // A deleted word leaves the ignore list, and no learnt replacement leads to it any more.
    if (!append && code_ == 0) {
        // The parameter block is opened again, this time on the user dictionary, whose lists it
        // can change now that the job has let go of the file. A failed open is ended with
        // SplCheckTerm, a successful one with SplCheckEnd.
        if (SplOpenUserDic(&param_) != 0) {
            failParam(param_.status);
            SplCheckTerm(&param_);
            return false;
        }
        // The word was loaded into the job's buffer before; this call reads the parameter block's
        // own.
        loadWord(word_, ansi);
        // A negative answer alone is a failure, so a word that stood in neither list does not have
        // to be treated as an error.
        if (SplForgetWord(-1, &param_) < 0) {
            failParam(param_.status);
            SplCheckEnd(&param_);
            return false;
        }
        if (SplCheckEnd(&param_) != 0) failParam(param_.status);
    }
    // Several steps above record an error without returning, so the stored code decides the
    // outcome.
    return code_ == 0;
}

bool ZmProofSplUT::appendWord(uint16_t kind, const std::u16string& word) { return editWord(kind, word, true); }
bool ZmProofSplUT::deleteWord(uint16_t kind, const std::u16string& word) { return editWord(kind, word, false); }

// Reads the words of one kind with a seek followed by repeated steps, without taking the lock. As
// in listFrame, a wrong keyword is reported after the open, and the caller's list is filled once
// the whole walk has succeeded.
bool ZmProofSplUT::getWords(uint16_t kind, std::vector<std::u16string>& words) {
    reset();
    refreshPaths();
    words.clear();
    job_.stage = 1;
    job_.mode = kind;
    jobWord_[0] = '\0';
    const Failure guard = checkUserProtection();
    if (SplGetWordOpen(&job_) != 0) return failJob(job_.status, spellerr::kAtUser);
    auto close = [&] {
        SplGetWordClose(&job_);
        return false;
    };
    if (guard) {
        fail(guard);
        return close();
    }
    const int seek = SplGetWordSeek(&job_);
    if (seek == -1) {
        failJob(job_.status);
        return close();
    }
    std::vector<std::u16string> found;
    // A seek result of 2 means there is nothing to read, so the loop is skipped and the answer is
    // true with an empty list.
    if (seek != 2) {
        for (;;) {
            const int step = SplGetWordNext(&job_);
            if (step == -1) {
                failJob(job_.status);
                return close();
            }
            if (step == 2) break;
            // Step 0 has put a word into jobWord_, which is copied out before the next step can
            // overwrite it. Results other than -1, 0 and 2 add nothing and the walk goes on.
            if (step == 0) found.push_back(ferro::platform::fromCp932(std::string(jobWord_, strnlen(jobWord_, 130))));
        }
    }
    SplGetWordClose(&job_);
    words = std::move(found);
    return true;
}

}  // namespace zmprf::com
