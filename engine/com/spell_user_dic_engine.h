// The spelling-dictionary utility's engine: which files serve as the English word, Japanese name and spelling
// user dictionaries, the keyword of a protected user dictionary, and every maintenance operation on the user
// dictionary over the spell engine (engine/spell): words, ignore words, learnt replacements, listings, creation,
// imports, reorganisation and questions about files.
//
// Every operation but getLastError and clearDicPath starts with error 0 and returns false with an error code
// and a position (what the error concerns: 3 English word dictionary, 4 Japanese name dictionary, 5 user
// dictionary, 6 the dictionary file named in the call, 7 the word-list file, 10 the log file, 0 nothing in
// particular). Only the first error of an operation counts; its clean-up steps still run. The codes are those of
// the spelling group of the message table; the engine's statuses are turned into them by two tables (the
// parameter block's and the job block's). The texts handed to the engine live in buffers the utility owns.
//
// A user dictionary created with a keyword is protected: its identifier ends in 0x7F and it carries the
// keyword's data-file signature. Every operation on it first proves the stored keyword against the signature
// (58 when it does not fit) and every change signs it again.
//
// A change of the user dictionary (and the making of a dictionary over a file that is there) holds the
// dictionary's lock (".<name>.lock" beside its name, as the proofreading user dictionary's changes hold theirs)
// from before the file is read to after it was written and signed: changes of other processes take turns and
// none is lost; one holder that keeps the lock for the whole wait answers 5 (sharing violation). An import waits
// for a change of its source dictionary under way before it starts. Readings never wait: the engine reads one
// whole version of a file. A lock that cannot be made (a folder that cannot be written) leaves the change to the
// engine, which refuses what it cannot write with its own code.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/file_signature.h"
#include "engine/spell/spell_engine.h"
#include "engine/spell/spell_jobs.h"
#include "platform/fs.h"

namespace zmprf::com {

// The listener of the long operations: status 0 started, 1 working (progress in percent), 2 finished (100),
// 3 stopped by the listener, 4 failed. False asks the operation to stop after the current step.
class ZmProofSplUTStatusCallBack {
public:
    virtual ~ZmProofSplUTStatusCallBack() = default;
    virtual bool notifyStatus(uint16_t status, uint16_t progress);
};

// "スペルチェック英単語辞書", "スペルチェック日本語名称辞書" or "スペルチェックユーザー辞書".
bool isSpellDicID(const std::u16string& id);

class ZmProofSplUT {
public:
    // Word kinds of the user dictionary: registered words, and system words made invalid.
    static constexpr uint16_t kRegisteredWords = 2;
    static constexpr uint16_t kInvalidWords = 4;

    ZmProofSplUT();
    ~ZmProofSplUT();
    ZmProofSplUT(const ZmProofSplUT&) = delete;
    ZmProofSplUT& operator=(const ZmProofSplUT&) = delete;

    // Paths. setDicPath checks the file (a spelling dictionary of the identifier's kind; for the user
    // dictionary also the keyword, which it stores first). restoreDicPath puts back a path (an empty one removes
    // the identifier's) and the keyword as they were, without checks and without touching the error.
    bool setDicPath(const std::u16string& id, const std::u16string& path, const std::u16string& keyword);
    bool getDicPath(const std::u16string& id, std::u16string& path);
    bool clearDicPath();
    void restoreDicPath(const std::u16string& id, const std::u16string& path, const std::u16string& keyword);
    const std::u16string& keyword() const { return keyword_; }

    // Questions about files: a spelling dictionary's title (any of the three kinds), a word-list file's encoding
    // and type (a spelling list, type 100; anything else fails with 203).
    bool getDicInfo(const std::u16string& path, std::u16string& title);
    bool getWordFileInfo(const std::u16string& path, bool& isUnicode, uint16_t& fileType);

    // The user dictionary's words (kind 2 or 4) and word lists.
    bool appendWord(uint16_t kind, const std::u16string& word);
    bool deleteWord(uint16_t kind, const std::u16string& word);
    bool getWords(uint16_t kind, std::vector<std::u16string>& words);
    bool appendIgnoreWord(const std::u16string& word);
    bool deleteIgnoreWord(const std::u16string& word);
    bool clearIgnoreWords();
    bool getIgnoreWords(std::vector<std::u16string>& words);
    bool appendReplace(const std::u16string& source, const std::u16string& target);
    bool clearReplaces();

    // A new user dictionary (not set as the user dictionary), protected when the keyword is not empty.
    bool createDic(const std::u16string& path, const std::u16string& title, const std::u16string& keyword);
    // The long operations (spell_user_dic_jobs.cpp). Log mode 0 writes a new log, 1 appends to it; an empty log
    // path writes none. A stop asked for by the listener is a success. The counts are those reached.
    bool importText(const std::u16string& file, const std::u16string& log, uint16_t logMode,
                    ZmProofSplUTStatusCallBack* listener, uint32_t& taken, uint32_t& refused);
    bool importDic(const std::u16string& dictionary, const std::u16string& keyword, const std::u16string& log,
                   uint16_t logMode, ZmProofSplUTStatusCallBack* listener, uint32_t& taken, uint32_t& refused);
    bool optimizeDic(ZmProofSplUTStatusCallBack* listener);

