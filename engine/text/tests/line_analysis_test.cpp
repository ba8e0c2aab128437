/*
 * Feeds single lines of Japanese and mixed text to the line analysis and checks what it derives
 * from them: the class of a character, the state and flags of the line, its indent and widths, the
 * closing bracket still awaited and the blanks left in the buffer. Most tests go through loaded(),
 * where load() does the whole analysis at once, and then read the fields of the result. The blank
 * tests also pass the buffer through shown(), which depends on the same character classes that the
 * first test pins down.
 */
#include "engine/text/line_analysis.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text/paragraph_joiner.h"

namespace zmprf {
namespace {

using namespace lineflag;

// The buffer of a loaded line as the paragraph will see it: placeholders of kept blanks shown as "_",
// blanks that will be dropped as "~".
std::u16string shown(const CPhysicalPrgrph& line) {
    // The result has one unit for each buffer unit, so positions in it match positions in the
    // buffer.
    std::u16string out;
    for (char16_t c : line.buffer()) {
        const int k = lineCharClass(c);
        // Classes 251 to 253 are the control units 0x17, 0x16 and 0x18, while 20 to 22 are the
        // ideographic space, the space and the tab. A blank that was not turned into a placeholder
        // therefore shows as "~".
        out += (k >= 251 && k <= 253) ? u'_' : (k >= 20 && k <= 22) ? u'~' : c;
    }
    return out;
}

CPhysicalPrgrph loaded(std::u16string_view text, bool keepSpaces, std::uint16_t flags = kJoinsPrevious | kJoinsNext) {
    CPhysicalPrgrph line;
    // This has to be set before load(), because the buffer is built during that call.
    line.keepSpaces = keepSpaces;
    line.load(LineRecord{text, flags});
    return line;
}

TEST(LineAnalysis, CharClasses) {
    // Full-width and half-width forms share a class, as 7 and ７ do. Kanji, ordinary katakana,
    // accented letters and the zero unit all give 255.
    const std::pair<char16_t, int> cases[] = {
        {u'7', 1},   {u'７', 1},  {u'a', 2},   {u'Ｚ', 2},   {u'、', 3},   {u',', 3},    {u'。', 4},   {u'｡', 4},
        {u'?', 5},   {u'！', 5},  {u'「', 6},  {u'"', 6},    {u'（', 7},   {u'【', 8},   {0x226A, 8},  {u'」', 9},
        {u')', 10},  {u'］', 11}, {u'・', 12}, {u'※', 12},   {0x2473, 12}, {u'ッ', 13},  {u'ー', 13},  {u'々', 13},
        {u'ﾝ', 13},  {u'っ', 14}, {u'を', 14}, {u'ん', 14},  {u'あ', 15},  {u'ゐ', 15},  {u'$', 16},   {u'￥', 16},
        {u'#', 17},  {u'：', 17}, {u'-', 18},  {0x2015, 18}, {u'/', 19},   {u'～', 19},  {0x3000, 20}, {u' ', 21},
        {u'\t', 22}, {0x17, 251}, {0x16, 252}, {0x18, 253},  {0x15, 254},  {u'漢', 255}, {u'ア', 255}, {u'<', 255},
        {u'é', 255}, {0, 255},
    };
    for (const auto& [u, k] : cases) EXPECT_EQ(lineCharClass(u), k) << std::hex << static_cast<int>(u);
}

TEST(LineAnalysis, ShapeOfLines) {
    // The state must match exactly, whereas the flags are checked by two masks: each bit of
    // flagsSet must be present and each bit of flagsClear absent. Flags named in neither mask are
    // not checked, so a row with two zeros tests the state alone.
    const struct {
        std::u16string text;
        std::uint32_t state;
        std::uint32_t flagsSet;
        std::uint32_t flagsClear;
    } cases[] = {
        {u"第一章　概要", linestate::kEnds, 0, 0},
        {u"(1)概要", linestate::kEnds, 0, 0},
        {u"１．はじめに", linestate::kLoaded, kHeadingLike, 0},
        {u"(1)はじめに", linestate::kLoaded, kHeadingLike, 0},
        {u"［12］はじめに", linestate::kLoaded, kHeadingLike, 0},
        {u"・はじめに", linestate::kLoaded, kHeadingLike, 0},
        {u"名前：やまだ", linestate::kLoaded, kHeadingLike, 0},
        {u"a)はじめに", linestate::kLoaded, kHeadingLike, 0},
        {u"見出し   ですね", linestate::kLoaded, kHeadingLike, 0},
        {u"3.1. 設定ファイルの書式", linestate::kLoaded, kHeading | kHeadingLike, 0},
        {u"第 3 章 ネットワークの設定", linestate::kLoaded, kHeading | kHeadingLike, 0},
        {u"NOTE この機能は使いません", linestate::kLoaded, kHeading | kHeadingLike, 0},
        {u"NOTE この機能は使いません。", linestate::kLoaded, kEndsWithSentenceEnd, kHeading},
        {u"【お知らせ】", linestate::kEnds, 0, 0},
        {u"【注意】をよく読む】", linestate::kEnds, 0, 0},
        {u"―――あ―――", linestate::kEnds, 0, 0},
        {u"――――――", linestate::kEnds, 0, 0},
        {u"」と言った。", linestate::kLoaded, kStartsWithClosing | kHasSentenceEnd | kEndsWithSentenceEnd,
         kHeadingLike},
        {u"っていうか、", linestate::kLoaded, kStartsWithClosing | kHasComma | kEndsWithComma, kEndsWithSentenceEnd},
        {u"円周率は3.14です", linestate::kLoaded, 0, kHasSentenceEnd | kEndsWithSentenceEnd},
        {u"それは1,000円だ", linestate::kLoaded, 0, kHasComma},
        {u"文の終わり。 ", linestate::kLoaded, kEndsWithSentenceEnd, 0},
        {u"文の終わり。です", linestate::kLoaded, kHasSentenceEnd, kEndsWithSentenceEnd},
        {u"「引用。」の中", linestate::kLoaded, 0, kHasSentenceEnd},
        {u"強制\u0015終わり", linestate::kEnds, 0, 0},
        {u"", linestate::kBlank, 0, kJoinsPrevious | kJoinsNext},
        {u" 　\t", linestate::kBlank, 0, kJoinsPrevious | kJoinsNext},
    };
    // Neighbouring rows differ in one detail. The NOTE line loses kHeading once it ends in 。, the
    // dot of 3.14 and the comma of 1,000 are not punctuation, and 。 inside 「」 does not count as a
    // sentence end. Blank lines lose both join flags that loaded() passes in.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()).size());
        const CPhysicalPrgrph line = loaded(c.text, false);
        EXPECT_EQ(line.state, c.state) << "case " << &c - cases;
        EXPECT_EQ(line.flags.value() & c.flagsSet, c.flagsSet) << "case " << &c - cases;
        EXPECT_EQ(line.flags.value() & c.flagsClear, 0u) << "case " << &c - cases;
    }
}

TEST(LineAnalysis, IndentWidthAndPendingBracket) {
    const CPhysicalPrgrph line = loaded(u"　　本文です", false);
    // The indent counts characters and indentWidth counts half-width columns, so two ideographic
    // spaces give 2 and 4. The width leaves the indent out: four full-width characters make 8.
    EXPECT_EQ(line.indent, 2);
    EXPECT_EQ(line.indentWidth, 4);
    EXPECT_EQ(line.width, 8);
    EXPECT_EQ(shown(line), u"~~本文です");

    EXPECT_EQ(loaded(u"「引用", false).pendingClose, u'」');
    EXPECT_EQ(loaded(u"「引用」", false).pendingClose, 0);
    // A straight quote opens and closes with the same character, so an odd number of them leaves
    // one pending: one or three do, two do not.
    EXPECT_EQ(loaded(u"彼は\"と", false).pendingClose, u'"');
    EXPECT_EQ(loaded(u"以前の \"第1版\" は", false).pendingClose, 0);
    EXPECT_EQ(loaded(u"\"a\" と \"b", false).pendingClose, u'"');
    // With two brackets open, the closing one of the outer bracket is reported.
    EXPECT_EQ(loaded(u"（注「引用", false).pendingClose, u'）');
    // Blanks add nothing to the width: 4 + 2 + 2 letters make 8.
    EXPECT_EQ(loaded(u"half ab cd", false).width, 8);
}

TEST(LineAnalysis, BlanksKeptAndDropped) {
    const struct {
        std::u16string text;
        bool keepSpaces;
        std::u16string buffer;
    } cases[] = {
        // Blanks not kept: a space survives only between half-width words.
        {u"version 2.0 です", false, u"version_2.0~です"},
        {u"漢字 かな", false, u"漢字~かな"},
        {u"かな abc", false, u"かな_abc_"},
        {u"abc", false, u"abc_"},
        {u"末尾 ", false, u"末尾~"},
        // Blanks kept, except between a half-width word and a particle and between single characters.
        {u"HTML が", true, u"HTML~が"},
        {u"目　次", true, u"目~次"},
        {u"氏　　名", true, u"氏~~名"},
        {u"明日は　晴れ", true, u"明日は_晴れ"},
        {u"かなり 大事", true, u"かなり_大事"},
        {u"末尾　 ", true, u"末尾~~"},
    };
    for (const auto& c : cases) {
        const CPhysicalPrgrph line = loaded(c.text, c.keepSpaces);
        EXPECT_EQ(shown(line), c.buffer) << "case " << &c - cases;
    }
    const CPhysicalPrgrph appended = loaded(u"ends with abc", false);
    // The flag records the placeholder added after a final half-width word. Passing kStandAlone
    // replaces the default join flags, and then no placeholder is added.
    EXPECT_TRUE(appended.flags.has(kSpaceAppended));
    const CPhysicalPrgrph alone = loaded(u"ends with abc", false, kStandAlone);
    EXPECT_FALSE(alone.flags.has(kSpaceAppended));
    EXPECT_EQ(shown(alone), u"ends_with_abc");
}

TEST(LineAnalysis, ParticlesAfterASpace) {
    // What follows the particle matters: かい counts before 。 but not as the start of かいしゃ, and よ
    // needs punctuation after it while が does not.
    const std::pair<std::u16string, bool> cases[] = {
        {u"が", true},        {u"がある", true},         {u"かい。", true}, {u"かいしゃ", false}, {u"なり、", true},
        {u"なりたい", false}, {u"にもかかわらず", true}, {u"よ", false},    {u"よ．", true},      {u"は", false},
        {u"", false},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(startsWithParticle(text), expected) << std::string(text.begin(), text.end());
    }
    EXPECT_TRUE(isAlnumPunct(u'a'));
    EXPECT_TRUE(isAlnumPunct(u'>'));
    EXPECT_TRUE(isAlnumPunct(u'／'));
    EXPECT_FALSE(isAlnumPunct(u'あ'));
    EXPECT_FALSE(isAlnumPunct(u'、'));
}

}  // namespace
}  // namespace zmprf
