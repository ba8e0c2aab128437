/*
 * Converts Shift-JIS words into the half-width form the spell engine works on, and gives
 * corrections back the look of the text. Two tables built at compile time, one of width pairs and
 * one indexed by full-width code, serve the width conversions; no function keeps state between
 * calls. normaliseSpellWord turns a word into half-width text with one attribute byte per
 * character, and rebuildCandidate gives a correction the capitals and width of the word it
 * replaces. Character classes, the notation around a word and case-blind comparison are read
 * straight from the bytes passed in.
 */
#include "engine/spell/spell_text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zmprf::spell {

namespace {

// `full` holds lead * 256 + trail: 'A' is paired with 0x8260, the bytes 0x82 0x60.
struct WidthPair {
    char half;
    unsigned full;
};

// The width table, in its order: half to full takes the first entry of a character, full to half finds the
// entry of the code (so both full-width double quotes become the half-width one).
constexpr std::array<WidthPair, 97> makeWidthTable() {
    std::array<WidthPair, 97> table{};
    std::size_t i = 0;
    table[i++] = {' ', 0x8140};
    // Each run is contiguous in Shift-JIS, so an offset is enough: 'C' is 0x8260 + 2 = 0x8262. The
    // small letters need their own base, as the capitals end at 0x8279 and 'a' is 0x8281.
    for (int c = 0; c < 26; ++c) table[i++] = {static_cast<char>('A' + c), 0x8260u + c};
    for (int c = 0; c < 26; ++c) table[i++] = {static_cast<char>('a' + c), 0x8281u + c};
    for (int c = 0; c < 10; ++c) table[i++] = {static_cast<char>('0' + c), 0x824Fu + c};
    const WidthPair rest[] = {
        {'(', 0x8169},  {'<', 0x8171},  {'[', 0x816D}, {'{', 0x816F}, {')', 0x816A}, {'>', 0x8172}, {']', 0x816E},
        {'}', 0x8170},  {'!', 0x8149},  {'.', 0x8144}, {'?', 0x8148}, {'"', 0x8168}, {'"', 0x8167}, {'\'', 0x8166},
        {'\'', 0x8165}, {'`', 0x814D},  {',', 0x8143}, {':', 0x8146}, {';', 0x8147}, {'$', 0x8190}, {'&', 0x8195},
        {'-', 0x817C},  {'/', 0x815E},  {'#', 0x8194}, {'%', 0x8193}, {'*', 0x8196}, {'+', 0x817B}, {'=', 0x8181},
        {'@', 0x8197},  {'\\', 0x818F}, {'^', 0x814F}, {'_', 0x8151}, {'|', 0x8162}, {'~', 0x8150},
    };
    // 1 space, 52 letters, 10 digits and these 34 signs make 97, so a new pair needs a larger
    // array size too. A missing one would leave a zero pair, whose code lies below kFullLow and
    // does not compile.
    for (const WidthPair& pair : rest) table[i++] = pair;
    return table;
}

constexpr std::array<WidthPair, 97> kWidthTable = makeWidthTable();

// Full to half by the code, for the codes the table spans: the first entry of a code wins, as in the table.
constexpr unsigned kFullLow = 0x8140, kFullHigh = 0x829B;
// kFullHigh is exclusive: the last code is 'z' at 0x829A. Codes in the span that the table lacks
// stay 0, which means "no half-width form".
constexpr std::array<char, kFullHigh - kFullLow> makeHalfByCode() {
    std::array<char, kFullHigh - kFullLow> halves{};
    // Runs backwards so that, for a repeated code, the earlier entry is written last and wins.
    for (std::size_t i = kWidthTable.size(); i-- > 0;) halves[kWidthTable[i].full - kFullLow] = kWidthTable[i].half;
    return halves;
}
constexpr std::array<char, kFullHigh - kFullLow> kHalfByCode = makeHalfByCode();
static_assert([] {
    for (const WidthPair& pair : kWidthTable)
        if (pair.full < kFullLow || pair.full >= kFullHigh || pair.half == 0) return false;
    return true;
}());

// Past the end reads as 0, the same as a NUL in the text, so callers can look one byte ahead
// without testing the length.
unsigned char byteAt(std::string_view text, std::size_t pos) {
    return pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0;
}

unsigned codeAt(std::string_view text, std::size_t pos) { return byteAt(text, pos) * 256u + byteAt(text, pos + 1); }

// Length of the run of the same character (one or two bytes wide) that starts at `pos`.
int runLength(std::string_view text, std::size_t pos, int width) {
    int run = 0;
    const std::string_view unit = text.substr(pos, width);
    // Counts forward only and in whole units: on "---" position 0 gives 3 and position 2 gives 1.
    // `pos` must lie within the text, since substr throws past its end.
    while (pos + width <= text.size() && text.substr(pos, width) == unit) {
        ++run;
        pos += width;
    }
    return run;
}

bool inRange(unsigned code, unsigned lo, unsigned hi) { return code >= lo && code <= hi; }

}  // namespace