    // (code, position) of the last failed operation; (0, 0) after a successful one.
    std::pair<uint32_t, uint32_t> getLastError() const { return {code_, position_}; }
    // What the last failure's code alone does not say (the file it concerns and what stands there); empty for
    // most failures.
    const std::u16string& getLastErrorDetail() const { return detail_; }
    // How long a change waits for its dictionary's lock (10 seconds unless set).
    void setLockWait(uint32_t milliseconds) { lockWaitMs_ = milliseconds; }

    // What a protection check or a signing found: 0 when fine.
    struct Failure {
        uint32_t code = 0, position = 0;
        explicit operator bool() const { return code != 0; }
    };

private:
    void reset() {
        code_ = position_ = 0;
        detail_.clear();
    }
    // Records a failure unless an earlier one of the operation was; false.
    bool fail(uint32_t code, uint32_t position);
    bool fail(const Failure& failure) { return failure ? fail(failure.code, failure.position) : false; }
    // An engine status of the parameter block / the job block, by its table; a position other than -1 replaces
    // the table's.
    bool failParam(uint16_t status, int position = -1);
    bool failJob(uint16_t status, int position = -1);

    const std::u16string* pathOf(const std::u16string& id) const;
    // Fills the slot buffers of the identifiers that have a path.
    void refreshPaths();
    // The word in the ANSI code page: false with 41 when longer than 129 bytes, 42 when a character has no form
    // there. loadWord copies it into a word buffer (after the engine's state is made: making it empties them).
    bool convertWord(const std::u16string& word, std::string& ansi);
    static void loadWord(char* buffer, const std::string& ansi);
    // The keyword proves a protected dictionary's signature.
    Failure checkProtection(const std::u16string& path, const std::u16string& keyword, uint32_t position) const;
    Failure checkUserProtection() const;
    // Signs the protected user dictionary again with the stored keyword.
    Failure resign();
    // Holds the lock of the dictionary at `path` for a change of it: false with 5 at `position` when one holder
    // keeps it for the whole wait; false with 48 and a detail naming it when something else stands at the lock
    // file's name (a link, a FIFO, a folder: no change is made without the lock); a lock that cannot be made for
    // another reason (a folder that cannot be written) is passed over.
    bool lockForChange(const std::u16string& path, ferro::platform::FileLock& lock, uint32_t position);
    bool lockUserForChange(ferro::platform::FileLock& lock);
    // Waits until no change of a dictionary read as an import's source is under way (when a change made its lock
    // file); false with 5 at `position` when one holder keeps it for the whole wait.
    bool waitForChangesOf(const std::u16string& path, uint32_t position);
    // One action on the user dictionary's word lists, between opening the user dictionary alone and closing it.
    template <class Action>
    bool listFrame(Action action, bool changes);
    bool ignoreListAction(const std::u16string& word, int (*entry)(zmprf::spell::SplParam*));
    bool clearList(int list);
    bool editWord(uint16_t kind, const std::u16string& word, bool append);
    bool runImport(bool dictionary, const std::u16string& source, const std::u16string& keyword,
                   const std::u16string& log, uint16_t logMode, ZmProofSplUTStatusCallBack* listener,
                   uint32_t& taken, uint32_t& refused);
    void finish(ZmProofSplUTStatusCallBack* listener) const;

    SignatureLayout signature_ = kSpellDictionarySignatureLayout;
    std::u16string keyword_;
    uint32_t code_ = 0;
    uint32_t position_ = 0;
    std::u16string detail_;
    std::vector<std::pair<std::u16string, std::u16string>> paths_;  // (identifier, path), in the order set

    // The parameter block and its buffers: slots 0, 6 and 7 have their own, the others share an empty one.
    zmprf::spell::SplParam param_;
    uint16_t options_[zmprf::spell::kSplOptionCount] = {};
    char noPath_[1] = {};
    char slotPaths_[3][zmprf::spell::kSplPathBuffer] = {};  // user, English words, Japanese names
    char word_[zmprf::spell::kSplWordBuffer] = {};
    char learnt_[zmprf::spell::kSplWordBuffer] = {};
    char replacement_[zmprf::spell::kSplWordBuffer] = {};
    char candidates_[zmprf::spell::kSplCandidateBuffer] = {};
    char newPath_[zmprf::spell::kSplPathBuffer] = {};
    char newTitle_[61] = {};
    // The job block over the user dictionary (its path is the user slot's buffer) and its buffers.
    zmprf::spell::SplDicParam job_;
    char sourcePath_[zmprf::spell::kSplPathBuffer] = {};
    char logPath_[zmprf::spell::kSplPathBuffer] = {};
    char jobWord_[zmprf::spell::kSplWordBuffer] = {};

    bool cancelled_ = false;
    uint32_t lockWaitMs_ = 10000;
};

}  // namespace zmprf::com
