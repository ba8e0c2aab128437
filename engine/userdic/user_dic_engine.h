// The user-dictionary engine: maintains proofreading user dictionaries through the analyser's editing calls
// (outside/morvane), one analyser object per engine. It attaches and checks dictionaries, creates and
// reorganises them, keeps their password field, turns word records into analyser entries with additional
// information and back, lists words and ignore keys and stores and removes ignore keys. Failures are reported as
// false with an error code and an error position (getLastError); nothing throws out of the engine.
//
// One request runs: initMorph, attachDic (user dictionary first), beginEdit, the work, endEdit, termEdit
// (runRequest does exactly that). A request that changes the user dictionary holds the dictionary's lock file
// (".<name>.lock" beside it) from before it reads the file to after it wrote it, so writers in other processes
// take turns and none loses another's change; a lock that one holder keeps for kLockWaitMs answers kBusy (the
// wait starts anew at every turn another process takes, so a long queue is no failure). Making a dictionary over
// one that is there holds the same lock (createUserDic), and an import waits for a change of its source under way
// (holdWhileRead); other readings never wait: they read one whole version of the file. Edits are
// made on the analyser's copy of the dictionary and written whole at endEdit together with the password field
// (one atomic replacement), so a request that fails or is killed before leaves the file as it was.
//
// The password field is a label, not access control: it tells whether the dictionary was last written with a
// password and lets this engine refuse a request made with another one, but anyone who can write the file can
// change the words or the field itself. The password is never stored or logged, only a digest of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/proof_element.h"
#include "engine/userdic/dic_word_record.h"
#include "outside/morvane/morvane.h"
#include "platform/fs.h"

namespace zmprf {

// Status listener of long operations: status 0 started, 1 working, 2 finished, 3 stopped, 4 failed, with the
// overall percentage; false asks the operation to stop.
class ZmProofDicUTStatusCallBack {
public:
    virtual ~ZmProofDicUTStatusCallBack() = default;
    virtual bool notifyStatus(int status, int percentage) = 0;
};

inline constexpr char16_t kSystemDicId[] = u"校正用システム辞書";
inline constexpr char16_t kUserDicId[] = u"校正用ユーザー辞書";
inline constexpr char16_t kVariantDicId[] = u"校正用表記ゆれ辞書";
bool isProofDicID(const std::u16string& id);

// Error codes the engine sets (besides the analyser's, mapped by mapMorphError).
namespace userdic_error {
inline constexpr uint32_t kNotStored = 11;
inline constexpr uint32_t kNoUserDic = 111, kNoSystemDic = 112;
inline constexpr uint32_t kTitleTooLong = 108, kSummaryTooLong = 109, kCopyrightTooLong = 110;
inline constexpr uint32_t kWrongPassword = 115, kNoDigest = 116, kFieldNotWritten = 117;
inline constexpr uint32_t kEntryCount = 118, kDuplicateCandidate = 141;
inline constexpr uint32_t kInitMorph = 145, kInitEdit = 146, kEditStart = 147, kEditEnd = 148, kClearDic = 149,
                          kTermEdit = 150, kAppendDic = 151, kCheckDic = 152;
inline constexpr uint32_t kAddInfoUnreadable = 154, kDeleteWord = 155, kAppendWord = 157, kAppendAddInfo = 158,
                          kIgnoreEntry = 159, kDeleteIgnore = 160, kGcStart = 161, kGcEnd = 162, kCreate = 164,
                          kVersion = 165, kExtension = 166, kAplId = 167, kAplVersion = 168, kIdVersion = 169;
inline constexpr uint32_t kHyokiLong = 170, kYomiLong = 171, kReasonLong = 172, kCommentLong = 173;
inline constexpr uint32_t kEmptyTextKey = 184, kPosName = 185, kPosCode = 186, kCandidatePos = 187;
inline constexpr uint32_t kHyokiEmpty = 221, kReasonRefused = 224, kCommentRefused = 225;
inline constexpr uint32_t kUnexpected = 236;
// Not a failure: an export wrote everything but the entries its code could not hold (their number is the
// error's position).
inline constexpr uint32_t kEntriesLeftOut = 237;
// File errors: read-only, busy (another writer held the dictionary for the whole wait), disk full.
inline constexpr uint32_t kFileAccess = 192, kFileReadOnly = 194, kBusy = 196, kDiskFull = 198;
// The code of a file error's errno value.
uint32_t fileErrorCode(int errnoValue);
}  // namespace userdic_error

// How long a change waits for another process's change of the same dictionary before answering kBusy.
inline constexpr uint32_t kLockWaitMs = 10000;

class ZmProofDicUT {
public:
    ZmProofDicUT();
    ~ZmProofDicUT();
    ZmProofDicUT(const ZmProofDicUT&) = delete;
    ZmProofDicUT& operator=(const ZmProofDicUT&) = delete;

