#include <gtest/gtest.h>

#include <tuple>

#include "engine/spell/spell_text.h"

namespace zmprf::spell {
namespace {

TEST(SjisClasses, CharactersOfEachKind) {
    struct Case {
        const char* text;
        int charClass;
    } cases[] = {
        {"", 0},
        {"7", -1},
        {"\x82\x50", 1},
        {"q", -2},
        {"\x82\x60", 2},
        {"@", -3},
        {"\x81\x97", 3},
        {"(", -4},
        {"}", -5},
        {" ", -6},
        {"\x81\x40", 6},
        {"'", -7},
        {"-a", -8},
        {"--", -16},
        {"/", -9},
        {",", -10},
        {":", -11},
        {";", -12},
        {".", -13},
        {"..", -13},
        {"...", -17},
        {"?", -14},
        {"!", -15},
        {"\x82\xA0", 50},
        {"\x81", -20},
        {"\x7F", -50},
        {"\xB1", -50},
        {"\x81\x44\x81\x44\x81\x44", 17},
        {"\x81\x44\x81\x44", 13},
    };
    for (const Case& c : cases) EXPECT_EQ(classifySjisChar(c.text, 0), c.charClass) << c.text;
    // In a run of three hyphens the first two are dashes and the last a hyphen.
    EXPECT_EQ(classifySjisChar("---", 1), -16);
    EXPECT_EQ(classifySjisChar("---", 2), -8);
}

TEST(SjisWidths, HalfAndFullForms) {
    std::string out;
    EXPECT_TRUE(toHalfWidthWord("\x82\x60\x82\x61\x82\x62", out));
    EXPECT_EQ(out, "ABC");
    EXPECT_TRUE(toHalfWidthWord("\x81\x67x\x81\x68", out));  // both full-width double quotes
    EXPECT_EQ(out, "\"x\"");
    EXPECT_TRUE(toFullWidthWord("\"'", out));
    EXPECT_EQ(out, "\x81\x68\x81\x66");
    EXPECT_FALSE(toHalfWidthWord("a\x82\xA0", out));  // kana has no half-width form
    EXPECT_EQ(out, "a\x82\xA0");
    // Single-byte words stay as they are, a lead byte at the end too.
    for (std::string_view word : {"", "plain-ASCII's", "ab\x82", "\xA6\xDD"}) {
        EXPECT_TRUE(toHalfWidthWord(word, out)) << word;
        EXPECT_EQ(out, word);
    }
}

// The half-width form by code (a direct table): the codes at and beyond the ends of the range, and every
// code of the 97 pairs and no other has one, each the character whose full-width form it is or a double
// quote or apostrophe.
TEST(SjisWidths, HalfWidthOfEveryCode) {
    const std::pair<unsigned, char> cases[] = {{0x8140, ' '}, {0x813F, 0}, {0x8260, 'A'}, {0x829A, 'z'}, {0x829B, 0},
                                               {0x824F, '0'}, {0x8197, '@'}, {0x8167, '"'}, {0x8165, '\''}, {0, 0}};
    for (const auto& [code, half] : cases) EXPECT_EQ(halfWidthOf(code), half) << std::hex << code;
    int withHalf = 0;
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const char half = halfWidthOf(code);
        if (half == 0) continue;
        ++withHalf;
        EXPECT_TRUE(fullWidthOf(half) == code || half == '"' || half == '\'') << std::hex << code;
    }
    EXPECT_EQ(withHalf, 97);
}

TEST(WordForm, NormalisationCodesAndAttributes) {
    WordForm form;
    ASSERT_EQ(normaliseSpellWord(0, "\x82\x60\x82\x61\x82\x62", form), kWordOk);
    EXPECT_EQ(form.half, "ABC");
    EXPECT_EQ(form.attributes, std::string("\x03\x03\x03"));
    ASSERT_EQ(normaliseSpellWord(0, "a1.-", form), kWordOk);
    EXPECT_EQ(form.attributes, std::string("\x00\x04\x10\x08", 4));
    struct Case {
        int mode;
        std::string word;
        int code;
    } cases[] = {
        {0, "\x83\x81\x81\x5B", kWordBadChar},  // katakana and the long-vowel mark
        {0, "ad hoc", kWordOk},
        {2, "ad hoc", kWordBadChar},
        {2, "a--b", kWordBadChar},
        {2, "a...b", kWordBadChar},
        {2, "--", kWordBadChar},
        {0, "--", kWordOk},
        {0, "", kWordEmpty},
        {0, std::string(65, 'a'), kWordTooLong},
        {0, std::string(64, 'a'), kWordOk},
        {0, "a(b", kWordBadChar},
    };
    for (const Case& c : cases) EXPECT_EQ(normaliseSpellWord(c.mode, c.word, form), c.code) << c.word;
    ASSERT_EQ(normaliseSpellWord(3, "HeLLo", form), kWordOk);
    EXPECT_EQ(form.half, "hello");
}

TEST(WordForm, LetterShapes) {
    EXPECT_EQ(letterShape("Paris"), 2);
    EXPECT_EQ(letterShape("NASA"), 4);
    EXPECT_EQ(letterShape(""), 4);
    EXPECT_EQ(letterShape("paris"), 1);
    EXPECT_EQ(letterShape("McDonald"), 0);
}

TEST(WordForm, CandidatesTakeTheShapeOfTheWord) {
    EXPECT_EQ(rebuildCandidate("paris", "PARIS"), "PARIS");
    EXPECT_EQ(rebuildCandidate("paris", "Pariss"), "Paris");
    EXPECT_EQ(rebuildCandidate("receive", "Recieve"), "Receive");
    EXPECT_EQ(rebuildCandidate("McDonald", "mcdonald"), "McDonald");
    EXPECT_EQ(rebuildCandidate("a lot", "Alot"), "A lot");
    // Full width when every character after the first was full width.
    EXPECT_EQ(rebuildCandidate("color", "\x82\x83\x82\x8F\x82\x8C\x82\x8F\x82\x95\x82\x92"),
              "\x82\x83\x82\x8F\x82\x8C\x82\x8F\x82\x92");
}

// The notation a word stands in, from the ASCII characters written against it: signs of code, an option one
// space before it, a colon beside it; the quotes, brackets and marks of prose count for nothing, and the
// second byte of a double-byte character before the word ("{" of ボ, "\\" of ソ) is no sign.
TEST(WordSurroundings, SignsOfCodeAroundAWord) {
    struct Case {
        std::string before, word, after;
        bool code, colonBeside;
    };
    const std::string kanji = "\x88\x9F";  // 亜: a second byte that could lead a character
    const Case cases[] = {
        {"\x88\xCB\x91\xB6\x82\xCD ${", "misc:Depends", "} \x82\xC5\x82\xB7", true, false},
        {"{", "pre,post", "}{inst,rm}", true, false},
        {"<", "URL:http", "://www.vim.org/>", true, true},
        {"/usr/", "share:Data", "", true, false},
        {"C:\\", "Users,Public", "", true, false},
        {"f(", "Height,Width", ")", true, false},
        {"", "Height,Width", "(x)", true, false},
        {"key=", "a:B", "", true, false},
        {"`", "a:B", "`", true, false},
        {"--", "foo:Bar", "", true, false},
        {"pgrep -u ", "root,daemon", "", true, false},
        {"--debug ", "abnormal,chat", " \x82\xC6", true, false},
        {kanji + kanji + "{", "London,Paris", "", true, false},
        {"", "REMOTE:host", ": \x82\xC6", false, true},
        {"10:", "Hello:World", "", false, true},
        {"", "London,Paris", "", false, false},
        {"(", "London,Paris", ").", false, false},
        {"\"", "London,Paris", "\"", false, false},
        {"'", "London,Paris", "'!", false, false},
        {"(1)", "Tokyo,Osaka", "", false, false},
        {"[", "Tokyo,Osaka", "]?", false, false},
        {"Content-", "Type:Text", "", false, false},
        {"- ", "London,Paris", "", false, false},
        {"-u  ", "root,daemon", "", false, false},
        {"\x83\x7B", "London,Paris", "", false, false},
        {kanji + "\x83\x5C", "London,Paris", "", false, false},
        {"\x81\x75", "London,Paris", "\x81\x76", false, false},
    };
    for (const Case& c : cases) {
        const std::string text = c.before + c.word + c.after;
        const WordSurroundings s = surroundingsOf(text, c.before.size(), c.before.size() + c.word.size());
        EXPECT_EQ(s.code, c.code) << c.before << "|" << c.word << "|" << c.after;
        EXPECT_EQ(s.colonBeside, c.colonBeside) << c.before << "|" << c.word << "|" << c.after;
    }
}

// A word between the words of an English sentence: one before it and one after it, or a word before it and
// only the marks that end a clause after it. A command before it with Japanese after it, a word joined to it
// by a sign, two spaces or the second byte of a double-byte character are no sentence.
TEST(WordSurroundings, WordsOfAnEnglishSentence) {
    const std::string kanji = "\x88\x9F";
    const std::tuple<std::string, std::string, std::string, bool> cases[] = {
        {"Please ", "note:This", " is final", true},
        {"Please ", "note:This", ".", true},
        {"I ", "note:This", "!\" \x82\xC6", true},
        {"", "note:This", " is final", false},
        {"Please ", "note:This", "", false},
        {"Please ", "note:This", " \x82\xC6", false},
        {"chown ", "root:staff", " \x82\xC5", false},
        {"Please  ", "note:This", " is final", false},
        {"Please -", "note:This", " is final", false},
        {"Please ", "note:This", "/x is", false},
        {kanji + "\x83\x5A ", "note:This", " is", false},
    };
    for (const auto& [before, word, after, sentence] : cases) {
        const std::string text = before + word + after;
        EXPECT_EQ(surroundingsOf(text, before.size(), before.size() + word.size()).sentence, sentence)
            << before << "|" << word << "|" << after;
    }
}

}  // namespace
// The inline classing of common characters answers as the full one for every pair of bytes, alone, before
// a NUL, cut at the end of the text and in runs (hyphens, periods).
TEST(SjisClasses, QuickClassesAreTheFullOnes) {
    for (unsigned first = 1; first < 256; ++first) {
        for (unsigned second = 0; second < 256; ++second) {
            const std::string pair{static_cast<char>(first), static_cast<char>(second)};
            for (const std::string& text : {pair + pair + pair, pair, pair.substr(0, 1)})
                for (std::size_t pos = 0; pos <= text.size(); ++pos)
                    ASSERT_EQ(classifySjisCharQuickly(text, pos), classifySjisChar(text, pos)) << first << " " << second;
        }
    }
}

}  // namespace zmprf::spell