// A loop that steps by this length has to handle 0 (NUL and the control bytes 5 to 0x1F), or it
// stays on the same byte.
int sjisCharLength(unsigned char byte) {
    if (isSjisLead(byte) || (byte >= 1 && byte <= 4)) return 2;
    return byte >= 0x20 ? 1 : 0;
}

// `pos` must be a character boundary: on the second byte of a double-byte character, that byte
// would be classed as a character of its own.
int classifySjisChar(std::string_view text, std::size_t pos) {
    const unsigned char b = byteAt(text, pos);
    if (b == 0) return 0;
    // Marker bytes 1 and 2 give the dash kind, 3 and 4 the ellipsis kind; the even ones take the
    // negative sign of single-byte text, although sjisCharLength gives 2 for all four.
    if (b >= 1 && b <= 4) return b == 2 ? -16 : b == 1 ? 16 : b == 4 ? -17 : 17;
    if (isSjisLead(b)) {
        // A lead byte with nothing or a NUL after it forms no code, so it is caught before the
        // ranges; its class is negative.
        if (byteAt(text, pos + 1) == 0) return -20;
        const unsigned code = codeAt(text, pos);
        if (inRange(code, 0x824F, 0x8258)) return 1;
        if (inRange(code, 0x8260, 0x8279) || inRange(code, 0x8281, 0x829A)) return 2;
        switch (code) {
            case 0x814F:
            case 0x8150:
            case 0x8151:
            case 0x8162:
            case 0x817B:
            case 0x8181:
            case 0x818F:
            case 0x8190:
            case 0x8193:
            case 0x8194:
            case 0x8195:
            case 0x8196:
            case 0x8197:
                return 3;
            case 0x8169:
            case 0x816D:
            case 0x816F:
            case 0x8171:
                return 4;
            case 0x816A:
            case 0x816E:
            case 0x8170:
            case 0x8172:
                return 5;
            case 0x8140:
                return 6;
            case 0x814D:
            case 0x8165:
            case 0x8166:
            case 0x8167:
            case 0x8168:
                return 7;
            case 0x817C:
                // Only what follows counts: "--" in full width gives 16 at its first hyphen but 8
                // at its last, so a caller that wants one dash has to step over the whole run.
                return runLength(text, pos, 2) >= 2 ? 16 : 8;
            case 0x815E:
                return 9;
            case 0x8143:
                return 10;
            case 0x8146:
                return 11;
            case 0x8147:
                return 12;
            case 0x8144:
                return runLength(text, pos, 2) >= 3 ? 17 : 13;
            case 0x8148:
                return 14;
            case 0x8149:
                return 15;
            default:
                return 50;
        }
    }
    const char c = static_cast<char>(b);
    if (isAsciiDigit(c)) return -1;
    if (isAsciiLetter(c)) return -2;
    switch (c) {
        case '#':
        case '$':
        case '%':
        case '&':
        case '*':
        case '+':
        case '=':
        case '@':
        case '\\':
        case '^':
        case '_':
        case '~':
        case '|':
            return -3;
        case '(':
        case '<':
        case '[':
        case '{':
            return -4;
        case ')':
        case '>':
        case ']':
        case '}':
            return -5;
        case ' ':
        case '\t':
            return -6;
        case '"':
        case '\'':
        case '`':
            return -7;
        case '-':
            return runLength(text, pos, 1) >= 2 ? -16 : -8;
        case '/':
            return -9;
        case ',':
            return -10;
        case ':':
            return -11;
        case ';':
            return -12;
        case '.':
            // Two periods stay periods. In "...." positions 0 and 1 give -17, positions 2 and 3
            // give -13.
            return runLength(text, pos, 1) >= 3 ? -17 : -13;
        case '?':
            return -14;
        case '!':
            return -15;
        default:
            return -50;
    }
}

char halfWidthOf(unsigned code) {
    // The range test guards the unsigned subtraction, which would wrap for a code below kFullLow.
    return code >= kFullLow && code < kFullHigh ? kHalfByCode[code - kFullLow] : 0;
}

unsigned fullWidthOf(char half) {
    // The first match wins, so '"' gives 0x8168. A full-width 0x8167 taken to half width and back
    // therefore comes out as 0x8168.
    for (const WidthPair& pair : kWidthTable)
        if (pair.half == half) return pair.full;
    return 0;
}

