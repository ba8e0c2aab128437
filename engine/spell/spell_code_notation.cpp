// Code notation around an unknown word: the marks that tell a quoted option, path, identifier or command
// line from an English word of the prose.
#include "engine/spell/spell_code_notation.h"

#include <cstring>

#include "engine/spell/spell_text.h"

namespace zmprf::spell {

namespace {

constexpr char kStart = '\0';      // the start or the end of the text
constexpr char kDoubleByte = '\1';  // a double-byte or single-byte kana character

bool isAlnum(char c) { return isAsciiLetter(c) || isAsciiDigit(c); }
bool isPrintableAscii(char c) { return c >= 0x20 && c <= 0x7E; }

// The ASCII character ending just before `pos`, or kStart / kDoubleByte.
char asciiBefore(std::string_view text, std::size_t pos) {
    if (pos == 0) return kStart;
    const std::size_t p = previousCharStart(text, pos);
    const unsigned char b = static_cast<unsigned char>(text[p]);
    return pos - p == 1 && b < 0x80 ? static_cast<char>(b) : kDoubleByte;
}

// The ASCII character at `pos`, or kStart / kDoubleByte.
char asciiAt(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return kStart;
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    return b < 0x80 ? static_cast<char>(b) : kDoubleByte;
}

std::size_t charLength(std::string_view text, std::size_t pos) {
    return isSjisLead(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// A mark of code inside the word: signs that English words never hold, a colon or semicolon between
// letters (user:group), a comma before a small letter without a space (rw,noatime), and a period between letters that a small letter or digit follows, with two
// letters on one side (file.conf, www.example; not e.g or Ph.D).
bool holdsCodeSign(std::string_view text, std::size_t start, std::size_t end) {
    std::size_t run = 0;  // letters and digits just before the character
    for (std::size_t i = start; i < end; i += charLength(text, i)) {
        const char c = asciiAt(text, i);
        if (c != kDoubleByte && std::strchr("=_@\\|$%~^#&*+<>", c) != nullptr) return true;
        const char next = i + 1 < end ? asciiAt(text, i + 1) : kStart;
        if ((c == ':' || c == ';') && run > 0 && isAlnum(next)) return true;
        if (c == ',' && run > 0 && isAsciiLower(next)) return true;  // rw,noatime; comm,args
        if (c == '.' && run > 0 && (isAsciiLower(next) || isAsciiDigit(next))) {
            std::size_t after = 0;
            while (i + 1 + after < end && isAlnum(asciiAt(text, i + 1 + after))) ++after;
            if (run >= 2 || after >= 2) return true;
        }
        run = isAlnum(c) ? run + 1 : 0;
    }
    return false;
}

// An option: one or two hyphens after a space, a bracket, a pipe, a quote, a Japanese character or the
// start, before the word.
bool afterOptionHyphens(std::string_view text, std::size_t start) {
    std::size_t p = start;
    for (int hyphens = 0; hyphens < 2 && asciiBefore(text, p) == '-'; ++hyphens) p = previousCharStart(text, p);
    if (p == start) return false;
    const char before = asciiBefore(text, p);
    return before == kStart || before == kDoubleByte || std::strchr(" \t([{|\"'`=,", before) != nullptr;
}

// The marks of a line of code in the ASCII stretch [from, to): an option, a shell prompt, an editor's
// command, an assignment, a pipe, a redirection, braces, a variable, a backslash, an identifier with an
// underscore, a path or a program's message.
bool stretchIsCode(std::string_view text, std::size_t from, std::size_t to) {
    std::size_t first = from;
    while (first < to && text[first] == ' ') ++first;
    if (to - first >= 2 && (text[first] == '$' || text[first] == '#') && text[first + 1] == ' ') return true;
    // A program's message: its name in small letters, a colon and a space (readcd: I/O error).
    std::size_t name = first;
    while (name < to && (isAsciiLower(text[name]) || isAsciiDigit(text[name]))) ++name;
    if (name > first && to - name >= 2 && text[name] == ':' && text[name + 1] == ' ') return true;
    for (std::size_t i = from; i < to; ++i) {
        const char c = text[i];
        const char before = i > from ? text[i - 1] : kStart;
        const char next = i + 1 < to ? text[i + 1] : kStart;
        switch (c) {
            case '-':
                if ((before == kStart || std::strchr(" ([|", before) != nullptr) &&
                    (isAsciiLetter(next) || (next == '-' && i + 2 < to && isAsciiLetter(text[i + 2]))))
                    return true;
                break;
            case '=':
            case '|':
            case '\\':
            case '<':
            case '>':
            case '{':
            case '}':
                return true;
            case '$':
                if (isAsciiLetter(next) || next == '{' || next == '(') return true;
                break;
            case ':':  // an editor's command (:packadd, :wq)
                if ((before == kStart || before == ' ') && isAsciiLetter(next)) return true;
                break;
            case '_':
                if (isAlnum(before) && isAlnum(next)) return true;
                break;
            case '/':
                if (((before == kStart || std::strchr(" (\"'=:", before) != nullptr) &&
                     (isAsciiLetter(next) || next == '.')) ||
                    before == '~' || before == '.')
                    return true;
                break;
            default:
                break;
        }
    }
    return false;
}

// A part of a dotted name written with blanks around its dots, as documentation writes a placeholder in a
// host name (mirror. country-code .example.org): a word, a period and blanks before the part, blanks and a
// period with a letter or digit right after it behind it. Prose never puts a blank before a period.
bool insideSpacedDottedName(std::string_view text, std::size_t start, std::size_t end) {
    std::size_t p = start;
    while (asciiBefore(text, p) == ' ') p = previousCharStart(text, p);
    if (p == start || asciiBefore(text, p) != '.') return false;
    if (!isAlnum(asciiBefore(text, previousCharStart(text, p)))) return false;
    std::size_t n = end;
    while (asciiAt(text, n) == ' ') ++n;
    return n > end && asciiAt(text, n) == '.' && isAlnum(asciiAt(text, n + 1));
}

}  // namespace

std::size_t previousCharStart(std::string_view text, std::size_t pos) {
    if (pos == 0) return 0;
    // A byte that cannot lead a double-byte character ends a character; from after the last such byte the
    // lead bytes pair up with what follows them.
    std::size_t i = pos - 1;
    while (i > 0 && isSjisLead(static_cast<unsigned char>(text[i - 1]))) --i;
    return (pos - 1 - i) % 2 == 1 ? pos - 2 : pos - 1;
}

bool startsProseSentence(std::string_view text, std::size_t start, std::size_t end) {
    // A fragment in brackets: the closing bracket comes before any sentence end.
    std::size_t p = start;
    while (asciiBefore(text, p) == '"' || asciiBefore(text, p) == '\'') p = previousCharStart(text, p);
    const bool bracketed = asciiBefore(text, p) == '(' || asciiBefore(text, p) == '[';
    for (std::size_t i = end; i < text.size(); ++i) {
        const char c = asciiAt(text, i);
        if (c == '.' || c == '!' || c == '?' || c == kStart || c == '\n' || c == '\r') return true;
        if (c == kDoubleByte) return false;  // a name in a Japanese sentence
        if (bracketed && (c == ')' || c == ']')) return false;
    }
    return true;
}

bool besideCapitalisedWord(std::string_view text, std::size_t start, std::size_t end) {
    std::size_t p = start;
    while (p > 0 && asciiBefore(text, p) == ' ') --p;
    if (p < start) {
        std::size_t word = p;
        while (word > 0 && (isAlnum(asciiBefore(text, word)) || asciiBefore(text, word) == '-')) --word;
        if (word < p && isAsciiUpper(text[word])) return true;
    }
    std::size_t n = end;
    while (asciiAt(text, n) == ' ') ++n;
    return n > end && isAsciiUpper(asciiAt(text, n));
}

bool isCodeNotation(std::string_view text, std::size_t start, std::size_t end) {
    if (start >= end || end > text.size()) return false;
    if (holdsCodeSign(text, start, end) || afterOptionHyphens(text, start)) return true;
    const char before = asciiBefore(text, start);
    if (before == '/' || before == '\\' || before == '`') return true;
    if (before == '.' && asciiBefore(text, previousCharStart(text, start)) != '.') return true;  // .bashrc
    const char after = asciiAt(text, end);
    if (after == '(' || after == '/' || after == '[' || after == '\\') return true;
    if (insideSpacedDottedName(text, start, end)) return true;
    // The ASCII stretch of the line around the word.
    std::size_t from = start, to = end;
    while (from > 0 && isPrintableAscii(asciiBefore(text, from))) --from;
    while (to < text.size() && isPrintableAscii(asciiAt(text, to))) ++to;
    return stretchIsCode(text, from, to);
}

bool isQuotedLiteral(std::string_view text, std::size_t start, std::size_t end) {
    if (start >= end || end > text.size()) return false;
    // The opening quote: only printable ASCII other than quotes between it and the word.
    std::size_t open = start;
    while (open > 0) {
        const char c = asciiBefore(text, open);
        if (c == '"') break;
        if (!isPrintableAscii(c)) return false;
        --open;
    }
    if (open == 0) return false;
    std::size_t close = end;
    while (close < text.size()) {
        const char c = asciiAt(text, close);
        if (c == '"') break;
        if (!isPrintableAscii(c)) return false;
        ++close;
    }
    if (close >= text.size()) return false;
    // Japanese beside the quotes, a space apart at most.
    auto japaneseBefore = [&](std::size_t pos) {
        if (asciiBefore(text, pos) == ' ') pos = previousCharStart(text, pos);
        return asciiBefore(text, pos) == kDoubleByte;
    };
    auto japaneseAfter = [&](std::size_t pos) {
        if (asciiAt(text, pos) == ' ') ++pos;
        return asciiAt(text, pos) == kDoubleByte;
    };
    return japaneseBefore(previousCharStart(text, open)) || japaneseAfter(close + 1);
}

}  // namespace zmprf::spell
