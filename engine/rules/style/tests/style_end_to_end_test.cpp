// The style rules on real sentences through the whole chain: the normal proofreading command splits the
// text, the analyser and the system dictionary give morphemes and phrases, the rules report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/command_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/style/style_rules.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::u16;
using styletest::u8;

std::u16string systemDictionaryPath() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    std::filesystem::path path = folder != nullptr ? folder : "share/ferrolint";
    return u16((path / "ZMPRF4ST.DIC").string());
}

// A proofreading engine over the built system dictionary with the style rules in the roster.
class StyleEngine {
public:
    StyleEngine() {
        registerStyleRules();
        auto* dictionaries = new DictionaryManager;
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries)));
    }

    // The findings of one run, dumped.
    std::vector<std::string> run(const std::string& text, std::uint32_t style, std::uint32_t punctuation = 0) {
        engine_->setIntegerOption(u"文体の統一", style);
        engine_->setIntegerOption(u"字種統一（句読点）", punctuation);
        EXPECT_TRUE(engine_->execute(u16(text), kBuntaiCommandName)) << text;
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::vector<std::string> out;
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) out.push_back(styletest::dump(*result->at(i)));
        return out;
    }

private:
    counted_ptr<ProofreaderImpl> engine_;
};

struct EndToEndCase {
    const char* text;
    std::uint32_t style;        // 1 polite, 2 plain
    std::uint32_t punctuation;  // option value of the punctuation rule, 0 off
    std::vector<std::string> expected;  // "start+length text → candidates"
};

