// Word-list text files: the plain text files in which user words and ignore keys travel in and out of the
// user dictionaries, one word or key per line, the first line (the header line) naming the kind of file.
//
// ZmProofDicUTFile is the file access reader and writer share (path checks, opening modes, error codes);
// ZmProofDicUTFileTesmoV2Reader reads the formats and ZmProofDicUTFileTesmoV2Writer writes exported lists and
// the failure reports of the batch operations (word_list_writer.h).
//
// Encodings: UTF-16LE with or without the byte-order mark, or multibyte text in CP932. Lines end with CR LF
// (a lone CR, LF or the byte 1A ends a line too). Files are outside input: every line and field is bounded
// and a malformed file gives a code, never a crash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/userdic/dic_word_record.h"
#include "platform/fs.h"

namespace zmprf {
class ProofElementKeyImpl;
}

namespace zmprf::userdic {

// Codes of the word-list files (their texts are the user-dictionary messages; see report_messages.h).
enum WordListCode : uint32_t {
    kWordListOk = 0,
    kWordListBadPath = 101,       // the path failed the form or folder checks
    kWordListBadPartNumber = 185, // a Part column holds a number without a name
    kWordListAccess = 192,        // file access error (also a read-only target)
    kWordListBadName = 193,       // own code of the path checks
    kWordListReadOnly = 194,      // own code: the target is read-only
    kWordListNotFound = 195,
    kWordListSharing = 196,
    kWordListTooManyOpen = 197,
    kWordListDiskFull = 198,
    kWordListWriteProtected = 199,
    kWordListNotReady = 200,
    kWordListReadOnlyFolder = 201,
    kWordListNoMemory = 202,
    kWordListBadFormat = 203,    // empty file, unknown first bytes or header, a spelling list not allowed
    kWordListBadVersion = 204,   // a known header with an unknown version
    kWordListCostIgnored = 223,  // warning: the Cost and Level column was invalid and was ignored
};

// File types, found from the header line.
enum WordListType : uint16_t {
    kIgnoreKeyList = 0,         // "!!ZMPROOF_IGNORE1"
    kFullWordList = 1,          // "!!ZMPROOF_WORD1"
    kShortWordList = 2,         // "!!ZMPRF1"
    kPomekWordList = 3,         // "!!POMEK2"
    kInputMethodTextList = 4,   // "!!DICUT15/16/17" or "!!NUVIK_TANGO_TEXT_HEADER_1" (text before the first ';')
    kInputMethodWordList = 5,   // "!!ZMPROOF_NUVIKDIC1"
    kSpellingWordList = 100,    // "!!SPELL1" or "!!SPELL2", multibyte only, where allowed
    kUnknownWordListType = 65535,
};

enum WordListEncoding : uint16_t {
    kUtf16WithMark = 2,
    kUtf16WithoutMark = 3,
    kMultibyte = 4,
    kUnknownEncoding = 65535,
};

// Path limit: a path's CP932 form may hold this many bytes.
inline constexpr size_t kWordListPathLimitBytes = 256;

class ZmProofDicUTFile {
public:
    ZmProofDicUTFile() = default;
    virtual ~ZmProofDicUTFile();
    ZmProofDicUTFile(const ZmProofDicUTFile&) = delete;
    ZmProofDicUTFile& operator=(const ZmProofDicUTFile&) = delete;

    // 0 for an acceptable path, else 193 (also stored as own error): an absolute path whose CP932 form holds
    // at most 256 bytes, with a file name that is no reserved device name, not an existing folder, in a folder
    // that exists.
    uint32_t checkPath(const std::u16string& path);

    // Read access, an existing file.
    bool open(const std::u16string& path);
    // Read and write access, created or truncated.
    bool create(const std::u16string& path);
    // Read and write access, an existing file.
    bool openExisting(const std::u16string& path);
    // Always true; clears the own error.
    bool close();

    bool isOpen() const { return file_.isOpen(); }
    uint32_t getSize();
    bool seek(uint64_t offset);
    bool seekToEnd();
    // Reads up to count bytes; got tells how many came (fewer only at the end of the file).
    bool read(void* buffer, size_t count, size_t& got);
    bool write(const void* buffer, size_t count);

    // The code to report for the last failure.
    uint32_t errorCode() const;
    const std::u16string& path() const { return path_; }

protected:
    bool openWith(const std::u16string& path, ferro::platform::File::Mode mode, bool writeAccess, bool mustExist);
    void setOwnError(uint32_t code) { ownError_ = code; }
    void setSystemError(int errnoValue) { systemError_ = errnoValue; }

private:
    ferro::platform::File file_;
    std::u16string path_;
    uint32_t ownError_ = 0;
    int systemError_ = 0;  // errno of the last failing system call
};

class ZmProofDicUTFileTesmoV2Reader : public ZmProofDicUTFile {
public:
    // Opens for reading, finds the encoding, reads the header line and sets the file type. On false,
    // getLastError tells why.
    bool open(const std::u16string& path, bool allowSpellLists);

    uint16_t getFileType() const { return fileType_; }
    uint16_t getEncoding() const { return encoding_; }
    bool isUnicode() const { return encoding_ == kUtf16WithMark || encoding_ == kUtf16WithoutMark; }
    uint32_t getLastError() const { return readerError_; }

    // Data lines (not skip lines) from the current position to the end of the file; then rewinds to the start
    // (the next readLine reads the header line again). -1 when the rewind fails.
    int countDataLines();
    // Reads the next line into the current line; false when no line is left. atEnd, when given, tells
    // whether the end of the file was reached.
    bool readLine(bool* atEnd = nullptr);
    // The current line is empty or begins with "!!".
    bool isSkipLine() const;
    const std::u16string& currentLine() const { return line_; }

    // Reads the current line as a word of the file's type into a cleared record (types 0 and 100: nothing
    // read, true). False when a Part column fails (getLastError: 185); the warning 223 leaves it true.
    bool readWord(DicWordRecord& record);
    // Reads the current line as an ignore-key line; false only when its third column is empty.
    bool readIgnoreKey(ProofElementKeyImpl& key);

    // The next field of the current line from the field position (the splitting rules of the format); the
    // position stops on the separator that ended it.
    std::u16string nextField();
    // Moves the field position over one separator.
    void skipSeparator() { ++fieldPosition_; }
    void resetFieldPosition() { fieldPosition_ = 0; }

private:
    bool fillBlock();
    void detectHeader(bool allowSpellLists);
    bool readPart(std::u16string& part, bool inputMethodText);
    bool readCostLevel(const std::u16string& column, DicWordRecord& record);
    std::u16string quotedField();
    bool atLineEnd() const { return fieldPosition_ >= line_.size(); }
    void readCandidates(DicWordRecord& record, std::u16string (&hyoki)[kMaxCandidates],
                        std::u16string (&comment)[kMaxCandidates], std::u16string (&part)[kMaxCandidates]);

    std::string block_;
    size_t blockFill_ = 0;
    size_t blockIndex_ = 0;
    uint64_t consumed_ = 0;
    uint32_t fileSize_ = 0;
    uint32_t readerError_ = 0;
    size_t fieldPosition_ = 0;
    char16_t separator_ = 0;
    uint16_t fileType_ = kUnknownWordListType;
    uint16_t encoding_ = kUnknownEncoding;
    std::u16string line_;
};

// Trims the characters a word-list line loses at its end: TAB, SPACE, ',', U+3000, U+3001, U+FF0C, U+FF64.
void trimWordListLine(std::u16string& line);

}  // namespace zmprf::userdic
