// The morphological analyser library (libmorvane.so): the classes the engine and the user-dictionary
// maintenance call. Underneath it segments text with MeCab and the IPADIC dictionary and converts
// MeCab's tokens into the engine's morphemes (part-of-speech codes 0-836, stems and endings, readings
// in katakana, positions in UTF-16 code units). Dictionaries (the system overlay, user and extension
// dictionaries) are files of this library's own format (outside/morvane/dic_file.h).
//
// Calls return true (nonzero) for success unless said otherwise; failures of the analyser itself are
// thrown as CMorphException with one of the codes of morvane::ErrorCode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace morvane {

// Error codes carried by CMorphException (nGetErrorCode).
enum ErrorCode : int {
    kErrorNone = 0,
    kErrorUnexpected = 1,        // an internal failure
    kErrorMemory = 2,            // out of memory
    kErrorFileOpen = 3,          // a dictionary file cannot be opened
    kErrorFileRead = 4,          // a dictionary file cannot be read
    kErrorFileWrite = 5,         // a dictionary file cannot be written
    kErrorNotDictionary = 9,     // the file is not a dictionary of this library (bad magic, truncated)
    kErrorVersion = 10,          // unsupported format version
    kErrorNoDictionary = 13,     // the call needs an appended dictionary
    kErrorNotInitialised = 14,   // the analyser was not initialised (bInit) or its model failed to load
    kErrorDictionaryIndex = 15,  // a dictionary number out of range
    kErrorAnalyserModel = 16,    // MeCab could not load the IPADIC folder
    kErrorHyokiLength = 28,      // notation empty or longer than 100 units
    kErrorHyokiText = 29,        // unacceptable text (control characters, lone surrogates)
    kErrorYomiLength = 30,       // reading longer than 255 units
    kErrorYomiText = 31,         // reading holds characters other than kana
    kErrorPosCode = 32,          // part-of-speech code outside 1-836
    kErrorDiskFull = 36,         // a dictionary file cannot be written: no room left on its disk (or quota)
};

// Longest reading handed out, in UTF-16 units (the engine's buffers hold 256 units with the NUL).
inline constexpr int kMaxReadingLength = 255;

// Function numbers of CMorph::lFuncExtra and CMorphMorph/CMorphWord::lFuncExtra.
inline constexpr long kFuncSetOption = 2;      // CMorph: accepted and ignored
inline constexpr long kFuncAppData = 3;        // CMorph: application data of the last appended dictionary
inline constexpr long kFuncCheckAppData = 4;   // CMorph: whether the last appended dictionary holds a block
inline constexpr long kFuncStageAppData = 5;   // CMorph: the block the next bUTCreateDic writes
inline constexpr long kFuncStageFileName = 8;  // CMorph: the header file name the next bUTCreateDic writes
inline constexpr long kFuncStageProtection = 9;  // CMorph: the ProtectionMaker of the next writes (null: none)
inline constexpr long kFuncCheckDic = 6;       // CMorph: 0 system, 1 user type, -1 unreadable
inline constexpr long kFuncEntryCount = 4099;  // CMorph: entry count of the edited, else the last appended dictionary
inline constexpr long kFuncSetCost = 1;        // CMorphWord: set the 16-bit cost (value passed as the pointer)
inline constexpr long kFuncGetCost = 2;        // CMorphWord: read the cost into a uint16_t
inline constexpr long kFuncDicIndex = 3;       // CMorphMorph/CMorphWord: dictionary number into an int32_t

// A byte block handed to CMorph::lFuncExtra (kFuncStageAppData, kFuncCheckAppData) with its size.
struct AppDataBlock {
    const void* data = nullptr;
    size_t size = 0;
};