bool toHalfWidthWord(std::string_view word, std::string& out) {
    // No double-byte character (a lead byte before the last byte): the word is its own half-width form.
    if (word.empty()) {
        out.clear();
        return true;
    }
    // The last byte is left out because a lead byte there has no trail to convert; the empty test
    // above keeps end() - 1 valid.
    if (std::none_of(word.begin(), word.end() - 1, [](char c) { return isSjisLead(static_cast<unsigned char>(c)); })) {
        out.assign(word.data(), word.size());
        return true;
    }
    std::string result;
    result.reserve(word.size());
    for (std::size_t i = 0; i < word.size();) {
        const unsigned char b = static_cast<unsigned char>(word[i]);
        if (isSjisLead(b) && i + 1 < word.size()) {
            const char half = halfWidthOf(codeAt(word, i));
            // One character without a half-width form gives up the whole word: `out` gets the
            // original, not the part converted so far.
            if (half == 0) {
                out.assign(word);
                return false;
            }
            result += half;
            i += 2;
        } else {
            // Single bytes are copied unchecked, even a lone lead byte at the end, so a true
            // result does not mean plain ASCII.
            result += static_cast<char>(b);
            ++i;
        }
    }
    out = std::move(result);
    return true;
}

bool toFullWidthWord(std::string_view word, std::string& out) {
    std::string result;
    for (std::size_t i = 0; i < word.size();) {
        const unsigned char b = static_cast<unsigned char>(word[i]);
        // Double-byte characters pass through as they are, kana and kanji included. A lead byte at
        // the very end falls to the lookup below and fails there.
        if (isSjisLead(b) && i + 1 < word.size()) {
            result.append(word.substr(i, 2));
            i += 2;
            continue;
        }
        const unsigned full = fullWidthOf(static_cast<char>(b));
        if (full == 0) {
            out.assign(word);
            return false;
        }
        result += static_cast<char>(full >> 8);
        result += static_cast<char>(full & 0xFF);
        ++i;
    }
    out = std::move(result);
    return true;
}

// The first pass converts and records attributes, the second checks the half-width result, so
// full-width brackets and hyphens are refused like half-width ones. After any code but kWordOk,
// `out` may hold only part of the word.
int normaliseSpellWord(int mode, std::string_view word, WordForm& out) {
    out.half.clear();
    out.attributes.clear();
    std::size_t characters = 0;
    for (std::size_t i = 0; i < word.size() && word[i] != '\0';) {
        // Words of 65 to 67 characters are still read to the end, so a bad character in them is
        // reported as kWordBadChar before the length test below is reached.
        if (++characters >= 68) return kWordTooLong;
        const unsigned char b = static_cast<unsigned char>(word[i]);
        char half;
        uint8_t attribute = 0;
        if (isSjisLead(b)) {
            if (i + 1 >= word.size()) return kWordBadChar;
            half = halfWidthOf(codeAt(word, i));
            if (half == 0) return kWordBadChar;
            attribute = kAttrFullWidth;
            i += 2;
        } else {
            if (b < 0x20 || b >= 0x7F) return kWordBadChar;
            half = static_cast<char>(b);
            ++i;
        }
        if (isAsciiUpper(half)) {
            attribute |= kAttrCapital;
            // The capital bit is set before the letter is lowered, so the capital is not lost: in
            // mode 3 a full-width 'A' becomes 'a' with attribute 0x03.
            if (mode == 3) half = static_cast<char>(half - 'A' + 'a');
        } else if (isAsciiDigit(half)) {
            attribute |= kAttrDigit;
        } else if (half == '.' || half == ',') {
            attribute |= kAttrPeriodComma;
        } else if (half == ' ') {
            attribute |= kAttrSpace;
        } else if (!isAsciiLower(half)) {
            attribute |= kAttrSign;
        }
        out.half += half;
        out.attributes += static_cast<char>(attribute);
    }
    if (out.half.size() > kMaxWordBytes) return kWordTooLong;
    if (out.half.empty()) return kWordEmpty;
    bool hasLetter = false;
    for (std::size_t i = 0; i < out.half.size(); ++i) {
        const char c = out.half[i];
        if (isAsciiLetter(c)) hasLetter = true;
        if (c == ' ') {
            if (mode != 0) return kWordBadChar;
            continue;
        }
        if (c < 0x21 || c > 0x7E) return kWordBadChar;
        if (c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}')
            return kWordBadChar;
        if (mode == 2) {
            if (c == '-' && i + 1 < out.half.size() && out.half[i + 1] == '-') return kWordBadChar;
            if (c == '.' && out.half.compare(i, 3, "...") == 0) return kWordBadChar;
        }
    }
    if (mode == 2 && !hasLetter) return kWordBadChar;
    return kWordOk;
}