// Real sentences, each with the chosen style or punctuation and every finding expected.
const EndToEndCase kCases[] = {
    // Polite text with one plain sentence, and the reverse.
    {"これは本です。あれも本だ。それも本です。", 1, 0, {"10+2 本だ → 本です"}},
    {"これは本だ。あれも本です。それも本だ。", 2, 0, {"9+3 本です → 本だ | 本である"}},
    {"これは本です。あれも本だ。それも本です。", 2, 0,
     {"3+3 本です → 本だ | 本である", "16+3 本です → 本だ | 本である"}},
    // Endings.
    {"これは本です。", 2, 0, {"3+3 本です → 本だ | 本である"}},
    {"手紙を書きます。", 2, 0, {"3+4 書きます → 書く"}},
    {"明日は晴れでした。", 2, 0, {"3+5 晴れでした → 晴れだった | 晴れであった"}},
    {"一緒に行きましょう。", 2, 0, {"3+6 行きましょう → 行こう"}},
    {"これは本だ。", 1, 0, {"3+2 本だ → 本です"}},
    {"これは本である。", 1, 0, {"3+4 本である → 本です"}},
    {"明日は晴れだった。", 1, 0, {"3+5 晴れだった → 晴れでした"}},
    {"本ではない。", 1, 0, {"0+5 本ではない → 本ではありません"}},
    {"私は行きません。", 2, 0, {"2+5 行きません → 行かない"}},
    {"今日は寒くないです。", 2, 0, {"3+6 寒くないです → 寒くない"}},
    {"私は行かない。", 1, 0, {"2+4 行かない → 行きません"}},
    {"手紙を書いた。", 1, 0, {"3+3 書いた → 書きました"}},
    {"手紙を書きました。", 2, 0, {"3+5 書きました → 書いた"}},
    {"一緒に行こう。", 1, 0, {"3+3 行こう → 行きましょう"}},
    {"雨が降るでしょう。", 2, 0, {"2+6 降るでしょう → 降るだろう | 降るであろう"}},
    {"雨が降るだろう。", 1, 0, {"2+5 降るだろう → 降るでしょう"}},
    {"行きませんでした。", 2, 0, {"0+8 行きませんでした → 行かなかった"}},
    {"行かなかった。", 1, 0, {"0+6 行かなかった → 行きませんでした"}},
    {"静かです。", 2, 0, {"0+4 静かです → 静かだ | 静かである"}},
    {"本でございます。", 2, 0, {"0+7 本でございます → 本だ | 本である"}},
    {"見ます。", 2, 0, {"0+3 見ます → 見る"}},
    {"勉強する。", 1, 0, {"0+4 勉強する → 勉強します"}},
    {"行きたいです。", 2, 0, {"0+6 行きたいです → 行きたい"}},
    {"高かったです。", 2, 0, {"0+6 高かったです → 高かった"}},
    {"行くんです。", 2, 0, {"0+5 行くんです → 行くんだ | 行くのだ | 行くのである"}},
    {"行くのだ。", 1, 0, {"0+4 行くのだ → 行くのです"}},
    // Questions and final particles.
    {"それは本か。", 1, 0, {"3+2 本か → 本ですか | 本でしょうか"}},
    {"それは本ですか。", 2, 0, {"3+4 本ですか → 本か"}},
    {"本でしょうか。", 2, 0, {"0+6 本でしょうか → 本だろうか | 本であろうか"}},
    {"行きましょうか。", 2, 0, {"0+7 行きましょうか → 行こうか"}},
    {"なんですか。", 2, 0, {"0+5 なんですか → なのか"}},
    {"本なのか。", 1, 0, {"0+4 本なのか → 本なのですか | 本なのでしょうか"}},
    {"きれいだね。", 1, 0, {"0+5 きれいだね → きれいですね"}},
    {"きれいですね。", 2, 0, {"0+6 きれいですね → きれいだね"}},
    {"行くぞ。", 1, 0, {"0+3 行くぞ → 行きますよ"}},
    {"きれいだな。", 1, 0, {"0+5 きれいだな → きれいですね"}},
    // Requests and imperatives.
    {"ここに書いてください。", 2, 0, {"3+7 書いてください → 書いてくれ | 書け"}},
    {"お書きください。", 2, 0, {"0+7 お書きください → 書いてくれ | 書け"}},
    {"ご確認ください。", 2, 0, {"0+7 ご確認ください → 確認してくれ | 確認せよ | 確認しろ"}},
    {"来てください。", 2, 0, {"0+6 来てください → 来てくれ | 来い"}},
    {"行かないでください。", 2, 0, {"0+9 行かないでください → 行かないでくれ | 行くな"}},
    {"水をください。", 2, 0, {"2+4 ください → くれ"}},
    // A polite request no row rewrites is reported without candidates.
    {"お待ちください。", 2, 0, {"0+7 お待ちください →"}},
    {"早く書け。", 1, 0, {"2+2 書け → 書きなさい | 書いてください | 書いて下さい"}},
    {"ここに書いてください。", 1, 0, {}},
    {"すみません。", 2, 0, {"0+5 すみません → すまない"}},
    {"すみません。", 1, 0, {}},
    {"ですが、行く。", 2, 0, {"0+3 ですが → だが"}},
    // Clauses before a comma are converted too; before a verb they are left alone.
    {"雨ですが、行きます。", 2, 0, {"0+4 雨ですが → 雨だが | 雨であるが", "5+4 行きます → 行く"}},
    {"本だから行く。", 1, 0, {"4+2 行く → 行きます"}},
    {"本だと思います。", 2, 0, {"3+4 思います → 思う"}},
    // Brackets and quotations: a quoted clause keeps its own style before と.
    {"彼は「明日行きます」と言った。", 1, 0, {"11+3 言った → 言いました"}},
    {"彼は「明日行く」と言いました。", 1, 0, {}},
    {"彼は「明日行きます」と言った。", 2, 0, {"5+4 行きます → 行く"}},
    {"「本です」", 2, 0, {"1+3 本です → 本だ | 本である"}},
    {"（詳細は別紙です）", 2, 0, {"4+4 別紙です → 別紙だ | 別紙である"}},
    // Lists and numbers.
    {"りんご、みかん、ぶどうです。", 2, 0, {"8+5 ぶどうです → ぶどうだ | ぶどうである"}},
    {"りんご、みかん、ぶどうだ。", 1, 0, {"8+4 ぶどうだ → ぶどうです"}},
    {"会議は3時からです。", 2, 0, {"3+6 3時からです → 3時からだ | 3時からである"}},
    {"参加者は三人です。", 2, 0, {"4+4 三人です → 三人だ | 三人である"}},
    // Same style: nothing.
    {"これは本です。手紙を書きます。", 1, 0, {}},
    {"これは本だ。手紙を書く。", 2, 0, {}},
    // Punctuation: either width of the chosen pair is accepted, the other pair reported.
    {"本です。本です、本。", 0, 58, {}},
    {"本です．本です，本．", 0, 58,
     {"3+1 ． → 。 (全角) | ｡ (半角)", "7+1 ， → 、 (全角) | ､ (半角)", "9+1 ． → 。 (全角) | ｡ (半角)"}},
    {"本です。本です、本。", 0, 53,
     {"3+1 。 → ． (全角) | . (半角)", "7+1 、 → ， (全角) | , (半角)", "9+1 。 → ． (全角) | . (半角)"}},
    {"本です｡本です､本｡", 0, 53,
     {"3+1 ｡ → . (半角) | ． (全角)", "7+1 ､ → , (半角) | ， (全角)", "9+1 ｡ → . (半角) | ． (全角)"}},
    {"本です。本です，本。", 0, 54, {}},
    {"本です。本です、本．", 0, 57, {"3+1 。 → ． (全角) | . (半角)"}},
    // One width only: the chosen pair in the other width is reported too.
    {"本です｡本です､本。", 0, 42, {"3+1 ｡ → 。 (全角)", "7+1 ､ → 、 (全角)"}},
    {"本です。本です、本｡", 0, 26, {"3+1 。 → ｡ (半角)", "7+1 、 → ､ (半角)"}},
    {"本です｡本です，本．", 0, 37, {"3+1 ｡ → ． (全角)"}},
    {"本です．本です，本．", 0, 21, {"3+1 ． → . (半角)", "7+1 ， → , (半角)", "9+1 ． → . (半角)"}},
    // Not an accepted setting: off.
    {"本です．本です，本．", 0, 59, {}},
    // A decimal point inside a numeral is no punctuation.
    {"合計は3.5キロ。", 0, 58, {}},
    // Both rules in one run.
    {"これは本だ．", 1, 58, {"3+2 本だ → 本です", "5+1 ． → 。 (全角) | ｡ (半角)"}},
};

TEST(StyleEndToEnd, RealSentences) {
    StyleEngine engine;
    for (const EndToEndCase& c : kCases) {
        EXPECT_EQ(engine.run(c.text, c.style, c.punctuation), c.expected)
            << c.text << " style " << c.style << " punctuation " << c.punctuation;
    }
}

}  // namespace
}  // namespace zmprf