// Makes the 8 protection bytes of a user-type dictionary from its content check value (bUTGetContentCheck's
// value of the image about to be written). Staged by lFuncExtra(kFuncStageProtection) after bUTInit, it is
// asked by every write of the editing calls (bUTEditEnd, bUTCreateDic, bUTGabbageCollectionEnd), so contents
// and protection bytes reach the file in one replacement. The maker must outlive the edit.
struct ProtectionMaker {
    virtual ~ProtectionMaker() = default;
    virtual bool make(uint32_t contentCheck, uint8_t (&protection)[8]) const = 0;
};

struct MorphRecord;   // one analysed morpheme (converter.h)
struct WordRecord;    // one dictionary word
class AnalyserState;  // the per-CMorph state

}  // namespace morvane

// Error of the analyser.
class CMorphException : public std::exception {
public:
    CMorphException(int code, int dic, int part, std::string message);
    int nGetErrorCode() const { return code_; }
    int nGetErrorDic() const { return dic_; }
    int nGetErrorPart() const { return part_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    int code_;
    int dic_;
    int part_;
    std::string message_;
};

// One block of additional information: a number and a list of byte items.
class CMorphAddInfo {
public:
    void SetInfoNo(int number) { infoNo_ = number; }
    int nGetInfoNo() const { return infoNo_; }
    bool bSetDataType(int type) {
        dataType_ = type;
        return true;
    }
    int nGetDataType() const { return dataType_; }
    bool bAppendData(const void* bytes, int size);
    int nGetDataCnt() const { return static_cast<int>(items_.size()); }
    // Size of item index, -1 when there is no such item.
    int nGetDataSize(int index) const;
    // Copies item index into buffer; *size holds the buffer's capacity on entry and the item's size
    // on return. False when the index is out of range or the buffer is too small.
    bool bGetData(int index, void* buffer, int* size) const;
    bool bDeleteData(int index);
    void Clear() { items_.clear(); }

    const std::vector<std::vector<uint8_t>>& items() const { return items_; }

private:
    int infoNo_ = 0;
    int dataType_ = 2;
    std::vector<std::vector<uint8_t>> items_;
};

// One morph of an analysis result.
class CMorphMorph {
public:
    CMorphMorph();
    ~CMorphMorph();
    CMorphMorph(const CMorphMorph& other);
    CMorphMorph& operator=(const CMorphMorph& other);

    int nGetStart() const;    // UTF-16 units from the start of the analysed text; -1 for an empty morph
    int nGetLength() const;   // UTF-16 units
    int nGetHinCode() const;  // part-of-speech code 0-836
    // kFuncDicIndex: writes the number of the dictionary whose entry the morph matched (-1: none) into
    // the int32_t that arg points to; returns 0. Any other number returns -1.
    long lFuncExtra(long func, void* arg) const;
    bool bCanGetAddInfo() const;

    const morvane::MorphRecord* record() const { return record_.get(); }
    void assign(std::shared_ptr<const morvane::MorphRecord> record) { record_ = std::move(record); }

private:
    std::shared_ptr<const morvane::MorphRecord> record_;
};

// The result of one bAnalyzeExec: sentences of morphs.
class CMorphResult {
public:
    CMorphResult();
    ~CMorphResult();
    int nGetSentenceCnt() const;
    int nGetMorphCnt(int sentence, int candidate) const;
    bool bGetMorph(int sentence, int candidate, int index, CMorphMorph& morph) const;

    // The morphs of each sentence, in one block.
    std::vector<std::shared_ptr<const std::vector<morvane::MorphRecord>>>& sentences() { return sentences_; }

private:
    std::vector<std::shared_ptr<const std::vector<morvane::MorphRecord>>> sentences_;
};

// A dictionary word: a lookup key, or a word found by a lookup.
class CMorphWord {
public:
    CMorphWord();
    ~CMorphWord();
    CMorphWord(const CMorphWord& other);
    CMorphWord& operator=(const CMorphWord& other);