    // --- State ---
    std::pair<uint32_t, uint32_t> getLastError() const { return {errorCode_, errorPosition_}; }
    void setError(uint32_t code, uint32_t position) {
        errorCode_ = code;
        errorPosition_ = position;
    }
    void setErrorPosition(uint32_t position) { errorPosition_ = position; }
    void clearCancel() { cancelled_ = false; }
    bool cancelled() const { return cancelled_; }
    void setProgressMode(uint32_t phase, uint32_t count) {
        phase_ = phase;
        phaseCount_ = count;
    }
    int calcProgress(int own) const;
    // The dictionary paths by identifier (system and user dictionary only) and the user dictionary's password
    // (at most 30 units).
    bool setDicPath(const std::u16string& id, const std::u16string& path);
    std::u16string dicPath(const std::u16string& id) const;
    bool setPassword(const std::u16string& password);
    const std::u16string& password() const { return password_; }

    static uint32_t mapMorphError(int analyserError);
    // The engine's code of an input-method library error number.
    static uint32_t mapNuvikNumber(int number);

    // --- Request frame ---
    bool initMorph();
    bool beginEdit();
    bool endEdit();
    bool termEdit();
    // The whole frame around work over the set paths: the user dictionary attached with its password check
    // (when set), then, when withSystem, the system dictionary (kNoSystemDic at position 1 when it is not set);
    // when changes is true, under the user dictionary's lock and with the password field written with the
    // contents.
    // A batch run by the work of a request that then fails (the dictionary cannot be written, a full disk for
    // one) stored nothing: its counts and its failure report are made to say so before runRequest returns.
    bool runRequest(const std::function<bool()>& work, bool changes, bool withSystem = false);
    // How long a change waits for the dictionary's lock (kLockWaitMs unless set).
    void setLockWait(uint32_t milliseconds) { lockWaitMs_ = milliseconds; }

    // --- Files a request names ---
    // Whether a file that is there may be opened for reading: false with kFileAccess (192) when access is
    // denied. A missing file passes, as anything else does: the checks that follow tell what it is.
    bool checkFileAccess(const std::u16string& path);
    // Holds the lock of a dictionary that an import reads as its source while it is read: a change of it in
    // progress (its lock file is there and held) is waited for as a change waits for another, and one holder
    // that keeps it for the whole wait answers kBusy. No lock file is made beside a file that is only read, and
    // a lock that cannot be had for another reason (a lock file of another user's) is passed over: the import
    // reads one whole version of the file anyway.
    bool holdWhileRead(const std::u16string& path, ferro::platform::FileLock& lock);
    // A new user dictionary of kind "USER" at path, its password field written with password (not the
    // engine's): one request of its own (initMorph ... termEdit). A file that stands at the name is replaced
    // under the name's lock, which every change holds, so that no change of another process is under way while
    // it is replaced (kBusy when one holder keeps the lock for the whole wait). A name where nothing stands is
    // given the new file only while it is still free: the dictionary is made beside it and renamed into place
    // without replacing, so that a process that holds the lock to make a missing dictionary (the checking
    // service storing its first key) may ask for it; a name taken meanwhile is replaced under the lock.
    bool createUserDic(const std::u16string& path, const std::u16string& title, const std::u16string& summary,
                       const std::u16string& copyright, const std::u16string& password);

    // --- Attaching and checking ---
    bool attachDic(const std::u16string& id, const std::u16string& path, const std::u16string& password,
                   bool checkPassword);
    bool appendDic(const std::u16string& path);
    bool checkDic();
    bool checkDicHeader(const std::u16string& path);
    int32_t getDicVersion();
    bool getAplData(std::vector<uint8_t>& out);
    bool checkDicKind(const std::u16string& id, const std::vector<uint8_t>& aplData);
    // Whether the dictionary appended last is of the kind the slot of `id` takes: a user dictionary (version 1)
    // for the user dictionary's, a system dictionary (version 0) for the system dictionary's; else code 166
    // (165 when the version cannot be read).
    bool checkSlotVersion(const std::u16string& id);
    bool getDicComment(const std::u16string& path, std::u16string& comment);