int letterShape(std::string_view half) {
    bool lower = false;
    int capitals = 0;
    bool firstCapital = !half.empty() && isAsciiUpper(half[0]);
    for (char c : half) {
        if (isAsciiLower(c)) lower = true;
        if (isAsciiUpper(c)) ++capitals;
    }
    // Has to come before the lower-case test: "A" is 2 here, while "USA" goes on to 4 and
    // "iPhone", whose one capital is not first, to 0.
    if (firstCapital && capitals == 1) return 2;
    if (!lower) return 4;
    if (capitals == 0) return 1;
    return 0;
}

std::string rebuildCandidate(std::string_view candidate, std::string_view word, bool lettersAsWritten) {
    std::string wordHalf;
    toHalfWidthWord(word, wordHalf);
    std::string result(candidate);
    const bool spaces = candidate.find(' ') != std::string_view::npos || wordHalf.find(' ') != std::string::npos;
    // A capital of the candidate's own survives a lower-case word: "Paris" for "pariz" skips this
    // block. "PARIZ" has shape 4 and gives "PARIS".
    if (!lettersAsWritten && (letterShape(candidate) == 1 || letterShape(wordHalf) == 4 || spaces)) {
        // `w` and `c` step through the parts together. For "Alot" and "a lot" the first part gives
        // "A"; then `w` is past the word, the part is empty and "lot" stays small: "A lot".
        std::size_t w = 0, c = 0;
        while (c < result.size()) {
            // One part of the word and of the candidate: up to the next space.
            const std::size_t wEnd = std::min(wordHalf.find(' ', w), wordHalf.size());
            const std::size_t cEnd = std::min(result.find(' ', c), result.size());
            std::string_view part =
                std::string_view(wordHalf).substr(std::min(w, wordHalf.size()), wEnd - std::min(w, wEnd));
            bool firstCap = false, restCap = false;
            std::size_t letters = 0;
            for (char ch : part) {
                if (!isAsciiLetter(ch)) continue;
                if (letters == 0) firstCap = isAsciiUpper(ch);
                // The second letter decides for all later ones: "TEh" turns "the" into "THE". A
                // one-character part has no second letter, so "A" turns "an" into "AN".
                if (letters == 1 || (letters == 0 && part.size() == 1)) restCap = isAsciiUpper(ch);
                ++letters;
            }
            // Without a leading capital the rest is small too: "tEH" gives "the".
            if (!firstCap) restCap = false;
            bool first = true;
            for (std::size_t i = c; i < cEnd; ++i) {
                char& ch = result[i];
                if (!isAsciiLetter(ch)) continue;
                const bool capital = first ? firstCap : restCap;
                if (capital && isAsciiLower(ch)) ch = static_cast<char>(ch - 'a' + 'A');
                if (!capital && isAsciiUpper(ch)) ch = static_cast<char>(ch - 'A' + 'a');
                first = false;
            }
            c = cEnd + 1;
            w = wEnd + 1;
        }
    }
    // Width: full width when every character of the word after the first was full width.
    std::size_t characters = 0, fullAfterFirst = 0;
    bool firstFull = false;
    for (std::size_t i = 0; i < word.size();) {
        const bool full = isSjisLead(static_cast<unsigned char>(word[i]));
        if (characters == 0)
            firstFull = full;
        else if (full)
            ++fullAfterFirst;
        ++characters;
        i += full ? 2 : 1;
    }
    // A half-width 'T' before full-width "eh" still gives full width (2 of 2 after the first); one
    // later half-width character keeps the result half width.
    const bool wantFull = characters == 1 ? firstFull : (characters > 1 && fullAfterFirst == characters - 1);
    if (!wantFull) return result;
    std::string full;
    for (char ch : result) {
        const unsigned code = fullWidthOf(ch);
        if (code == 0) {
            full += ch;
        } else {
            full += static_cast<char>(code >> 8);
            full += static_cast<char>(code & 0xFF);
        }
    }
    return full;
}