    bool SetKeyHyoki(const char16_t* text, int length);
    bool SetKeyYomi(const char16_t* text, int length);
    bool SetKeyHinCode(int code);
    // Copy the text into buffer (at most size - 1 units and a NUL); return its length. A null buffer
    // returns the length only.
    int nGetHyoki(char16_t* buffer, int size = 256) const;
    int nGetYomi(char16_t* buffer, int size = 256) const;
    int nGetHinCode() const;
    long lFuncExtra(long func, void* arg);
    int nGetAddInfoCnt() const;
    bool bGetAddInfo(int index, CMorphAddInfo& info) const;
    // Appends the bytes of every item of the word's blocks of number infoNo to out, in order (without the
    // copies of bGetAddInfo); true when there was at least one item.
    bool bAppendAddInfoBytes(int infoNo, std::vector<uint8_t>& out) const;

    const morvane::WordRecord& record() const { return *record_; }
    morvane::WordRecord& record() { return *record_; }

private:
    std::unique_ptr<morvane::WordRecord> record_;
};

class CMorphWordSet {
public:
    int nGetWordCnt() const { return static_cast<int>(words_.size()); }
    bool bGetWord(int index, CMorphWord& word) const;
    void Clear() { words_.clear(); }
    std::vector<CMorphWord>& words() { return words_; }

private:
    std::vector<CMorphWord> words_;
};

// The header of a dictionary file.
class CMorphDicHeader {
public:
    // Narrow (UTF-8) file name stored in the header; at most size - 1 bytes and a NUL are written.
    // A null buffer returns the length only.
    int nGetFileName(char* buffer, int flag, int size = 256) const;
    int nGetExtName(char16_t* buffer, int size = 256) const;
    int nGetComment(char16_t* buffer, int size = 256) const;
    // The 8 protection bytes; a null buffer returns 8.
    int nGetPassword(uint8_t* buffer, int size = 8) const;
    uint8_t byGetAplID() const { return aplId_; }
    uint8_t byGetAplVersion() const { return aplVersion_; }

    void set(std::string fileName, std::u16string extName, uint8_t aplId, uint8_t aplVersion, std::u16string comment,
             const uint8_t (&protection)[8]);

private:
    std::string fileName_;
    std::u16string extName_;
    std::u16string comment_;
    uint8_t aplId_ = 0;
    uint8_t aplVersion_ = 0;
    uint8_t protection_[8] = {};
};

// The analyser. One per engine copy; the MeCab model and the dictionary files are loaded once per
// process and shared.
class CMorph {
public:
    CMorph();
    ~CMorph();
    CMorph(const CMorph&) = delete;
    CMorph& operator=(const CMorph&) = delete;

    bool bInit(int a, int b);
    // kFuncAppData with a null arg: the size of the last appended dictionary's application block. A buffer
    // can only be filled through the three-argument form, which is told the buffer's size; the two-argument
    // form with a buffer answers -1 and writes nothing.
    long lFuncExtra(long func, void* arg);
    // kFuncAppData: copies the block into buffer when it holds size bytes or more and returns the block's
    // size; -1 (nothing written) when the buffer is smaller. Other numbers as the two-argument form.
    long lFuncExtra(long func, void* buffer, size_t size);
    bool bAnalyzeInit(long flags, int mode);
    bool bAnalyzeTerm();

    bool bClearDic();
    bool bAppendDic(const char16_t* path, int length);
    int nGetDicCnt() const;
    // A number that changes whenever the appended dictionaries change (cleared, appended, edited, rewritten):
    // what a caller keeps of bGetWord's answers holds while it stays the same.
    uint64_t GetDicGeneration() const;
    bool bCheckDic();
    bool GetDicHeader(const char16_t* path, int length, CMorphDicHeader& header);

    void AnalyzeExecStart();
    void AnalyzeExecEnd();
    // Analyses length units of text (0 or negative length: up to the first NUL) as one sentence.
    // An empty text gives a result with no sentence.
    bool bAnalyzeExec(const char16_t* text, int length, CMorphResult& result);