    // --- Creation, reorganisation, protection ---
    // password (when not empty) is written into the new file's field with its first bytes.
    bool createDic(const std::u16string& path, const std::u16string& title, const std::u16string& summary,
                   const std::u16string& copyright, const std::u16string& kind, const std::u16string& password = {});
    bool collectGarbage(const std::u16string& path, ZmProofDicUTStatusCallBack* callback);
    bool verifyProtectKeyword(const std::u16string& path, const std::u16string& password);
    bool updateProtection(const std::u16string& path, const std::u16string& password);
    bool usesPassword(const std::u16string& path);
    bool makeProtectDigest(const std::u16string& path, const std::u16string& password, uint8_t (&digest)[7]);
    // The field of a dictionary whose content check value is contentCheck, for the password (empty: none).
    static bool makeProtectField(uint32_t contentCheck, const std::u16string& password, uint8_t (&field)[8]);
    uint32_t calcDicCrc(const std::u16string& path);

    // --- Words ---
    bool appendWord(DicWordRecord& record);
    bool deleteWord(const DicWordRecord& record);
    bool editWord(const DicWordRecord& source, DicWordRecord& destination);
    bool checkAlternatives(const DicWordRecord& record);
    bool buildKeyWord(const DicWordRecord& record, CMorphWord& key, std::vector<uint16_t>& furtherCodes,
                      bool* analyserName = nullptr);
    bool recordToWord(const DicWordRecord& record, CMorphWord& key, CMorphAddInfo& info,
                      std::vector<uint16_t>& furtherCodes);
    bool wordToRecord(const CMorphWord& word, DicWordRecord& record);
    bool findUserWord(const CMorphWord& key, DicWordRecord* record = nullptr, bool* analyserName = nullptr);
    bool isAcceptableText(const std::u16string& text);

    // --- Enumeration and ignore keys ---
    int32_t getWordCount();
    bool getWords(const std::u16string& start, std::vector<DicWordRecord>& out, ZmProofDicUTStatusCallBack* callback,
                  bool allEntries);
    bool getIgnoreKeys(std::vector<ProofElementKeyImpl>& out, ZmProofDicUTStatusCallBack* callback);
    bool clearIgnoreKeys(ZmProofDicUTStatusCallBack* callback);
    bool readIgnoreKeys(const CMorphWord& entry, std::vector<ProofElementKeyImpl>& out);
    bool ignoreKeyToWord(const ProofElementKeyImpl& key, CMorphWord& word, std::vector<uint8_t>& bytes);
    bool appendIgnoreKey(const ProofElementKeyImpl& key);
    bool deleteIgnoreKey(const ProofElementKeyImpl& key);
    bool findIgnoreKeyEntry(const CMorphWord& key, CMorphWord& entry);

    // --- Word-list files (word_list_batch.cpp) ---
    // Registers every word and ignore key of a word-list file; lines that fail go to the failure report (none
    // when reportPath is empty; reportMode 0 creates it anew, other values append). sourceName names the
    // dictionary the list was made from (empty for the user's own file); fromDictionary 1 says so in the report.
    bool appendWordsFromFile(const std::u16string& dictionaryPath, const std::u16string& sourceName,
                             const std::u16string& filePath, const std::u16string& reportPath, uint16_t reportMode,
                             int32_t& succeeded, int32_t& failed, int32_t& ignoreSucceeded, int32_t& ignoreFailed,
                             ZmProofDicUTStatusCallBack* callback, uint16_t fromDictionary);
    // Removes every word and ignore key the file lists.
    bool deleteWordsFromFile(const std::u16string& dictionaryPath, const std::u16string& filePath,
                             const std::u16string& reportPath, uint16_t reportMode, int32_t& succeeded,
                             int32_t& failed, int32_t& ignoreSucceeded, int32_t& ignoreFailed,
                             ZmProofDicUTStatusCallBack* callback);
    // Replaces the stored content of every listed word with its line's (ignore-key files are refused: 131).
    bool editWordsFromFile(const std::u16string& dictionaryPath, const std::u16string& filePath,
                           const std::u16string& reportPath, uint16_t reportMode, int32_t& succeeded,
                           int32_t& failed, ZmProofDicUTStatusCallBack* callback);

