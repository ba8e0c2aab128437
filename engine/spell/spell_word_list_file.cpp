/*
 * Loads English word lists whole into memory and hands out their words, and writes the failure
 * report of an import in the same format. A reader is opened with open or openBytes, which check
 * and pass the header line; readWord then pulls lines through readLine until end is set, with
 * position_ holding the progress. A report is opened, given its failures and closed with a trailer
 * made from the counters. Its notes start with "!!", which readWord skips, so the refused words
 * can be read back as a list.
 */
#include "engine/spell/spell_word_list_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_text.h"
#include "platform/codec.h"
#include "platform/system.h"

namespace zmprf::spell {

namespace {

// Errors not named here become kCodeReadWrite, which SpellFailureReport::open replaces with a code
// of its own for the report.
int codeOfErrno(int error) {
    switch (error) {
        case ENOENT:
            return kCodeNotFound;
        case ENOSPC:
        case EDQUOT:
            return kCodeDiskFull;
        case EROFS:
            return kCodeWriteProtected;
        case EACCES:
        case EPERM:
            return kCodeReadOnly;
        default:
            return kCodeReadWrite;
    }
}

std::string sjis(std::u16string_view text) { return ferro::platform::toCp932(text); }

}  // namespace

int readSpellListHeader(std::string_view firstBytes) {
    if (firstBytes.empty()) return kCodeReadWrite;
    const std::string_view head = firstBytes.substr(0, 16);
    // At most 15 bytes are looked at, and the first control character ends the line earlier,
    // whichever it is: "!!spell2\r\n" is cut at 8 and passes.
    std::size_t cut = std::min<std::size_t>(15, head.size());
    for (std::size_t i = 0; i < cut; ++i) {
        if (static_cast<unsigned char>(head[i]) < 0x20) {
            cut = i;
            break;
        }
    }
    if (cut == 15 && head.size() > 14 && isSjisLead(static_cast<unsigned char>(head[14]))) cut = 14;
    std::string line(head.substr(0, cut));
    for (char& c : line)
        if (isAsciiLower(c)) c = static_cast<char>(c - 'a' + 'A');
    // The whole line has to match, so "!!SPELL10" or "!!SPELL1 x" goes on to the prefix test and
    // counts as another version.
    if (line == "!!SPELL1" || line == "!!SPELL2") return kCodeOk;
    if (line.compare(0, 7, "!!SPELL") == 0) return kCodeListVersion;
    return kCodeNotWordList;
}

int SpellWordListReader::open(const std::string& path) {
    bytes_.clear();
    position_ = 0;
    if (checkSpellFileName(path) != kCodeOk) return kCodeBadFileName;
    const ferro::platform::FileResult read = ferro::platform::readFile(path, bytes_, kMaxListBytes);
    if (!read) {
        bytes_.clear();
        return read.errorCode == ENOENT ? kCodeListNotFound : kCodeReadWrite;
    }
    return openBytes(std::move(bytes_));
}

int SpellWordListReader::openBytes(std::string bytes) {
    bytes_ = std::move(bytes);
    position_ = 0;
    const int header = readSpellListHeader(bytes_);
    if (header != kCodeOk) {
        bytes_.clear();
        return header;
    }
    // Skip the first line.
    std::string line;
    bool end = false;
    // With "\r\n" this stops after the '\r'; the next call passes the '\n' as an empty line. The
    // result is not needed, as the header has been checked.
    readLine(line, end);
    return kCodeOk;
}

// Sets end only when nothing was collected, so a last line without a line break is still returned
// and the call after it reports the end.
int SpellWordListReader::readLine(std::string& line, bool& end) {
    line.clear();
    end = false;
    bool cut = false;
    std::size_t characters = 0;
    while (true) {
        if (position_ >= bytes_.size()) {
            end = line.empty();
            break;
        }
        const unsigned char b = static_cast<unsigned char>(bytes_[position_]);
        if (b == 0x1A) {  // the end of the file
            position_ = bytes_.size();
            end = line.empty();
            break;
        }
        if (b == '\r' || b == '\n') {
            ++position_;
            if (line.empty() && !cut) continue;  // an empty line
            break;
        }
        if (b < 0x20) {  // control characters are dropped
            ++position_;
            continue;
        }
        // A lead byte does not take a control character as its second byte. A stray one before
        // '\n' therefore counts alone, and the line still ends there.
        const std::size_t length =
            isSjisLead(b) && position_ + 1 < bytes_.size() && static_cast<unsigned char>(bytes_[position_ + 1]) >= 0x20
                ? 2
                : 1;
        // The limit counts characters, not bytes: 127 double-byte characters make 254 bytes. The
        // rest of the line is still walked over, so the next call starts on a new line.
        if (characters >= kListLineBuffer - 1) {
            cut = true;  // characters beyond the 127th are dropped
        } else {
            line.append(bytes_, position_, length);
            ++characters;
        }
        position_ += length;
    }
    return cut ? kWordTooLong : kCodeOk;
}

int SpellWordListReader::readWord(std::string& word, bool& end) {
    while (true) {
        const int code = readLine(word, end);
        if (end) return kCodeOk;
        if (code == kCodeOk && word.compare(0, 2, "!!") == 0) continue;  // a comment
        if (code == kCodeOk && word.empty()) continue;
        return code;
    }
}

// Codes 0 and 34 are no failures: close() takes their texts for the trailer when no word failed, 0
// if some word was registered and 34 if none was.
std::string failureReasonText(int code) {
    switch (code) {
        case 14:
            return sjis(u"登録できる単語は６４文字までです");
        case 12:
            return sjis(u"単語が不適切です");
        case 15:
            return sjis(u"ディスクの空き容量が足りません");
        case 17:
            return sjis(u"この単語ではこれ以上登録できません");
        case 18:
            return sjis(u"すでに登録されています");
        case 19:
            return sjis(u"英単語辞書に登録されています");
        case 20:
            return sjis(u"日本語名称辞書に登録されています");
        case 34:
            return sjis(u"対象単語はありません");
        case 0:
            return sjis(u"未登録単語はありません");
        default:
            return sjis(u"登録できませんでした");
    }
}

int SpellFailureReport::writeLine(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    const int error = file_.write(line.data(), line.size());
    return error == 0 ? kCodeOk : codeOfErrno(error);
}

int SpellFailureReport::open(Kind kind, int mode, const std::string& reportPath, const std::string& targetPath,
                             const std::string& sourcePath) {
    failed_ = registered_ = 0;
    if (mode == 0) return kCodeOk;
    using ferro::platform::File;
    if (mode == 1) {
        int error = file_.open(reportPath, File::Mode::create);
        if (error != 0) {
            File probe;
            // The create failed but the path opens for reading, so the file exists and is reported
            // as read-only, whatever the error was.
            if (probe.open(reportPath, File::Mode::read) == 0) return kCodeReadOnly;
            // No file there to be read-only: the folder refuses a new one (its own code, which names the folder).
            struct stat named {};
            if ((error == EACCES || error == EPERM) && ::lstat(reportPath.c_str(), &named) != 0 && errno == ENOENT)
                return kCodeReportFailed;
            const int code = codeOfErrno(error);
            return code == kCodeReadWrite ? kCodeReportFailed : code;
        }
    } else {
        if (!ferro::platform::isRegularFile(reportPath)) return kCodeReportNotFound;
        int error = file_.open(reportPath, File::Mode::readWrite);
        if (error != 0) {
            const int code = codeOfErrno(error);
            return code == kCodeReadWrite ? kCodeReportNotFound : code;
        }
        std::int64_t end = 0;
        if (file_.seek(0, File::Origin::end, end) != 0) return kCodeReadWrite;
        // New text has to replace a final 0x1A, because readLine stops at that byte. If a report
        // of 100 bytes ends in it, writing goes on at offset 99; otherwise reading the last byte
        // has left the position at the end.
        if (end > 0) {
            std::int64_t at = 0;
            unsigned char last = 0;
            std::size_t done = 0;
            if (file_.seek(end - 1, File::Origin::begin, at) != 0 || file_.read(&last, 1, done) != 0 || done != 1)
                return kCodeReadWrite;
            if (last == 0x1A && file_.seek(end - 1, File::Origin::begin, at) != 0) return kCodeReadWrite;
        }
    }
    const bool merge = kind == Kind::dictionaryMerge;
    const ferro::platform::LocalTime now = ferro::platform::localTimeNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d %02d:%02d", now.year % 100, now.month, now.day, now.hour,
                  now.minute);
    // The first line makes the report a valid word list; when appended to an older report it is
    // skipped as a comment. A merge names the dictionary read first, an import the dictionary
    // written.
    const std::string lines[] = {
        "!!SPELL2",
        sjis(merge ? u"!!辞書マージ;未登録語ファイル" : u"!!一括登録;未登録語ファイル"),
        sjis(merge ? u"!!読み出し辞書;" : u"!!対象辞書;") + (merge ? sourcePath : targetPath),
        sjis(merge ? u"!!書き込み辞書;" : u"!!単語ファイル;") + (merge ? targetPath : sourcePath),
        sjis(u"!!出力日時;") + stamp,
        "",
    };
    for (const std::string& line : lines) {
        const int code = writeLine(line);
        if (code != kCodeOk) return code;
    }
    return kCodeOk;
}

int SpellFailureReport::writeFailure(std::string_view word, int code) {
    // Counted before the file is looked at, so failed() is also right in mode 0, where no file is
    // open.
    if (code != 0 && code != kCodeNoTargetWords) ++failed_;
    if (!file_.isOpen()) return kCodeOk;
    int result = writeLine(word);
    if (result == kCodeOk) result = writeLine("!!" + failureReasonText(code));
    return result;
}

int SpellFailureReport::close() {
    if (!file_.isOpen()) return kCodeOk;
    std::string trailer;
    if (failed_ != 0) {
        char count[16];
        std::snprintf(count, sizeof count, "%u", failed_);
        trailer = "!!" + std::string(count) + sjis(u" 語登録できませんでした");
    } else {
        trailer = "!!" + failureReasonText(registered_ != 0 ? 0 : kCodeNoTargetWords);
    }
    int code = writeLine(trailer);
    if (code == kCodeOk) code = writeLine("");
    // The file is closed even after a failed write, and the earlier error is the one returned.
    if (file_.close() != 0 && code == kCodeOk) code = kCodeNotClosed;
    return code;
}

}  // namespace zmprf::spell
