// The length rules on sentences of the analyser's notation: their limits, what counts and what is left out,
// the stretches between punctuation marks and the runs of one script.
#include <gtest/gtest.h>

#include "engine/core/finding_dump.h"
#include "engine/rules/style/length_hiragana_func.h"
#include "engine/rules/style/length_kanji_func.h"
#include "engine/rules/style/length_katakana_func.h"
#include "engine/rules/style/length_punct_func.h"
#include "engine/rules/style/length_sentence_func.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::u16;
using styletest::u8;
using testsupport::SentenceBuilder;

// The findings of a rule with the option value over a sentence of one morpheme per line of text: "start+length
// text | comment".
template <class Rule>
std::vector<std::string> lengths(const std::u16string& option, uint32_t limit, const std::string& text) {
    Rule rule;
    styletest::configure(rule, option, limit);
    auto sentence = SentenceBuilder().add(u16(text), 1).build();
    EventManager events;
    counted_ptr<styletest::Keeper> keeper(new styletest::Keeper);
    events.addListener(keeper);
    rule.checkSentence(sentence.get(), events);
    std::vector<std::string> out;
    for (const auto& e : keeper->found) {
        std::string comment = u8(e->comment);
        for (std::size_t at; (at = comment.find('\n')) != std::string::npos;) comment.replace(at, 1, "/");
        out.push_back(std::to_string(e->range.start) + "+" + std::to_string(e->range.length) + " " + u8(e->text) +
                      " | " + comment);
    }
    return out;
}

TEST(LengthRules, LimitsOutsideOneTo999SwitchTheRulesOff) {
    for (uint32_t value : {0u, 1000u, 5000u}) {
        LengthSentenceFunc sentence;
        styletest::configure(sentence, u"長さチェック（文）", value);
        EXPECT_FALSE(sentence.isEnabled()) << value;
        LengthKanjiFunc kanji;
        styletest::configure(kanji, u"長さチェック（漢字）", value);
        EXPECT_FALSE(kanji.isEnabled()) << value;
    }
    LengthPunctFunc punct;
    styletest::configure(punct, u"長さチェック（句読点）", 999);
    EXPECT_TRUE(punct.isEnabled());
    EXPECT_EQ(punct.limit(), 999u);
}

TEST(LengthRules, SentenceLength) {
    const std::u16string option = u"長さチェック（文）";
    struct Case {
        uint32_t limit;
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {10, "あいうえおかきくけこ", {}},
        {10, "あいうえおかきくけこさ", {"0+11 あいうえおかきくけこさ | 設定されている制限値：10/指摘範囲の文字数：11"}},
        {1, "あい", {"0+2 あい | 設定されている制限値：1/指摘範囲の文字数：2"}},
        // White space never counts; the range still starts at the first character.
        {10, "　あい う え お か き く け こ", {}},
        // Five or more full stops at the end are left out of the count and the range; four are counted.
        {3, "あいう。。。 。。", {}},
        {3, "あいう。。。。", {"0+7 あいう。。。。 | 設定されている制限値：3/指摘範囲の文字数：7"}},
        {4, "あいうえ．.｡。。", {}},
        {3, "あ。。。。。いう", {"0+8 あ。。。。。いう | 設定されている制限値：3/指摘範囲の文字数：8"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lengths<LengthSentenceFunc>(option, c.limit, c.text), c.expected) << c.text;
    }
}

TEST(LengthRules, StretchesBetweenPunctuationMarks) {
    const std::u16string option = u"長さチェック（句読点）";
    struct Case {
        uint32_t limit;
        const char* text;
        std::vector<std::string> expected;
    } cases[] = {
        {5, "あいうえお、かきくけこ。", {}},
        {5,
         "あいうえおか、きくけ。さしすせそたち",
         {"0+6 あいうえおか | 設定されている制限値：5/指摘範囲の文字数：6",
          "11+7 さしすせそたち | 設定されている制限値：5/指摘範囲の文字数：7"}},
        // Numbers do not split a stretch.
        {5, "値は1,000と3.14", {"0+12 値は1,000と3.14 | 設定されている制限値：5/指摘範囲の文字数：12"}},
        // A period after a letter splits only at the sentence's end.
        {3, "abc.defの", {"0+8 abc.defの | 設定されている制限値：3/指摘範囲の文字数：8"}},
        // ASCII notation without hiragana (a file name, a command) is not measured; kanji and katakana are.
        {3, "abc.def", {}},
        {3, "設定ファイル", {"0+6 設定ファイル | 設定されている制限値：3/指摘範囲の文字数：6"}},
        {3, "ab.", {}},
        // A path or an address counts as one character; ASCII words without a "/" count in full.
        {20, "/usr/share/doc/bug.txtやreportbug(1)をご覧", {}},
        {10, "http://example.org/aをご覧ください", {}},
        {20,
         "/usr/share/doc/bug.txtやreportbugコマンドをご覧ください",
         {"0+43 /usr/share/doc/bug.txtやreportbugコマンドをご覧ください | "
          "設定されている制限値：20/指摘範囲の文字数：22"}},
        // Marks and spaces between stretches are passed over; a comma at the start is a mark.
        {2, "、。 あい、 、うえ", {}},
        {2, "、あいう", {"1+3 あいう | 設定されている制限値：2/指摘範囲の文字数：3"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lengths<LengthPunctFunc>(option, c.limit, c.text), c.expected) << c.text;
    }
}

TEST(LengthRules, RunsOfOneScript) {
    EXPECT_EQ(lengths<LengthHiraganaFunc>(u"長さチェック（ひらがな）", 2, "ーーあ漢あーー"),
              (std::vector<std::string>{"4+3 あーー | 設定されている制限値：2/指摘範囲の文字数：3"}));
    EXPECT_EQ(lengths<LengthHiraganaFunc>(u"長さチェック（ひらがな）", 3, "あいう"), std::vector<std::string>{});
    EXPECT_EQ(lengths<LengthKatakanaFunc>(u"長さチェック（カタカナ）", 1, "カ゛あｶﾞ"),
              (std::vector<std::string>{"0+2 カ゛ | 設定されている制限値：1/指摘範囲の文字数：2",
                                        "3+2 ｶﾞ | 設定されている制限値：1/指摘範囲の文字数：2"}));
    // Kanji numerals belong to a kanji run; a supplementary-plane kanji is one character.
    EXPECT_EQ(lengths<LengthKanjiFunc>(u"長さチェック（漢字）", 8, "二千二十三年度予算"),
              (std::vector<std::string>{"0+9 二千二十三年度予算 | 設定されている制限値：8/指摘範囲の文字数：9"}));
    EXPECT_EQ(lengths<LengthKanjiFunc>(u"長さチェック（漢字）", 2, "𠮷野家"),
              (std::vector<std::string>{"0+4 𠮷野家 | 設定されている制限値：2/指摘範囲の文字数：3"}));
}

}  // namespace
}  // namespace zmprf
