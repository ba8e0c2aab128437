/*
 * Writes word and ignore-key lists and the reports of batch operations as text lines that
 * ZmProofDicUTFileTesmoV2Reader can read back. After open, a header method writes the "!!" block
 * whose first line names the kind of file, then come the entry lines, and a report ends with a
 * trailer. Header and entry lines pass through writeLine, where codeMode_ selects UTF-16LE (0) or
 * CP932 (any other value). Message texts come from two embedded tables, merged on first use and
 * looked up by code.
 */
#include "engine/userdic/word_list_writer.h"

#include <cstdio>
#include <map>
#include <string_view>

#include "engine/core/ignore_key_archive.h"
#include "engine/core/proof_element.h"
#include "platform/codec.h"
#include "platform/system.h"

namespace zmprf::userdic {

namespace embedded {
// Both tables are read through a string view built from the bare pointer, so each must be non-null
// and end with a NUL.
extern const char16_t* const kUserDictionaryMessages;
extern const char16_t* const kReportMessages;
}  // namespace embedded

namespace {

// Added to a message code to form its table identifier: code 203 (0xCB) is looked up as
// 0x800440CB.
constexpr uint32_t kUserDictionaryMessageBase = 0x80044000;

// The rows "0x<id><TAB><text>" of an embedded table, by identifier.
std::map<uint32_t, std::u16string> parseTable(std::u16string_view text) {
    // Lines without the "0x" prefix or without a tab are skipped, and a repeated identifier keeps
    // its last text.
    std::map<uint32_t, std::u16string> rows;
    while (!text.empty()) {
        size_t end = text.find(u'\n');
        // On a last line without a newline, end is npos: substr then takes the whole rest and the
        // next line empties text, which ends the loop.
        std::u16string_view line = text.substr(0, end);
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        size_t tab = line.find(u'\t');
        if (line.size() < 3 || line.substr(0, 2) != u"0x" || tab == std::u16string_view::npos) continue;
        uint32_t id = 0;
        for (char16_t c : line.substr(2, tab - 2)) {
            int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10
                      : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
            // The identifier ends at the first character that is no hex digit; the digits read so
            // far still count.
            if (digit < 0) break;
            id = id * 16 + static_cast<uint32_t>(digit);
        }
        rows[id] = std::u16string(line.substr(tab + 1));
    }
    return rows;
}

// Built once, on the first call, and kept for the life of the process. Where both tables hold the
// same identifier, the text from kReportMessages wins because it is merged second.
const std::map<uint32_t, std::u16string>& reportTable() {
    static const std::map<uint32_t, std::u16string> table = [] {
        std::map<uint32_t, std::u16string> merged = parseTable(embedded::kUserDictionaryMessages);
        for (auto& [id, text] : parseTable(embedded::kReportMessages)) merged[id] = text;
        return merged;
    }();
    return table;
}

// Widens char by char without decoding, so it suits ASCII only; the callers pass digits and date
// punctuation.
std::u16string fromAscii(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// The year is printed as its offset from 2000, and each number is padded to two digits, so hour 9
// appears as "09".
std::u16string dateLine() {
    ferro::platform::LocalTime now = ferro::platform::localTimeNow();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%02d %02d:%02d", now.year - 2000, now.month, now.day, now.hour,
                  now.minute);
    return u"!!出力日時;" + fromAscii(buffer);
}

// An empty bound means the range is open on that side and is replaced by a fixed phrase: an empty
// from with か as to gives "(単語の先頭) → (か)".
std::u16string rangeText(const std::u16string& from, const std::u16string& to) {
    return u"(" + (from.empty() ? std::u16string(u"単語の先頭") : from) + u") → (" +
           (to.empty() ? std::u16string(u"単語の最終") : to) + u")";
}

// The Cost and Level column: empty when both are 0; the cost as a signed number of its low 8 bits, then
// "/L" and the level.
std::u16string costLevelColumn(const DicWordRecord& record) {
    std::string out;
    // The cast makes the low byte signed, and to_string prints it as a number, not a character.
    // Cost 254 with Level 3 gives "-2/L3"; Cost 0 with Level 3 gives just "/L3".
    if (record.Cost != 0) out += std::to_string(static_cast<int8_t>(record.Cost & 0xFF));
    if (record.Level != 0) out += "/L" + std::to_string(record.Level);
    return std::u16string(out.begin(), out.end());
}

}  // namespace

std::u16string reportMessage(uint32_t code) {
    // Codes 0, 23 to 99 and above 236 have no text and give an empty string without a lookup. A
    // code inside the accepted ranges but without a table row gives an empty string too.
    if (code == 0 || (code > 22 && code < 100) || code > 236) return {};
    auto it = reportTable().find(kUserDictionaryMessageBase + code);
    return it == reportTable().end() ? std::u16string() : it->second;
}

// With append, an existing file is continued and a new one is created only if opening it fails;
// without append the file always starts empty.
bool ZmProofDicUTFileTesmoV2Writer::open(const std::u16string& path, bool append) {
    bool created = true;
    if (append) {
        if (openExisting(path)) {
            created = false;
        } else if (!create(path)) {
            return false;
        }
    } else if (!create(path)) {
        return false;
    }
    // Only a newly created UTF-16 file gets the byte-order mark. Writing it when continuing a file
    // would overwrite the first two bytes, as the position has not yet been moved to the end.
    if (created && codeMode_ == 0) {
        static constexpr unsigned char kMark[] = {0xFF, 0xFE};
        if (!write(kMark, sizeof kMark)) return false;
    }
    return seekToEnd();
}

bool ZmProofDicUTFileTesmoV2Writer::writeUtf16Line(const std::u16string& line) {
    std::string bytes;
    bytes.reserve((line.size() + 2) * 2);
    for (char16_t unit : line) {
        // Low byte first, whatever the byte order of the machine: U+3042 becomes 42 30.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    // The explicit length is needed because the literal contains NUL bytes; without it append
    // would stop after the CR.
    bytes.append("\r\0\n\0", 4);
    return write(bytes.data(), bytes.size());
}

// Takes the line by value because trimming changes it; the caller's string stays as it was.
bool ZmProofDicUTFileTesmoV2Writer::writeLine(std::u16string line, bool trim) {
    if (trim) trimWordListLine(line);
    if (codeMode_ == 0) return writeUtf16Line(line);
    std::string bytes = ferro::platform::toCp932(line);
    bytes += "\r\n";
    return write(bytes.data(), bytes.size());
}

// Stops at the first failed write, leaving the earlier lines in the file. The date line and an
// empty line always close the block; the reader's isSkipLine passes over all of these, so they
// never count as data.
bool ZmProofDicUTFileTesmoV2Writer::writeLines(std::initializer_list<std::u16string> lines) {
    for (const std::u16string& line : lines) {
        if (!writeLine(line)) return false;
    }
    return writeDateLine();
}

bool ZmProofDicUTFileTesmoV2Writer::writeDateLine() { return writeLine(dateLine()) && writeLine(u""); }

// The first line must stay first: the reader takes the file type from it, here kFullWordList.
bool ZmProofDicUTFileTesmoV2Writer::writeWordListHeader(const std::u16string& dictionary, const std::u16string& from,
                                                       const std::u16string& to) {
    return writeLines({u"!!ZMPROOF_WORD1", u"!!一覧出力", u"!!対象辞書;" + dictionary, u"!!表記範囲;" + rangeText(from, to)});
}

bool ZmProofDicUTFileTesmoV2Writer::writeIgnoreListHeader(const std::u16string& dictionary,
                                                         const std::u16string& from, const std::u16string& to) {
    return writeLines({u"!!ZMPROOF_IGNORE1", u"!!一覧出力", u"!!対象辞書;" + dictionary,
                       u"!!テキストキー範囲;" + rangeText(from, to)});
}

// Same block as the full word list except for the first line, which makes the reader treat the
// file as kInputMethodWordList.
bool ZmProofDicUTFileTesmoV2Writer::writeNuvikListHeader(const std::u16string& dictionary, const std::u16string& from,
                                                        const std::u16string& to) {
    return writeLines({u"!!ZMPROOF_NUVIKDIC1", u"!!一覧出力", u"!!対象辞書;" + dictionary,
                       u"!!表記範囲;" + rangeText(from, to)});
}

// The report carries the header of an ordinary full word list, so the entries that failed can be
// read again as a word file. fromDictionary only changes the label in front of source.
bool ZmProofDicUTFileTesmoV2Writer::writeAppendReportHeader(const std::u16string& source,
                                                           const std::u16string& dictionary, bool fromDictionary) {
    return writeLines({u"!!ZMPROOF_WORD1", u"!!一括登録;未登録単語ファイル",
                       (fromDictionary ? u"!!読み出し辞書;" : u"!!単語ファイル;") + source, u"!!対象辞書;" + dictionary});
}

// Uses the ignore-list header, so the reader takes the entries below as ignore keys and not as
// words.
bool ZmProofDicUTFileTesmoV2Writer::writeAppendIgnoreReportHeader(const std::u16string& source,
                                                                 const std::u16string& dictionary,
                                                                 bool fromDictionary) {
    return writeLines({u"!!ZMPROOF_IGNORE1", u"!!一括登録;未登録指摘対象外単語ファイル",
                       (fromDictionary ? u"!!読み出し辞書;" : u"!!指摘対象外単語ファイル;") + source,
                       u"!!対象辞書;" + dictionary});
}

bool ZmProofDicUTFileTesmoV2Writer::writeDeleteReportHeader(const std::u16string& wordFile,
                                                           const std::u16string& dictionary) {
    return writeLines({u"!!ZMPROOF_WORD1", u"!!一括削除;未削除単語ファイル", u"!!単語ファイル;" + wordFile,
                       u"!!対象辞書;" + dictionary});
}

bool ZmProofDicUTFileTesmoV2Writer::writeDeleteIgnoreReportHeader(const std::u16string& wordFile,
                                                                 const std::u16string& dictionary) {
    return writeLines({u"!!ZMPROOF_IGNORE1", u"!!一括削除;未削除指摘対象外単語ファイル",
                       u"!!指摘対象外単語ファイル;" + wordFile, u"!!対象辞書;" + dictionary});
}

bool ZmProofDicUTFileTesmoV2Writer::writeEditReportHeader(const std::u16string& wordFile,
                                                         const std::u16string& dictionary) {
    return writeLines({u"!!ZMPROOF_WORD1", u"!!一括編集;未編集単語ファイル", u"!!単語ファイル;" + wordFile,
                       u"!!対象辞書;" + dictionary});
}

bool ZmProofDicUTFileTesmoV2Writer::writeMergeReportHeader(const std::u16string& inputMethodDictionary,
                                                          const std::u16string& dictionary) {
    return writeLines({u"!!ZMPROOF_WORD1", u"!!辞書マージ;未登録単語ファイル", u"!!NUVIK辞書;" + inputMethodDictionary,
                       u"!!対象辞書;" + dictionary});
}

// Every column is written with a closing tab, even when empty, so that each field keeps its fixed
// position. Trimming then drops the tabs left at the end: a record with only Hyoki and Yomi
// becomes those two fields with one tab between them.
bool ZmProofDicUTFileTesmoV2Writer::writeWordLine(const DicWordRecord& record) {
    std::u16string line;
    auto column = [&line](const std::u16string& text) {
        line += text;
        line += u'\t';
    };
    column(record.Hyoki);
    column(record.Yomi);
    column(record.Part);
    column(costLevelColumn(record));
    column(record.Reason);
    column(record.Comment);
    const size_t n = std::min(record.candidates.size(), kMaxCandidates);
    static const std::u16string kEmpty;
    // Candidates are laid out by kind, not one after another: all Hyoki columns, then all Comment
    // columns, then all Part columns. Each group has kMaxCandidates columns, and candidates beyond
    // that number are not written.
    for (size_t i = 0; i < kMaxCandidates; ++i) column(i < n ? record.candidates[i].Hyoki : kEmpty);
    for (size_t i = 0; i < kMaxCandidates; ++i) column(i < n ? record.candidates[i].Comment : kEmpty);
    for (size_t i = 0; i < kMaxCandidates; ++i) column(i < n ? record.candidates[i].Part : kEmpty);
    return writeEntryLine(std::move(line), true);
}

// A false result has two causes, told apart by unrepresentable_: when set, the line has characters
// CP932 lacks and nothing was written; when clear, the write itself failed. The flag is set anew
// on each call and stays false in UTF-16 mode.
bool ZmProofDicUTFileTesmoV2Writer::writeEntryLine(std::u16string line, bool trim) {
    unrepresentable_ = codeMode_ != 0 && !ferro::platform::isCp932Representable(line);
    return !unrepresentable_ && writeLine(std::move(line), trim);
}

bool ZmProofDicUTFileTesmoV2Writer::writeIgnoreKeyLine(const ProofElementKey& key) {
    ProofElementKeyImpl copy;
    // A key of another class offers only its function name and text key here, so the remaining
    // fields of copy keep their defaults and recordInfo works from those.
    if (const auto* impl = dynamic_cast<const ProofElementKeyImpl*>(&key)) {
        copy = *impl;
    } else {
        copy.functionName = key.getFunctionName();
        copy.textKey = key.getTextKey();
    }
    // Trimming is off so that the fields keep any trailing spaces, commas or tabs, which may
    // belong to the key.
    return writeEntryLine(copy.textKey + u'\t' + copy.functionName + u'\t' + recordInfo(copy), false);
}

// Copies whatever line the reader holds at that moment, so call it before the next readLine
// replaces that line.
bool ZmProofDicUTFileTesmoV2Writer::writeRawLine(const ZmProofDicUTFileTesmoV2Reader& reader) {
    return writeLine(reader.currentLine());
}

// The "!!" prefix makes the reader skip the message when the report is read as a list. A code
// without text leaves a bare "!!" line.
bool ZmProofDicUTFileTesmoV2Writer::writeMessageLine(uint32_t code) {
    return writeUtf16Line(u"!!" + reportMessage(code));
}

// With failed 0 the text is none; otherwise the count is put before some, which therefore begins
// with a space: 3 gives "!!3 語登録できませんでした". The empty line after it sets the block off from
// anything appended later.
bool ZmProofDicUTFileTesmoV2Writer::writeTrailer(const char16_t* none, const char16_t* some, uint32_t failed) {
    std::u16string text = none;
    if (failed != 0) text = fromAscii(std::to_string(failed).c_str()) + some;
    return writeUtf16Line(u"!!" + text) && writeUtf16Line(u"");
}

bool ZmProofDicUTFileTesmoV2Writer::writeAppendTrailer(uint32_t failed) {
    return writeTrailer(u"未登録単語はありません", u" 語登録できませんでした", failed);
}

bool ZmProofDicUTFileTesmoV2Writer::writeAppendIgnoreTrailer(uint32_t failed) {
    return writeTrailer(u"未登録指摘対象外単語はありません", u" 語登録できませんでした", failed);
}

bool ZmProofDicUTFileTesmoV2Writer::writeDeleteTrailer(uint32_t failed) {
    return writeTrailer(u"未削除単語はありません", u" 語削除できませんでした", failed);
}

bool ZmProofDicUTFileTesmoV2Writer::writeDeleteIgnoreTrailer(uint32_t failed) {
    return writeTrailer(u"未削除指摘対象外単語はありません", u" 語削除できませんでした", failed);
}

bool ZmProofDicUTFileTesmoV2Writer::writeEditTrailer(uint32_t failed) {
    return writeTrailer(u"未編集単語はありません", u" 語編集できませんでした", failed);
}

}  // namespace zmprf::userdic