namespace {

// Whether the byte before `pos` (a character boundary) is a character of its own, not the second byte of a
// double-byte one: the lead bytes that run up to it pair off from the start of their run.
bool singleByteBefore(std::string_view text, std::size_t pos) {
    // Some trail bytes equal ASCII signs: in 0x83 0x5C the 0x5C is no backslash. The run of lead
    // bytes before it is 1, odd, so the answer is false; in 0x83 0x83 0x5C the first two pair off
    // and 0x5C stands alone.
    if (pos < 2 || !isSjisLead(static_cast<unsigned char>(text[pos - 2]))) return true;
    std::size_t run = 0;
    for (std::size_t i = pos - 1; i > 0 && isSjisLead(static_cast<unsigned char>(text[i - 1])); --i) ++run;
    return run % 2 == 0;
}

// Bytes of 0x80 and more fail whether char is signed or not. NUL fails too, which the strchr tests
// below need, as strchr finds the terminator when asked for NUL.
bool isAsciiMark(char c) { return c > ' ' && c < 0x7F; }

}  // namespace

WordSurroundings surroundingsOf(std::string_view text, std::size_t start, std::size_t end) {
    constexpr std::size_t kReach = 128;
    start = std::min(start, text.size());
    end = std::min(std::max(end, start), text.size());
    // Only the backward scan needs singleByteBefore; the forward one starts at a boundary and
    // stops at the first lead byte.
    std::size_t from = start, to = end;
    while (from > 0 && start - from < kReach && isAsciiMark(text[from - 1]) && singleByteBefore(text, from)) --from;
    while (to < text.size() && to - end < kReach && isAsciiMark(text[to])) ++to;
    std::string_view before = text.substr(from, start - from), after = text.substr(end, to - end);
    WordSurroundings s;
    // Read before the trimming below, which drops a trailing colon from `after`.
    s.colonBeside = (!before.empty() && before.back() == ':') || (!after.empty() && after.front() == ':');
    // What encloses a word of prose or ends its clause: the quotes and brackets that open before it, the
    // quotes, brackets and marks after it.
    while (!before.empty() && std::strchr("\"'([", before.front()) != nullptr) before.remove_prefix(1);
    while (!after.empty() && std::strchr("\"')].,;:!?", after.back()) != nullptr) after.remove_suffix(1);
    // Looked for in what the trimming leaves: ("London,Paris") leaves nothing, while f(a,b) keeps
    // "f(" because trimming stops at the 'f'.
    constexpr std::string_view kCodeSigns = "${}<>%@=/\\|~^#&*+_([`";
    // The value of an option, one space after it (pgrep -u root,daemon, --debug abnormal,chat).
    bool optionValue = false;
    if (from == start && from >= 2 && text[from - 1] == ' ' && singleByteBefore(text, from)) {
        std::size_t option = from - 1;
        while (option > 0 && from - option < kReach && isAsciiMark(text[option - 1]) && singleByteBefore(text, option))
            --option;
        const std::string_view o = text.substr(option, from - 1 - option);
        // A letter must follow the dashes: "-u" and "--debug" count, a bare "-", "--" or "-5" does
        // not.
        const std::size_t dashes = o.starts_with("--") ? 2 : o.starts_with("-") ? 1 : 0;
        optionValue = dashes > 0 && o.size() > dashes && isAsciiLetter(o[dashes]);
    }
    // Between words of an English sentence: a word of letters one space before it, and after it one space and
    // a word of letters or only the marks that end a clause (Please note:This is final, Please note:This.).
    const bool wordBefore = from == start && start >= 2 && text[start - 1] == ' ' &&
                            singleByteBefore(text, start - 1) && isAsciiLetter(text[start - 2]) &&
                            singleByteBefore(text, start - 2);
    const bool wordAfter = to == end && end + 1 < text.size() && text[end] == ' ' && isAsciiLetter(text[end + 1]);
    // `after` is empty here only if trimming took all of it. A colon is left out of this list, so
    // "word:" does not end a clause.
    const bool clauseEnds = to > end && after.empty() && std::strchr(".,;!?", text[end]) != nullptr;
    s.sentence = wordBefore && (wordAfter || clauseEnds);
    s.code = optionValue || (!before.empty() && before.front() == '-') ||
             before.find_first_of(kCodeSigns) != std::string_view::npos ||
             after.find_first_of(kCodeSigns) != std::string_view::npos ||
             after.find_first_of(")]") != std::string_view::npos;
    return s;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    // Folds byte by byte, so it expects half-width text: a trail byte from 0x41 to 0x5A would be
    // changed as well.
    for (char& c : out)
        if (isAsciiUpper(c)) c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return compareIgnoringCase(a, b) == 0; }

int compareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (isAsciiUpper(x)) x = static_cast<char>(x - 'A' + 'a');
        if (isAsciiUpper(y)) y = static_cast<char>(y - 'A' + 'a');
        // Compared as unsigned so that bytes of 0x80 and more sort after ASCII on every platform.
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    // With equal beginnings the shorter text sorts first: "cat" before "cats".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace zmprf::spell