    // Writes the dictionary's words (kind 0), ignore keys (1) or both (2) from start to end (empty: open) to
    // word-list files; openMode 0 creates them anew, other values append; codeMode as the writer's. A word or
    // key that CP932 (code modes 1 and 2) cannot hold is left out with a log line, never written with '?' in
    // place of its characters: it is not counted as written but in leftOut.
    bool exportText(const std::u16string& dictionaryPath, const std::u16string& wordFilePath,
                    const std::u16string& ignoreFilePath, uint16_t kind, uint16_t openMode, uint16_t codeMode,
                    const std::u16string& start, const std::u16string& end, int32_t& wordsWritten,
                    int32_t& ignoreKeysWritten, int32_t& leftOut, ZmProofDicUTStatusCallBack* callback);

    // Lists the words of an input-method user dictionary (through libsarvel.so, loaded once per engine) into a
    // new temporary word list; importComments: the words' comments become their reasons.
    bool mergeNuvikDic(const std::u16string& temporaryPath, const std::u16string& dictionaryPath, bool importComments,
                       ZmProofDicUTStatusCallBack* callback);
    CMorph& analyser() { return morph_; }

private:
    struct NuvikLibrary;
    std::shared_ptr<NuvikLibrary> nuvik_;
    enum class WordListBatch { append, remove, edit };
    struct WordListCounts {
        int32_t succeeded = 0, failed = 0, ignoreSucceeded = 0, ignoreFailed = 0;
    };
    void countNothingStoredOnFailure(int32_t& succeeded, int32_t& failed);
    bool runWordListBatch(WordListBatch kind, const std::u16string& dictionaryPath, const std::u16string& sourceName,
                          const std::u16string& filePath, const std::u16string& reportPath, uint16_t reportMode,
                          bool fromDictionary, WordListCounts& counts, ZmProofDicUTStatusCallBack* callback);
    // Runs one analyser step: an analyser exception sets its mapped code, any other the code 236; false when the
    // step threw or answered false (then the log line and the code given are set).
    bool guarded(const std::function<bool()>& step, const char16_t* logText = nullptr, uint32_t code = 0);
    void logFailure(const char16_t* text);
    bool resolvePartOfSpeech(const DicWordRecord& record, uint16_t& code, std::vector<uint16_t>& furtherCodes,
                             bool& analyserName);
    // The key of a record with the notation, reading and code of the first user word stored under it.
    bool storedKey(const DicWordRecord& record, CMorphWord& key, std::vector<uint16_t>& furtherCodes,
                   bool& analyserName);
    bool storeWord(const CMorphWord& key, const CMorphAddInfo& info, CMorphWord* stored);
    bool inheritCost(CMorphWord& key);
    bool addInfoToRecord(int code, const CMorphAddInfo& info, DicWordRecord& record);
    // The walk frame shared by the listings: handle is called per entry; false from it fails the walk.
    bool walkEntries(const std::u16string& start, ZmProofDicUTStatusCallBack* callback,
                     const std::function<bool(const CMorphWord&, bool& counted)>& handle);
    bool report(ZmProofDicUTStatusCallBack* callback, int status, int own);
    // Stages the maker of the password field the analyser's next writes carry (after bUTInit).
    bool stageProtection(const std::u16string& password);
    struct FieldMaker;
    std::shared_ptr<FieldMaker> fieldMaker_;

    bool cancelled_ = false;
    // What runRequest does when its request fails after a batch ran in it: the batch's counts and report are
    // corrected (every line failed, with the request's error code). Cleared at the end of every request.
    std::vector<std::function<void(uint32_t code)>> onRequestFailed_;
    uint32_t phase_ = 0;
    uint32_t phaseCount_ = 0;
    CMorph morph_;
    uint32_t errorCode_ = 0;
    uint32_t errorPosition_ = 0;
    std::vector<std::pair<std::u16string, std::u16string>> paths_;
    std::u16string password_;
    uint32_t lockWaitMs_ = kLockWaitMs;
};

// The summary (256 units) and copyright (128 units) texts of a dictionary's application block.
bool readDicIdentifierTexts(const std::vector<uint8_t>& aplData, std::u16string& summary, std::u16string& copyright);
// A new, empty, uniquely named file "ZMt…" in the temporary folder for a word list passed between two steps of
// an import; false with errnoValue set when none can be made.
bool makeTempFileName(std::u16string& path, int* errnoValue = nullptr);
// An ignore key from its archived bytes (function name, text key, 16-bit value, further text); false when the
// bytes do not hold one.
bool ignoreKeyFromBytes(const std::vector<uint8_t>& bytes, ProofElementKeyImpl& key);

}  // namespace zmprf
