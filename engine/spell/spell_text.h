// Shift-JIS text as the English spell engine sees it: the class of each character, the width table between
// half-width and full-width characters, the working form of a word with one attribute byte per character,
// and the rebuilding of a correction in the shape of the word it replaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zmprf::spell {

// Byte length of the character that starts with `byte`: 2 for a lead byte or a marker byte 1-4, 1 for a
// byte of 0x20 or more, 0 for any other byte.
int sjisCharLength(unsigned char byte);
inline bool isSjisLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The class of the character at `pos` (negative for single-byte characters, positive for double-byte
// ones; the absolute value names the kind). Reading stops at the end of `text` or at a NUL.
//   0 end, 1 digit, 2 letter, 3 symbol, 4 open bracket, 5 close bracket, 6 space, 7 quote, 8 hyphen,
//   9 slash, 10 comma, 11 colon, 12 semicolon, 13 period, 14 question mark, 15 exclamation mark,
//   16 dash (run of two or more hyphens), 17 ellipsis (run of three or more periods), 20 cut lead byte,
//   50 anything else (kana, kanji, control characters).
int classifySjisChar(std::string_view text, std::size_t pos);
// The same without a call for the characters most of a text is made of: the double-byte ones from 0x829B
// on (kana, kanji) and the Japanese commas, periods, middle dot, long vowel mark and corner brackets (all of
// class 50), and ASCII letters, digits and the space; the rest as classifySjisChar says.
inline int classifySjisCharQuickly(std::string_view text, std::size_t pos) {
    if (pos < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            if ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') return -2;
            if (b >= '0' && b <= '9') return -1;
            if (b == ' ') return -6;
        } else if (pos + 1 < text.size() && isSjisLead(b) && text[pos + 1] != '\0') {
            const unsigned char trail = static_cast<unsigned char>(text[pos + 1]);
            const unsigned code = b * 256u + trail;
            if (code >= 0x829B) return 50;
            if (b == 0x81 && (trail == 0x41 || trail == 0x42 || trail == 0x45 || trail == 0x5B ||
                              (trail >= 0x75 && trail <= 0x7A)))
                return 50;
        }
    }
    return classifySjisChar(text, pos);
}
inline int sjisKind(int charClass) { return charClass < 0 ? -charClass : charClass; }

// Half-width form of the full-width character `code` (lead * 256 + trail), or 0 when it has none.
char halfWidthOf(unsigned code);
// Full-width code of the half-width character, or 0 when it has none.
unsigned fullWidthOf(char half);

// Half-width form of a word: false (and `out` a copy of `word`) when some character has no half-width form.
bool toHalfWidthWord(std::string_view word, std::string& out);
// Full-width form of a word: false (and `out` a copy) when some character has no full-width form.
bool toFullWidthWord(std::string_view word, std::string& out);

// Attribute bits of the working form.
enum : uint8_t {
    kAttrCapital = 0x01,
    kAttrFullWidth = 0x02,
    kAttrDigit = 0x04,
    kAttrSign = 0x08,
    kAttrPeriodComma = 0x10,
    kAttrSpace = 0x80,
};

// The working form of a word: its half-width text and one attribute byte per character.
struct WordForm {
    std::string half;
    std::string attributes;  // one byte per character of `half`
};

// Internal codes of word validation.
inline constexpr int kWordOk = 0;
inline constexpr int kWordEmpty = 2;
inline constexpr int kWordBadChar = 12;
inline constexpr int kWordTooLong = 14;
inline constexpr std::size_t kMaxWordBytes = 64;

// Normalises a word into its working form. Mode 0 (text check and word lists) allows a space; mode 2
// (registration) refuses two hyphens or three periods in a row and a word without letters; mode 3 also
// lower-cases. Returns kWordOk, kWordEmpty, kWordBadChar or kWordTooLong.
int normaliseSpellWord(int mode, std::string_view word, WordForm& out);

// Letter shape of a half-width word: 2 only the first character is a capital; 4 no lower-case letter
// (also an empty word); 1 no capital; 0 a mixture.
int letterShape(std::string_view half);

// A correction in the shape of the finding's word: capitals part by part when the candidate has none or
// the word has no lower-case letter (or either holds a space), and full width when every character of the
// word after the first was full width. With `lettersAsWritten` the candidate's letters are kept as they are
// (a word split in two, built from the word's own letters: London,Paris → London, Paris; USA,Japan → USA, Japan)
// and only the width is the word's.
std::string rebuildCandidate(std::string_view candidate, std::string_view word, bool lettersAsWritten = false);

// The notation a word of the text stands in, read from the ASCII characters written against it without a
// space (at most 128 bytes on each side).
struct WordSurroundings {
    // Signs of code stand against it (${misc:Depends}, {pre,post}, <URL:http://…>, /usr/share/a:b, C:\x, f(a,b),
    // a:B(), key=a:B, `a:B`, --foo:Bar), or it is the value one space after an option (-u root,daemon). The
    // quotes and brackets around it and the marks that end a clause after it do not count (("London,Paris"),
    // London,Paris.), nor a closing bracket before it ((1)Tokyo,Osaka).
    bool code = false;
    // A colon stands right before or after it: the word is one link of a chain (host:port:path, REMOTE:host:).
    bool colonBeside = false;
    // It stands between words of an English sentence: a word of letters one space before it, and one space and a
    // word of letters, or only the marks that end a clause, after it (Please note:This is final.).
    bool sentence = false;
    bool operator==(const WordSurroundings&) const = default;
};
WordSurroundings surroundingsOf(std::string_view text, std::size_t start, std::size_t end);

inline bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
inline bool isAsciiLetter(char c) { return isAsciiUpper(c) || isAsciiLower(c); }
inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
std::string asciiLower(std::string_view text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
int compareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace zmprf::spell
