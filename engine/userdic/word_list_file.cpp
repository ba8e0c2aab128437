/*
 * Opens word-list and ignore-key text files, works out their encoding and type from the first
 * bytes and the "!!" header line, and cuts each line into columns that become a word record or an
 * ignore key. The base class holds the file together with two error slots, one for its own codes
 * and one for errno values, which errorCode() folds into a single reported code. The reader must
 * be opened first; readLine() then loads one line, and readWord() or readIgnoreKey() parses that
 * line through a shared field position. The separator is found on the first line that has one and
 * kept until the next open().
 */
#include "engine/userdic/word_list_file.h"

#include <cerrno>
#include <climits>

#include "engine/core/ignore_key_archive.h"
#include "engine/core/proof_element.h"
#include "engine/foundation/path_utils.h"
#include "engine/userdic/pos_names.h"
#include "platform/codec.h"
#include "platform/system.h"

namespace zmprf::userdic {

namespace {

// Size of one read; a line may run across blocks, as the byte source in readLine() refills the
// block whenever it is used up.
constexpr size_t kBlockBytes = 2048;
// Twice kMaxLineUnits, so a line of two-byte characters has the same limit of 3499 characters in
// both encodings.
constexpr size_t kMaxLineBytes = 6998;  // multibyte lines; later bytes of the line are dropped
constexpr size_t kMaxLineUnits = 3499;  // UTF-16 lines

std::filesystem::path fsPath(const std::u16string& path) { return ferro::platform::toUtf8(path); }

// Covers blanks and comma forms alike (also the ideographic space and the ideographic, fullwidth
// and halfwidth commas), so empty columns at the end of a line vanish along with trailing blanks.
bool isTrimmed(char16_t c) {
    return c == u'\t' || c == u' ' || c == u',' || c == 0x3000 || c == 0x3001 || c == 0xFF0C || c == 0xFF64;
}

// The comma forms and the tab, but not the space: a space inside a column is part of its text.
bool isSeparatorChar(char16_t c) {
    return c == u',' || c == 0xFF64 || c == u'\t' || c == 0xFF0C || c == 0x3001;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x3000; }

// A decimal number as the C library reads one: leading blanks, a sign, the digits up to the first other
// character; 0 when there is none. Values beyond the long range saturate.
long readDecimal(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        int digit = text[i] - u'0';
        // Tests before multiplying, because overflow of a signed long is undefined. A negative
        // number too large to hold ends as -LONG_MAX.
        if (value > (LONG_MAX - digit) / 10) {
            value = LONG_MAX;
            break;
        }
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

bool beginsWith(const std::u16string& line, std::u16string_view prefix) {
    return line.size() >= prefix.size() && std::u16string_view(line).substr(0, prefix.size()) == prefix;
}

// Without a semicolon find() gives npos and the whole line is returned. The view points into line,
// so it must not outlive it or be used after line changes.
std::u16string_view beforeSemicolon(const std::u16string& line) {
    std::u16string_view view(line);
    return view.substr(0, view.find(u';'));
}

// Reported code of an errno value.
uint32_t codeOfErrno(int value) {
    switch (value) {
    case ENOENT: return kWordListNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EISDIR: return kWordListBadName;
    case EMFILE:
    case ENFILE: return kWordListTooManyOpen;
    case EROFS: return kWordListWriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kWordListDiskFull;
    case EBUSY:
    case ETXTBSY: return kWordListSharing;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return kWordListNotReady;
    default: return kWordListAccess;
    }
}

}  // namespace

// Cuts at the end only, since a leading separator stands for an empty first column: ",b,," becomes
// ",b". Columns lost this way are read back as empty by nextField().
void trimWordListLine(std::u16string& line) {
    size_t n = line.size();
    while (n > 0 && isTrimmed(line[n - 1])) --n;
    line.resize(n);
}

// ---------------------------------------------------------------------------------------------------------------
// File access shared by reader and writer

ZmProofDicUTFile::~ZmProofDicUTFile() = default;

// Accepts an absolute path to a file in an existing folder; the file itself need not exist. The
// tests on the text come first, so the file system is asked only about a well-formed path. The
// outcome is both stored in ownError_ and returned, 0 meaning usable, which also clears an earlier
// error.
uint32_t ZmProofDicUTFile::checkPath(const std::u16string& path) {
    bool usable = !path.empty() && path.front() == u'/' && path.back() != u'/' &&
                  ferro::platform::cp932ByteLength(path) <= kWordListPathLimitBytes &&
                  path.find(char16_t(0)) == std::u16string::npos && !isReservedDeviceName(path);
    if (usable) {
        std::filesystem::path p = fsPath(path);
        usable = !ferro::platform::isDirectory(p) && ferro::platform::isDirectory(p.parent_path());
    }
    ownError_ = usable ? 0 : static_cast<decltype(ownError_)>(kWordListBadName);
    return ownError_;
}

// Common way in for reading, creating and reopening. The causes are tested one by one before the
// real open, so that a missing or a read-only file gets its own code instead of whatever the open
// would report.
bool ZmProofDicUTFile::openWith(const std::u16string& path, ferro::platform::File::Mode mode, bool writeAccess,
                                bool mustExist) {
    path_ = path;
    systemError_ = 0;
    if (checkPath(path) != 0) return false;
    std::filesystem::path p = fsPath(path);
    if (ferro::platform::isDirectory(p)) {
        ownError_ = kWordListBadName;
        return false;
    }
    bool exists = ferro::platform::fileExists(p);
    if (mustExist && !exists) {
        // Sets the errno value by hand, so that errorCode() reports kWordListNotFound just as for
        // a failing system call.
        systemError_ = ENOENT;
        return false;
    }
    if (writeAccess && exists && !ferro::platform::isWritableFile(p)) {
        ownError_ = kWordListReadOnly;
        return false;
    }
    if (int e = file_.open(p, mode); e != 0) {
        systemError_ = e;
        return false;
    }
    return true;
}

bool ZmProofDicUTFile::open(const std::u16string& path) {
    return openWith(path, ferro::platform::File::Mode::read, false, true);
}

// An existing file is emptied only after it has been opened for writing, so a refused open leaves
// its content alone. The seek comes first because the cut is made at the current position.
bool ZmProofDicUTFile::create(const std::u16string& path) {
    if (!openWith(path, ferro::platform::File::Mode::readWrite, true, false)) return false;
    int64_t position = 0;
    if (int e = file_.seek(0, ferro::platform::File::Origin::begin, position); e != 0) {
        systemError_ = e;
        return false;
    }
    if (int e = file_.truncateHere(); e != 0) {
        systemError_ = e;
        return false;
    }
    return true;
}

bool ZmProofDicUTFile::openExisting(const std::u16string& path) {
    return openWith(path, ferro::platform::File::Mode::readWrite, true, true);
}

// Clears ownError_, so callers have to fetch errorCode() before closing. A system error stays
// readable until the next open, and a failure of the close itself shows up there, not in the
// result.
bool ZmProofDicUTFile::close() {
    if (file_.isOpen()) {
        if (int e = file_.close(); e != 0) systemError_ = e;
    }
    ownError_ = 0;
    return true;
}

// Measures by moving to the end and then goes back to the former position, so it can be called in
// the middle of reading. Sizes above 32 bits are capped: a file of 5 GB gives 4294967295. A
// failing seek gives 0, which looks like an empty file.
uint32_t ZmProofDicUTFile::getSize() {
    int64_t here = 0, end = 0;
    if (file_.seek(0, ferro::platform::File::Origin::current, here) != 0) return 0;
    if (file_.seek(0, ferro::platform::File::Origin::end, end) != 0) return 0;
    file_.seek(here, ferro::platform::File::Origin::begin, here);
    return end > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(end);
}

bool ZmProofDicUTFile::seek(uint64_t offset) {
    int64_t position = 0;
    if (file_.seek(static_cast<int64_t>(offset), ferro::platform::File::Origin::begin, position) != 0) {
        ownError_ = kWordListAccess;
        return false;
    }
    return true;
}

bool ZmProofDicUTFile::seekToEnd() {
    int64_t position = 0;
    if (int e = file_.seek(0, ferro::platform::File::Origin::end, position); e != 0) {
        systemError_ = e;
        return false;
    }
    return true;
}

// got is set to 0 first, so a failed read cannot leave an old count behind. Success with got at 0
// is what fillBlock() takes as the end of the file.
bool ZmProofDicUTFile::read(void* buffer, size_t count, size_t& got) {
    got = 0;
    if (int e = file_.read(buffer, count, got); e != 0) {
        systemError_ = e;
        return false;
    }
    return true;
}

bool ZmProofDicUTFile::write(const void* buffer, size_t count) {
    if (int e = file_.write(buffer, count); e != 0) {
        systemError_ = e;
        return false;
    }
    return true;
}

// The class's own code goes before the errno value. Own codes above 8192 are passed on as they
// are, a bad name becomes kWordListBadPath, and other own codes are reported as kWordListAccess.
uint32_t ZmProofDicUTFile::errorCode() const {
    if (ownError_ == kWordListBadName) return kWordListBadPath;
    if (ownError_ > 8192) return ownError_;
    if (ownError_ != 0) return kWordListAccess;
    if (systemError_ != 0) return codeOfErrno(systemError_);
    return kWordListOk;
}

// ---------------------------------------------------------------------------------------------------------------
// Reader

bool ZmProofDicUTFileTesmoV2Reader::open(const std::u16string& path, bool allowSpellLists) {
    separator_ = 0;
    fileType_ = kUnknownWordListType;
    encoding_ = kUnknownEncoding;
    readerError_ = 0;
    block_.clear();
    blockFill_ = blockIndex_ = 0;
    consumed_ = 0;
    if (!ZmProofDicUTFile::open(path)) {
        readerError_ = errorCode();
        return false;
    }
    fileSize_ = getSize();
    if (fileSize_ == 0) {
        readerError_ = kWordListBadFormat;
        return false;
    }
    // Zero-filled, so that a file shorter than six bytes is compared with defined values.
    unsigned char first[6] = {};
    size_t got = 0;
    if (!read(first, sizeof first, got)) {
        readerError_ = errorCode();
        return false;
    }
    // FF FE is the byte order mark of little-endian UTF-16. Without a mark the encoding follows
    // from how the "!!" that begins a header is stored: two adjacent bytes, or each followed by a
    // zero byte.
    if (first[0] == 0xFF && first[1] == 0xFE)
        encoding_ = kUtf16WithMark;
    else if (first[0] == '!' && first[1] == '!')
        encoding_ = kMultibyte;
    else if (first[0] == '!' && first[1] == 0 && first[2] == '!' && first[3] == 0)
        encoding_ = kUtf16WithoutMark;
    else {
        readerError_ = kWordListBadFormat;
        return false;
    }
    // The bytes just looked at belong to the header line, so reading starts over. A byte order
    // mark is dropped by readLine().
    if (!seek(0)) {
        readerError_ = errorCode();
        return false;
    }
    if (!readLine()) {
        readerError_ = kWordListBadFormat;
        return false;
    }
    detectHeader(allowSpellLists);
    return readerError_ == 0;
}

// Tells an unknown kind of file from an unknown version of a known kind: "!!ZMPROOF_WORD2" matches
// a known prefix but not the whole header and gives kWordListBadVersion, while a line with no
// known prefix gives kWordListBadFormat. The line has already been trimmed, so separators behind
// the header do no harm.
void ZmProofDicUTFileTesmoV2Reader::detectHeader(bool allowSpellLists) {
    struct Exact {
        std::u16string_view prefix;
        std::u16string_view whole;
        uint16_t type;
    };
    static constexpr Exact kExact[] = {
        {u"!!ZMPROOF_WORD", u"!!ZMPROOF_WORD1", kFullWordList},
        {u"!!ZMPROOF_IGNORE", u"!!ZMPROOF_IGNORE1", kIgnoreKeyList},
        {u"!!ZMPRF", u"!!ZMPRF1", kShortWordList},
        {u"!!POMEK", u"!!POMEK2", kPomekWordList},
    };
    auto settle = [this](bool known, uint16_t type) {
        if (known)
            fileType_ = type;
        else
            readerError_ = kWordListBadVersion;
    };
    for (const Exact& e : kExact) {
        if (beginsWith(line_, e.prefix)) return settle(line_ == e.whole, e.type);
    }
    if (beginsWith(line_, u"!!DICUT")) {
        // These headers may carry further text behind a semicolon, so only the part before it is
        // compared.
        std::u16string_view head = beforeSemicolon(line_);
        return settle(head == u"!!DICUT15" || head == u"!!DICUT16" || head == u"!!DICUT17", kInputMethodTextList);
    }
    if (beginsWith(line_, u"!!NUVIK_TANGO_TEXT_HEADER_"))
        return settle(beforeSemicolon(line_) == u"!!NUVIK_TANGO_TEXT_HEADER_1", kInputMethodTextList);
    if (beginsWith(line_, u"!!ZMPROOF_NUVIKDIC")) return settle(line_ == u"!!ZMPROOF_NUVIKDIC1", kInputMethodWordList);
    // When spelling lists are not wanted, or the file is UTF-16, the same header falls through to
    // the bad-format case.
    if (allowSpellLists && encoding_ == kMultibyte && beginsWith(line_, u"!!SPELL"))
        return settle(line_ == u"!!SPELL1" || line_ == u"!!SPELL2", kSpellingWordList);
    readerError_ = kWordListBadFormat;
}

bool ZmProofDicUTFileTesmoV2Reader::fillBlock() {
    block_.resize(kBlockBytes);
    size_t got = 0;
    if (!read(block_.data(), kBlockBytes, got)) {
        // A failing block read ends reading like the end of the file.
        readerError_ = errorCode();
        got = 0;
    }
    blockFill_ = got;
    blockIndex_ = 0;
    return got != 0;
}

// Returns false only when no byte was left. CR, LF and 0x1A each end a line, so "ab" CR LF "cd"
// comes out as "ab", an empty line and "cd"; the empty one is harmless because isSkipLine()
// filters it. Each call overwrites the line and resets the field position.
bool ZmProofDicUTFileTesmoV2Reader::readLine(bool* atEnd) {
    line_.clear();
    fieldPosition_ = 0;
    auto nextByte = [this]() -> int {
        if (blockIndex_ >= blockFill_ && !fillBlock()) return -1;
        ++consumed_;
        return static_cast<unsigned char>(block_[blockIndex_++]);
    };
    bool any = false;
    if (isUnicode()) {
        for (;;) {
            int low = nextByte();
            if (low < 0) break;
            any = true;
            int high = nextByte();
            if (high < 0) break;  // an odd last byte is dropped
            // The low byte comes first, as in the little-endian form that open() recognises.
            char16_t unit = static_cast<char16_t>(low | (high << 8));
            if (unit == 0xFEFF) continue;
            if (unit == 0x0D || unit == 0x0A || unit == 0x1A) break;
            // Units over the limit are read but not kept, so the next call still begins at the
            // next line.
            if (line_.size() < kMaxLineUnits) line_.push_back(unit);
        }
    } else {
        std::string bytes;
        for (;;) {
            int b = nextByte();
            if (b < 0) break;
            any = true;
            if (b == 0x0D || b == 0x0A || b == 0x1A) break;
            if (bytes.size() < kMaxLineBytes) bytes.push_back(static_cast<char>(b));
        }
        // Decoded only when the line is complete, because a CP932 character may take two bytes.
        // Its second byte is never below 0x40, so the line-end tests above cannot hit half a
        // character.
        line_ = ferro::platform::fromCp932(bytes);
    }
    // Set together with the last line already, so a caller need not wait for a call that returns
    // false.
    if (atEnd) *atEnd = blockIndex_ >= blockFill_ && consumed_ >= fileSize_;
    if (!any) return false;
    // A last line without a line end is returned like any other.
    trimWordListLine(line_);
    return true;
}

bool ZmProofDicUTFileTesmoV2Reader::isSkipLine() const { return line_.empty() || beginsWith(line_, u"!!"); }

// Counts from the current position, then rewinds to the start of the file and not to where it was;
// the header comes up again and is skipped as a "!!" line. Returns -1 when the rewind fails. The
// current line is lost.
int ZmProofDicUTFileTesmoV2Reader::countDataLines() {
    int count = 0;
    while (readLine()) {
        if (!isSkipLine()) ++count;
    }
    // The buffered block has to be thrown away along with the seek, or the next readLine() would
    // go on serving old bytes.
    blockFill_ = blockIndex_ = 0;
    consumed_ = 0;
    if (!seek(0)) return -1;
    return count;
}

// Reads the column at the field position and stops on the separator, not behind it, so callers use
// skipSeparator() between two fields. Past the end of the line it returns an empty text, which is
// how trimmed trailing columns come back.
std::u16string ZmProofDicUTFileTesmoV2Reader::nextField() {
    const std::u16string& s = line_;
    size_t& pos = fieldPosition_;
    if (separator_ == 0) {
        // A tab anywhere in the line wins, so commas inside tab-separated text stay text.
        // Otherwise the first separator character decides.
        if (s.find(u'\t') != std::u16string::npos) {
            separator_ = u'\t';
        } else {
            size_t i = pos;
            // A quoted first column is jumped over, so that for "a;b,c",d in quotes the separator
            // is taken from behind the closing quote. A quote preceded by a backslash does not
            // close the column.
            if (i < s.size() && s[i] == u'"') {
                size_t j = i + 1;
                while (j < s.size() && !(s[j] == u'"' && s[j - 1] != u'\\')) ++j;
                i = j < s.size() ? j + 1 : s.size();
            }
            for (; i < s.size(); ++i) {
                if (isSeparatorChar(s[i])) {
                    separator_ = s[i];
                    break;
                }
            }
        }
    }
    if (pos >= s.size()) return {};
    // A line without any separator is one single column. The separator stays unset, so the next
    // line gets its own try.
    if (separator_ == 0) {
        if (pos != 0) return {};
        pos = s.size();
        return s;
    }
    // Quotes have a meaning only in comma-like lists; in a tab list they are ordinary characters.
    if (separator_ != u'\t' && s[pos] == u'"') return quotedField();
    size_t end = s.find(separator_, pos);
    if (end == std::u16string::npos) end = s.size();
    std::u16string field = s.substr(pos, end - pos);
    pos = end;
    return field;
}

// A backslash takes the next character literally, and separators count only once the quote has
// been closed. The column "a,\"b" followed by a comma gives a,"b and stops on that comma. Text
// between the closing quote and the separator is kept.
std::u16string ZmProofDicUTFileTesmoV2Reader::quotedField() {
    const std::u16string& s = line_;
    size_t i = fieldPosition_ + 1;
    std::u16string out;
    bool closed = false;
    while (i < s.size()) {
        char16_t c = s[i];
        if (c == u'\\') {
            if (i + 1 < s.size()) out.push_back(s[i + 1]);
            i += 2;
            continue;
        }
        if (c == u'"') {
            closed = true;
            ++i;
            continue;
        }
        if (closed && c == separator_) break;
        out.push_back(c);
        ++i;
    }
    // A backslash at the very end of the line moves i one past the end, hence the limit.
    fieldPosition_ = std::min(i, s.size());
    return out;
}

// The column holds either a name or a number from 1 to 41, which is replaced by its name. Anything
// that does not begin with a number other than 0 is kept as a name; in input-method text lists
// trailing * and $ are removed from it. On failure part keeps its text.
bool ZmProofDicUTFileTesmoV2Reader::readPart(std::u16string& part, bool inputMethodText) {
    long number = readDecimal(part);
    if (number == 0) {
        if (inputMethodText) {
            while (!part.empty() && (part.back() == u'*' || part.back() == u'$')) part.pop_back();
        }
        return true;
    }
    std::u16string name;
    // The range is tested on the long value before the cast, so 65543 is refused instead of
    // wrapping round to 7.
    if (number >= 1 && number <= 41 && posNameOfCode(posCodeOfNumber(static_cast<int16_t>(number)), name)) {
        part = std::move(name);
        return true;
    }
    readerError_ = kWordListBadPartNumber;
    return false;
}

// Reads "cost/Llevel", where either half may be missing and anything behind a second slash is
// ignored. "-5/L2" stores the cost as 251, the low 8 bits of -5, and level 2. An empty column is
// fine; otherwise at least one half must be valid.
bool ZmProofDicUTFileTesmoV2Reader::readCostLevel(const std::u16string& column, DicWordRecord& record) {
    if (column.empty()) return true;
    size_t slash = column.find(u'/');
    std::u16string cost = column.substr(0, slash);
    std::u16string level;
    if (slash != std::u16string::npos) {
        size_t next = column.find(u'/', slash + 1);
        level = column.substr(slash + 1, next == std::u16string::npos ? std::u16string::npos : next - slash - 1);
    }
    bool valid = false;
    if (!cost.empty()) {
        long n = readDecimal(cost);
        auto value = static_cast<int16_t>(static_cast<uint16_t>(n));
        // readDecimal() also gives 0 for text that is no number, so a zero cost is accepted only
        // when the column says exactly "0".
        if ((value >= -128 && value <= 127 && value != 0) || cost == u"0") {
            // Costs are stored as their low 8 bits, the form the lists write, so a cost survives export
            // and import unchanged.
            record.Cost = static_cast<uint8_t>(value);
            valid = true;
        }
    }
    if (!level.empty() && level[0] == u'L') {
        long n = readDecimal(std::u16string_view(level).substr(1));
        if (n >= 1 && n <= 3) {
            record.Level = static_cast<uint16_t>(n);
            valid = true;
        }
    }
    return valid;
}

// Joins the three parallel columns of each slot into one candidate. Slots with all three empty are
// passed over, so slots 1 and 3 filled give two neighbouring candidates. The braces take hyoki,
// part, comment, an order different from that of the parameters.
void ZmProofDicUTFileTesmoV2Reader::readCandidates(DicWordRecord& record, std::u16string (&hyoki)[kMaxCandidates],
                                                   std::u16string (&comment)[kMaxCandidates],
                                                   std::u16string (&part)[kMaxCandidates]) {
    for (size_t i = 0; i < kMaxCandidates; ++i) {
        if (hyoki[i].empty() && comment[i].empty() && part[i].empty()) continue;
        record.candidates.push_back({hyoki[i], part[i], comment[i]});
    }
}

// Parses the line loaded last; the column order depends on the file type found by open(). Texts
// and candidates are added to what the record holds, so it should come in empty. False means a
// part-of-speech number was not usable, with the columns read up to then already in the record.
bool ZmProofDicUTFileTesmoV2Reader::readWord(DicWordRecord& record) {
    record.Cost = 0;
    record.Level = 0;
    readerError_ = 0;
    fieldPosition_ = 0;
    auto column = [this](bool first = false) {
        if (!first) skipSeparator();
        return nextField();
    };
    // Stops at the end of the line, leaving the remaining slots empty.
    auto group = [this, &column](std::u16string (&out)[kMaxCandidates]) {
        for (auto& text : out) {
            if (atLineEnd()) break;
            text = column();
        }
    };
    std::u16string hyoki[kMaxCandidates], comment[kMaxCandidates], part[kMaxCandidates];
    switch (fileType_) {
    case kFullWordList:
    case kInputMethodWordList: {
        record.Hyoki += column(true);
        record.Yomi += column();
        std::u16string partText = column();
        bool partRead = readPart(partText, false);
        // Stored before the result is tested, so that a record with a bad number still shows the
        // text that was read.
        record.Part += partText;
        if (!partRead) return false;
        // An unusable cost is only noted in readerError_; the rest of the line is read and the
        // word stays usable.
        if (!readCostLevel(column(), record)) readerError_ = kWordListCostIgnored;
        record.Reason += column();
        record.Comment += column();
        group(hyoki);
        group(comment);
        group(part);
        for (auto& text : part) {
            if (!readPart(text, false)) return false;
        }
        readCandidates(record, hyoki, comment, part);
        return true;
    }
    case kShortWordList:
    case kPomekWordList: {
        record.Hyoki += column(true);
        record.Yomi += column();
        std::u16string partText = column();
        bool partRead = readPart(partText, false);
        record.Part += partText;
        if (!partRead) return false;
        group(hyoki);
        readCandidates(record, hyoki, comment, part);
        return true;
    }
    // Here the reading comes before the written form, the reverse of the other lists.
    case kInputMethodTextList: {
        record.Yomi += column(true);
        record.Hyoki += column();
        std::u16string partText = column();
        bool partRead = readPart(partText, true);
        record.Part += partText;
        if (!partRead) return false;
        std::u16string a = column();
        column();  // read and dropped
        if (!a.empty() && a[0] == 0x7F) {
            // A fourth column that begins with 0x7F, "7" and ";" holds a comment from its fourth
            // character on. Text that was split at separators is joined again, without the
            // separators. With 0x7F and anything else, the column is dropped.
            if (a.size() >= 4 && a[1] == u'7' && a[2] == u';') {
                record.Comment += a.substr(3);
                for (size_t i = 0; i < kMaxCandidates && !atLineEnd(); ++i) record.Comment += column();
            }
            return true;
        }
        record.Reason += a;
        group(hyoki);
        readCandidates(record, hyoki, comment, part);
        return true;
    }
    default: return true;
    }
}

// Only the third column matters. If it is missing, the result is false and the key is left as it
// came in.
bool ZmProofDicUTFileTesmoV2Reader::readIgnoreKey(ProofElementKeyImpl& key) {
    fieldPosition_ = 0;
    nextField();  // the text key and the function name: the archive holds both
    skipSeparator();
    nextField();
    skipSeparator();
    std::u16string archived = nextField();
    if (archived.empty()) return false;
    std::vector<uint8_t> bytes = decodeBase64Leniently(ferro::platform::toCp932(archived));
    // The archive replaces every field of the key, the two text columns included; an archive that cannot be
    // read leaves the key cleared.
    zmprf::readIgnoreKey(bytes, key);
    return true;
}

}  // namespace zmprf::userdic