    // Reading in katakana (at most size - 1 units); returns its length.
    int nGetYomi(const CMorphMorph& morph, char16_t* buffer, int size = 256) const;
    // Half-width digits of a numeral morph (codes 57, 59); 0 for any other morph.
    int nGetNumberString(const CMorphMorph& morph, char16_t* buffer, int size = 256) const;
    bool bGetAddInfo(const CMorphMorph& morph, int infoNo, CMorphAddInfo& info) const;
    // Appends the bytes of every item of the morph's blocks of number infoNo to out, in order (what
    // bGetAddInfo gives, without the copy); true when there was at least one item.
    bool bAppendAddInfoBytes(const CMorphMorph& morph, int infoNo, std::vector<uint8_t>& out) const;

    // Words of every appended dictionary whose notation equals the key's, filtered by the key's code
    // (when 1-836) and reading (when set). Mode 0 skips ignore-key entries (code 211); mode 1 finds
    // them when the key's code is 211. False when nothing was found.
    bool bGetWord(const CMorphWord& key, CMorphWordSet& set, int mode);

    // --- Editing of user-type dictionaries ---
    // The calls below edit the first appended user-type dictionary (kind 1) in memory between bUTEditStart
    // and bUTEditEnd, which writes it back whole through a temporary file renamed into place; bUTTerm
    // without bUTEditEnd drops every change, so a failed request leaves the file as it was.
    bool bUTInit(int mode);
    bool bUTEditStart();
    bool bUTEditEnd();
    bool bUTTerm();
    // Creates an empty user-type dictionary with the block staged by lFuncExtra(kFuncStageAppData) and the header
    // file name staged by lFuncExtra(kFuncStageFileName, const char*) (default "ZMPRFUSR"; "ZMPRFYR" marks a
    // notation-variant dictionary).
    bool bUTCreateDic(const char16_t* path, int length, const char16_t* title, int titleLength);
    // Registers the key (reg = 1) or only checks its notation's characters (reg = 0: error 29 for an
    // unacceptable text). Words that conjugate are stored by their stem (ググる → ググ, ラ行五段); set
    // receives the stored words.
    bool bUTAppendWord(const CMorphWord& key, CMorphWordSet& set, int reg, int mode);
    bool bUTDeleteWord(const CMorphWord& key, CMorphWordSet& set, int reg, int mode);
    // Words equal to the key in every appended dictionary (the edited copy in place of its file).
    bool bUTGetWord(const CMorphWord& key, CMorphWordSet& set);
    bool bUTIsFromSystemDic(const CMorphWord& word) const;
    // Walks the edited dictionary in key order: mode 1 from the text on (empty: the first entry), mode 3
    // the entries whose notation equals the text. Entries deleted during the walk are passed over.
    bool bUTGetStart(const char16_t* text, int length, CMorphWord& word, int mode);
    bool bUTGetNext(CMorphWord& word);
    // Adds a block to, or removes every block of the info's number from, the stored entry of the word.
    bool bUTAppendAddInfo(const CMorphWord& word, const CMorphAddInfo& info);
    bool bUTDeleteAddInfo(const CMorphWord& word, const CMorphAddInfo& info);
    // Reorganisation of a user-type dictionary: blocks of one number merged into one, repeated items and
    // empty blocks dropped; Exec reports the share done (100: finished). Inside an edit the result is
    // written by bUTEditEnd, else by bUTGabbageCollectionEnd.
    bool bUTGabbageCollectionStart(const char16_t* path, int length);
    bool bUTGabbageCollectionExec(uint16_t* percentage);
    bool bUTGabbageCollectionEnd();
    // The protection bytes of a dictionary file written anew (the file rewritten through a temporary file).
    bool bUTSetProtection(const char16_t* path, int length, const uint8_t (&protection)[8]);
    // The content check value of a dictionary file: the CRC-32 of every byte after its protection bytes up
    // to its checksum. False when the file has no such bytes.
    bool bUTGetContentCheck(const char16_t* path, int length, uint32_t* value);

private:
    std::unique_ptr<morvane::AnalyserState> state_;
};
