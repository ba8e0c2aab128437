// English word-list text files ("!!SPELL1" / "!!SPELL2", one word a line, Shift-JIS) and the failure report
// that the imports write in the same format. Word-list files come from outside: every byte is read
// defensively (any length, any bytes, no line is trusted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs.h"

namespace zmprf::spell {

// Internal codes of word-list files and reports.
inline constexpr int kCodeListNotFound = 29;    // word-list file not found
inline constexpr int kCodeNotWordList = 30;     // not a word-list file
inline constexpr int kCodeListVersion = 31;     // another word-list version
inline constexpr int kCodeReportFailed = 38;    // report cannot be created
inline constexpr int kCodeReportNotFound = 39;  // report cannot be reopened
inline constexpr int kCodeNoTargetWords = 34;   // "no words" (trailer reason)
inline constexpr std::size_t kListLineBuffer = 128;
inline constexpr std::size_t kMaxListBytes = std::size_t(16) << 20;

// The first line of a word list: 0 for "!!SPELL1" or "!!SPELL2" (letters in either case), 31 for another
// "!!SPELL" line, 30 otherwise, 2 when the first 16 bytes cannot be read.
int readSpellListHeader(std::string_view firstBytes);

class SpellWordListReader {
public:
    // Validates the path (25), reads the file (29 when missing, 2 on a read failure or a file over 16 MiB)
    // and checks its first line.
    int open(const std::string& path);
    // The same over bytes already read (the fuzz target).
    int openBytes(std::string bytes);
    // The next line that is neither empty nor a comment. Returns 0 with `word` set, 14 with the first 127
    // characters of a longer line, or 0 with `end` set at the end of the file.
    int readWord(std::string& word, bool& end);
    std::size_t bytesDone() const { return position_; }
    std::size_t bytesTotal() const { return bytes_.size(); }
    void close() { bytes_.clear(); }

private:
    int readLine(std::string& line, bool& end);
    std::string bytes_;
    std::size_t position_ = 0;
};

class SpellFailureReport {
public:
    enum class Kind { textImport = 0, dictionaryMerge = 1 };
    // Mode 0 writes nothing; 1 creates the report anew; 2 appends to an existing report (over a final 0x1A).
    // `targetPath` is the dictionary written to, `sourcePath` the word list or the dictionary read.
    int open(Kind kind, int mode, const std::string& reportPath, const std::string& targetPath,
             const std::string& sourcePath);
    // Counts a failure (codes other than 0 and 34) and writes the word and its reason.
    int writeFailure(std::string_view word, int code);
    void countRegistered() { ++registered_; }
    // Takes back words counted as registered that were not stored after all (their write failed).
    void uncountRegistered(uint32_t words) { registered_ -= words < registered_ ? words : registered_; }
    // Writes the trailer and closes the report.
    int close();
    uint32_t failed() const { return failed_; }
    uint32_t registered() const { return registered_; }
    bool writing() const { return file_.isOpen(); }

private:
    int writeLine(std::string_view text);
    ferro::platform::File file_;
    uint32_t failed_ = 0;
    uint32_t registered_ = 0;
};

// The reason text (Shift-JIS) of a failure code in the report.
std::string failureReasonText(int code);

}  // namespace zmprf::spell
