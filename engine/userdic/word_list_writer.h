// Writing word lists and failure reports: exported word lists and ignore-key lists, the list of words read
// from an input-method dictionary, and the reports of the batch operations naming every line that could not be
// processed with the reason. Everything written reads back with ZmProofDicUTFileTesmoV2Reader: header and
// trailer lines begin with "!!" and are passed over, body lines are data lines.
//
// Every line ends with CR LF. Code mode 0 (the default) writes UTF-16LE and starts a new file with the mark
// FF FE; any other mode writes CP932 without a mark (message lines and trailers are UTF-16LE in any mode).
#pragma once

#include <cstdint>
#include <string>

#include "engine/userdic/dic_word_record.h"
#include "engine/userdic/word_list_file.h"

namespace zmprf {
class ProofElementKey;
}

namespace zmprf::userdic {

class ZmProofDicUTFileTesmoV2Writer : public ZmProofDicUTFile {
public:
    // Called before open: the mark depends on it.
    void setCodeMode(uint16_t mode) { codeMode_ = mode; }
    uint16_t codeMode() const { return codeMode_; }

    // append false: created or truncated (mark written in code mode 0). append true: an existing file is
    // opened and written at its end; a missing one is created as with append false. False when opening,
    // creating, the mark or the move fails (errorCode tells why).
    bool open(const std::u16string& path, bool append);

    // List headers (dictionary, from, to); an empty from reads "単語の先頭", an empty to "単語の最終".
    bool writeWordListHeader(const std::u16string& dictionary, const std::u16string& from, const std::u16string& to);
    bool writeIgnoreListHeader(const std::u16string& dictionary, const std::u16string& from,
                               const std::u16string& to);
    bool writeNuvikListHeader(const std::u16string& dictionary, const std::u16string& from, const std::u16string& to);

    // Report headers. fromDictionary: the source is a dictionary rather than a word file.
    bool writeAppendReportHeader(const std::u16string& source, const std::u16string& dictionary, bool fromDictionary);
    bool writeAppendIgnoreReportHeader(const std::u16string& source, const std::u16string& dictionary,
                                       bool fromDictionary);
    bool writeDeleteReportHeader(const std::u16string& wordFile, const std::u16string& dictionary);
    bool writeDeleteIgnoreReportHeader(const std::u16string& wordFile, const std::u16string& dictionary);
    bool writeEditReportHeader(const std::u16string& wordFile, const std::u16string& dictionary);
    bool writeMergeReportHeader(const std::u16string& inputMethodDictionary, const std::u16string& dictionary);

    // Body lines.
    // A word or key whose line the file's code (CP932, code modes 1 and 2) cannot hold is not written: false
    // with unrepresentable() true, the file unchanged (never a '?' in place of a character).
    bool writeWordLine(const DicWordRecord& record);
    bool writeIgnoreKeyLine(const ProofElementKey& key);
    bool unrepresentable() const { return unrepresentable_; }
    bool writeRawLine(const ZmProofDicUTFileTesmoV2Reader& reader);
    bool writeMessageLine(uint32_t code);

    // Trailers with the number of items that failed.
    bool writeAppendTrailer(uint32_t failed);
    bool writeAppendIgnoreTrailer(uint32_t failed);
    bool writeDeleteTrailer(uint32_t failed);
    bool writeDeleteIgnoreTrailer(uint32_t failed);
    bool writeEditTrailer(uint32_t failed);

private:
    // One line in the code mode (trimmed as the reader trims when `trim`), CR LF appended.
    bool writeLine(std::u16string line, bool trim = false);
    // One line as UTF-16LE whatever the code mode.
    bool writeUtf16Line(const std::u16string& line);
    bool writeLines(std::initializer_list<std::u16string> lines);
    bool writeDateLine();
    bool writeTrailer(const char16_t* none, const char16_t* some, uint32_t failed);

    uint16_t codeMode_ = 0;
    bool unrepresentable_ = false;
    bool writeEntryLine(std::u16string line, bool trim);
};

// The report text of a user-dictionary code (codes 1-22 and 100-236); empty for a code without a text.
std::u16string reportMessage(uint32_t code);

}  // namespace zmprf::userdic
