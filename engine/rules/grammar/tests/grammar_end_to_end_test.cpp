// The grammar rules on real sentences through the whole chain: the normal proofreading command splits the
// text, the analyser and the system dictionary give morphemes, word ids and phrases, the rules report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/command_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/grammar/gairaigo_func.h"
#include "engine/rules/grammar/goji_datuji_func.h"
#include "engine/rules/grammar/josi_ayamari_func.h"
#include "engine/rules/grammar/josi_nuke_func.h"
#include "engine/rules/grammar/jukugo_func.h"
#include "engine/rules/grammar/kanadukai_func.h"
#include "engine/rules/grammar/kutouten_func.h"
#include "engine/rules/grammar/nijyu_keigo_func.h"
#include "engine/rules/grammar/ranuki_func.h"
#include "engine/rules/grammar/saire_func.h"
#include "engine/rules/grammar/unknown_func.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "rule_fixture.h"

namespace zmprf {
namespace {

using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;

std::u16string systemDictionaryPath() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    std::filesystem::path path = folder != nullptr ? folder : "share/ferrolint";
    return fromUtf8((path / "ZMPRF4ST.DIC").string());
}

// A proofreading engine over the built system dictionary with the grammar rules in the roster, only the
// rule under test switched on.
class GrammarEngine {
public:
    GrammarEngine() {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, "JukugoFunc", &makeRosterRule<JukugoFunc>);
        addRosterRule(services.rules, "GairaigoFunc", &makeRosterRule<GairaigoFunc>);
        addRosterRule(services.rules, "KanadukaiFunc", &makeRosterRule<KanadukaiFunc>);
        addRosterRule(services.rules, "RanukiFunc", &makeRosterRule<RanukiFunc>);
        addRosterRule(services.rules, "SaireFunc", &makeRosterRule<SaireFunc>);
        addRosterRule(services.rules, "NijyuKeigoFunc", &makeRosterRule<NijyuKeigoFunc>);
        addRosterRule(services.rules, "UnknownFunc", &makeRosterRule<UnknownFunc>);
        addRosterRule(services.rules, "JosiNukeFunc", &makeRosterRule<JosiNukeFunc>);
        addRosterRule(services.rules, "JosiAyamariFunc", &makeRosterRule<JosiAyamariFunc>);
        addRosterRule(services.rules, "GojiDatujiFunc", &makeRosterRule<GojiDatujiFunc>);
        addRosterRule(services.rules, "KutoutenFunc", &makeRosterRule<KutoutenFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    // The rule under test gets the option value `value`, every other rule 0.
    std::string run(const char* text, const char16_t* rule, uint32_t value = 1) {
        for (const char16_t* name : kRules) {
            engine_->setIntegerOption(name, name == std::u16string_view(rule) ? value : 0);
        }
        EXPECT_TRUE(engine_->execute(fromUtf8(text), kBuntaiCommandName)) << text;
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::string out;
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            const auto* finding = dynamic_cast<const ProofElementImpl*>(result->at(i));
            out += (out.empty() ? "" : "\n") + (finding != nullptr ? grammartest::dump(*finding) : "?");
        }
        return out;
    }

private:
    static constexpr const char16_t* kRules[] = {u"間違い熟語", u"間違い外来語", u"仮名遣い", u"ら抜き表現",
                                                 u"さ入れ表現", u"二重敬語",     u"未登録語", u"助詞抜け",
                                                 u"助詞誤り",   u"誤字脱字",     u"句読点"};
    counted_ptr<ProofreaderImpl> engine_;
};

struct Case {
    const char* text;
    const char16_t* rule;
    const char* expected;  // "start+length text | reason | candidates | ignore key"; empty: no finding
};

const Case kCases[] = {
    {"こんにちわ", u"仮名遣い", "0+5 こんにちわ | 仮名遣いが適切でありません | こんにちは | こんにちわ"},
    {"こんばんわ、いづれまた。", u"仮名遣い",
     "0+5 こんばんわ | 仮名遣いが適切でありません | こんばんは | こんばんわ\n"
     "6+3 いづれ | 仮名遣いが適切でありません | いずれ | いづれ"},
    {"こんにちは", u"仮名遣い", ""},
    {"見れる", u"ら抜き表現", "0+3 見れる | ら抜き表現の可能性があります | 見られる | 見れる"},
    {"来れる", u"ら抜き表現", "0+3 来れる | ら抜き表現の可能性があります | 来られる | 来れる"},
    {"食べれない", u"ら抜き表現", "0+5 食べれない | ら抜き表現の可能性があります | 食べられない | 食べれる"},
    {"行けれる", u"ら抜き表現", "0+4 行けれる | れ足す表現の可能性があります | 行ける | 行けれる"},
    {"見られる", u"ら抜き表現", ""},
    {"来られる", u"ら抜き表現", ""},
    {"行ける", u"ら抜き表現", ""},
    {"休まさせていただく", u"さ入れ表現",
     "0+9 休まさせていただく | さ入れ表現の可能性があります | 休ませていただく | 休まさせる"},
    {"休ませていただく", u"さ入れ表現", ""},
    {"お言いになられた", u"二重敬語", "0+8 お言いになられた | 二重敬語です | おっしゃった | お言いになられる"},
    {"おっしゃられる", u"二重敬語", "0+7 おっしゃられる | 二重敬語です | おっしゃる | おっしゃられる"},
    {"ご覧になられる", u"二重敬語", "0+7 ご覧になられる | 二重敬語です | ご覧になる | ご覧になられる"},
    {"おっしゃる", u"二重敬語", ""},
    {"先生が書けれる字だ。", u"ら抜き表現", "3+4 書けれる | れ足す表現の可能性があります | 書ける | 書けれる"},
    {"朝六時には出れる。", u"ら抜き表現", "5+3 出れる | ら抜き表現の可能性があります | 出られる | 出れる"},
    {"昨日は見れた。", u"ら抜き表現", "3+3 見れた | ら抜き表現の可能性があります | 見られた | 見れる"},
    {"この肉は切れれる。", u"ら抜き表現",
     "4+4 切れれる | ら抜き表現、れ足す表現の可能性があります | 切れられる 切れる | 切れれる"},
    {"話を聞かさせていただきます。", u"さ入れ表現",
     "2+11 聞かさせていただきます | さ入れ表現の可能性があります | 聞かせていただきます | 聞かさせる"},
    {"書かせていただきます。", u"さ入れ表現", ""},
    {"先生がお帰りになられました。", u"二重敬語",
     "3+10 お帰りになられました | 二重敬語です | お帰りになりました | お帰りになられる"},
    {"社長がお見えになられる。", u"二重敬語", "3+8 お見えになられる | 二重敬語です | お見えになる | お見えになられる"},
    {"先生がいらっしゃられた。", u"二重敬語",
     "3+8 いらっしゃられた | 二重敬語です | いらっしゃった | いらっしゃられる"},
    {"ご利用になられる方", u"二重敬語", "0+9 ご利用になられる方 | 二重敬語です | ご利用になる方 | ご利用になられる"},
    {"お食べになられますか。", u"二重敬語",
     "0+10 お食べになられますか | 二重敬語です | 召しあがりますか | お食べになられる"},
    {"先生がお読みになった。", u"二重敬語", ""},
    {"先生が来られた。", u"二重敬語", ""},
};

TEST(GrammarEndToEndTest, RealSentences) {
    GrammarEngine engine;
    for (const Case& c : kCases) EXPECT_EQ(engine.run(c.text, c.rule), c.expected) << c.text;
}

// Misused compounds and misspelt loanwords that MeCab does not give whole (絶対絶命 as 絶対 + 絶命, シュミレーション
// as an unknown word, never a content word): the system dictionary marks them as forced words and the
// analyser joins them into one dictionary word.
const Case kForcedWordCases[] = {
    {"絶対絶命の状況だ。", u"間違い熟語", "0+4 絶対絶命 | 表記がまちがっています | 絶体絶命 | 絶対絶命"},
    {"完壁な出来だ。", u"間違い熟語", "0+2 完壁 | 表記がまちがっています | 完璧 | 完壁"},
    {"シュミレーションを行う。", u"間違い外来語",
     "0+8 シュミレーション | 外来語の表記がまちがっています | シミュレーション | シュミレーション"},
};

TEST(GrammarEndToEndTest, WordsMeCabSplitsReachTheRulesWhole) {
    GrammarEngine engine;
    for (const Case& c : kForcedWordCases) EXPECT_EQ(engine.run(c.text, c.rule), c.expected) << c.text;
}

// Unregistered words, missing and wrong particles, typos and punctuation on real sentences.
struct ValueCase {
    const char* text;
    const char16_t* rule;
    uint32_t value;  // the rule's option value
    const char* expected;
};

const ValueCase kParticleAndWordCases[] = {
    // Unregistered words: bit 15 lets onomatopoeia pass.
    {"モフモフの犬がいた。", u"未登録語", 1, "0+4 モフモフ | 辞書に登録されていません | | モフモフ"},
    {"モフモフの犬がいた。", u"未登録語", 0x8001, ""},
    {"漢字（カンジ）を書く。", u"未登録語", 1, ""},
    {"齟齬（ソゴ）が生じた。", u"未登録語", 1, ""},
    {"漢字（カンヅ）を書く。", u"未登録語", 1, "3+3 カンヅ | 辞書に登録されていません | | カンヅ"},
    {"学校行きます。", u"助詞抜け", 1, "0+6 学校行きます | 誤字脱字・助詞抜けの可能性があります | | "},
    {"時間あれば行く。", u"助詞抜け", 1, ""},
    {"お腹空いた。", u"助詞抜け", 1, ""},
    {"学校に行きます。", u"助詞抜け", 1, ""},
    {"友達と映画を見た。", u"助詞抜け", 1, ""},
    // Compounds the analyser leaves in two phrases.
    {"インストールします。", u"助詞抜け", 1, ""},
    {"利用できます。", u"助詞抜け", 1, ""},
    {"3種類あります。", u"助詞抜け", 1, ""},
    {"理由なく休んだ。", u"助詞抜け", 1, ""},
    {"詳細過ぎて分からない。", u"助詞抜け", 1, ""},
    {"ファイルが実行可能である。", u"助詞抜け", 1, ""},
    {"設定ファイル以外の物を消す。", u"助詞抜け", 1, ""},
    {"例をご覧下さい。", u"助詞抜け", 1, ""},
    {"カーネルの再コンパイルために使う。", u"助詞抜け", 1,
     "5+9 再コンパイルために | 誤字脱字・助詞抜けの可能性があります | | "},
    {"ミカンとを買った。", u"助詞誤り", 1,
     "0+5 ミカンとを | 「と」の並列用法を誤っている可能性があります | ミカンを | "},
    {"リンゴとミカンを買った。", u"助詞誤り", 1, ""},
    {"本の読む。", u"助詞誤り", 1, "0+4 本の読む | 誤字脱字・助詞誤りの可能性があります | | "},
    {"私の本を読む。", u"助詞誤り", 1, ""},
    {"私が行く。", u"助詞誤り", 1, ""},
    {"これは私のです。", u"助詞誤り", 1, ""},
    {"私のの本。", u"誤字脱字", 1, "2+1 の | 誤字脱字の可能性があります | | "},
    {"車でで行く。", u"誤字脱字", 1, "2+1 で | 誤字脱字の可能性があります | | "},
    {"田中さんさんが来た。", u"誤字脱字", 1, "4+2 さん | 誤字脱字の可能性があります | | "},
    {"、今日は晴れ。", u"句読点", 1, "0+1 、 | 句読点がまちがっています | | "},
    // The sentence ends at 。, so 。、 leaves a comma opening the next sentence.
    {"晴れ。、今日は。", u"句読点", 1, "3+1 、 | 句読点がまちがっています | | "},
    {"今日は、。晴れ。", u"句読点", 1, "3+2 、。 | 句読点がまちがっています | | "},
    {"今日は、、晴れ。", u"句読点", 1, "3+2 、、 | 句読点がまちがっています | | "},
    {"今日は、晴れ。", u"句読点", 1, ""},
    {"ええ。。。。そうです。", u"句読点", 1, ""},
};

TEST(GrammarEndToEndTest, ParticlesWordsTyposAndPunctuation) {
    GrammarEngine engine;
    for (const ValueCase& c : kParticleAndWordCases) {
        EXPECT_EQ(engine.run(c.text, c.rule, c.value), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace zmprf
