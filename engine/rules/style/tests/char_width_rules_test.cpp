// The width rules of katakana, symbols and Latin letters on built sentences: which words each setting
// reports and the candidate it offers.
#include <gtest/gtest.h>

#include "engine/rules/style/alphabet_char_func.h"
#include "engine/rules/style/katakana_char_func.h"
#include "engine/rules/style/mark_char_func.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::check;
using styletest::u16;
using testsupport::SentenceBuilder;

struct WidthCase {
    std::uint32_t setting;
    const char* text;
    std::vector<std::string> expected;
};

// The whole text as one morpheme: these rules read the surface only.
std::vector<std::string> run(ProofFunction& rule, const std::u16string& option, std::uint32_t setting,
                             const std::string& text) {
    styletest::configure(rule, option, setting);
    auto sentence = SentenceBuilder(u16(text) + u":1").build();
    return check(rule, *sentence);
}

TEST(KatakanaCharFunc, WordsOfTheOtherWidth) {
    const WidthCase cases[] = {
        {1, "カタカナ", {"0+4 カタカナ → ｶﾀｶﾅ"}},
        {2, "ｶﾀｶﾅ", {"0+4 ｶﾀｶﾅ → カタカナ"}},
        {2, "カタカナ", {}},
        {1, "ｶﾀｶﾅ", {}},
        {2, "カタｶﾅ", {"0+4 カタｶﾅ → カタカナ"}},
        {1, "ヴァイオリン", {"0+6 ヴァイオリン → ｳﾞｧｲｵﾘﾝ"}},
        {1, "ヷ", {"0+1 ヷ → ﾜﾞ"}},
        {1, "テスト―", {"0+4 テスト― → ﾃｽﾄｰ"}},
        {2, "ﾃﾞｰﾀとｻｰﾊﾞｰ", {"0+4 ﾃﾞｰﾀ → データ", "5+5 ｻｰﾊﾞｰ → サーバー"}},
        // A long-vowel mark does not start a word; ヶ is a counter, not katakana.
        {1, "ーカナ", {"1+2 カナ → ｶﾅ"}},
        {1, "３ヶ月", {}},
        {2, "3ヶ月", {}},
        // An ASCII hyphen after a word is a hyphen, and so is one joining two katakana words; after or before a
        // run of one syllable it is read as a long-vowel mark.
        {2, "バージョン-debian", {}},
        {2, "リンク-ローカル", {}},
        {2, "ピア-ツー-ピア", {}},
        {2, "デ-タを送る", {"0+3 デ-タ → デ－タ"}},
        {2, "コンピュ-タ", {"0+6 コンピュ-タ → コンピュ－タ"}},
    };
    for (const WidthCase& c : cases) {
        KatakanaCharFunc rule;
        EXPECT_EQ(run(rule, u"字種統一（カタカナ）", c.setting, c.text), c.expected) << c.text << " " << c.setting;
    }
    KatakanaCharFunc rule;
    styletest::configure(rule, u"字種統一（カタカナ）", 0);
    EXPECT_FALSE(rule.isEnabled());
}

TEST(MarkCharFunc, SymbolsOfTheOtherWidth) {
    const WidthCase cases[] = {
        {1, "（注）", {"0+1 （ → (", "2+1 ） → )"}},
        {2, "A/B", {"1+1 / → ／"}},
        {2, "(注)", {"0+1 ( → （", "2+1 ) → ）"}},
        {1, "「本」", {"0+1 「 → ｢", "2+1 」 → ｣"}},
        {2, "50%", {"2+1 % → ％"}},
        // Full stops and commas belong to the punctuation rule; symbols without a partner are left alone.
        {1, "本。本、本．本，", {}},
        {2, "本.本,本", {}},
        {1, "〒※→", {}},
        {1, "～〜※", {}},
        {2, "'", {"0+1 ' → ’"}},
        {2, "\\", {"0+1 \\ → ￥"}},
    };
    for (const WidthCase& c : cases) {
        MarkCharFunc rule;
        EXPECT_EQ(run(rule, u"字種統一（記号）", c.setting, c.text), c.expected) << c.text << " " << c.setting;
    }
}

TEST(AlphabetCharFunc, EachSettingAndItsCandidate) {
    const WidthCase cases[] = {
        {1, "Tokyo", {"0+5 Tokyo → tokyo"}},
        {1, "tokyo", {}},
        {3, "tokyo", {"0+5 tokyo → Tokyo"}},
        {3, "TOKYO", {"0+5 TOKYO → Tokyo"}},
        {3, "Tokyo", {}},
        {3, "iPhone", {"0+6 iPhone → Iphone"}},
        {4, "don't", {"0+5 don't → ｄｏｎ’ｔ"}},
        {1, "don't", {}},
        // The typographic apostrophe is full width: the half-width settings report it, even among ASCII letters.
        {1, "don’t", {"0+5 don’t → don't"}},
        {7, "user’s", {"0+6 user’s → user's"}},
        {1, "ｄｏｎ’ｔ", {"0+5 ｄｏｎ’ｔ → don't"}},
        {7, "ＡＢＣ", {"0+3 ＡＢＣ → ABC"}},
        {7, "AbC", {}},
        {8, "ＡBＣ", {"0+3 ＡBＣ → ＡＢＣ"}},
        {7, "Ｗｅｂ", {"0+3 Ｗｅｂ → Web"}},
        {2, "usb", {"0+3 usb → USB"}},
        {5, "ｕｓｂ", {"0+3 ｕｓｂ → ＵＳＢ"}},
        {6, "ＴＯＫＹＯ", {"0+5 ＴＯＫＹＯ → Ｔｏｋｙｏ"}},
        {1, "'abc", {}},
        {1, "A4", {"0+1 A → a"}},
    };
    for (const WidthCase& c : cases) {
        AlphabetCharFunc rule;
        EXPECT_EQ(run(rule, u"字種統一（英字）", c.setting, c.text), c.expected) << c.text << " " << c.setting;
    }
    for (std::uint32_t off : {0u, 9u}) {
        AlphabetCharFunc rule;
        styletest::configure(rule, u"字種統一（英字）", off);
        EXPECT_FALSE(rule.isEnabled()) << off;
    }
}

}  // namespace
}  // namespace zmprf
