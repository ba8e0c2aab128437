// The grammar rules on real sentences through the whole chain: the normal proofreading command splits the
// text, the analyser and the system dictionary give morphemes, word ids and phrases, the rules report.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/command_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/grammar/abbreviation_func.h"
#include "engine/rules/grammar/douon_igigo_func.h"
#include "engine/rules/grammar/gairaigo_func.h"
#include "engine/rules/grammar/goji_datuji_func.h"
#include "engine/rules/grammar/idiom_func.h"
#include "engine/rules/grammar/josi_ayamari_func.h"
#include "engine/rules/grammar/josi_nuke_func.h"
#include "engine/rules/grammar/jukugo_func.h"
#include "engine/rules/grammar/kanadukai_func.h"
#include "engine/rules/grammar/koou_func.h"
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
        addRosterRule(services.rules, "IdiomFunc", &makeRosterRule<IdiomFunc>);
        addRosterRule(services.rules, "KoouFunc", &makeRosterRule<KoouFunc>);
        addRosterRule(services.rules, "DouonIgigoFunc", &makeRosterRule<DouonIgigoFunc>);
        addRosterRule(services.rules, "AbbreviationFunc", &makeRosterRule<AbbreviationFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    // The rule under test gets the option value `value`, every other rule 0.
    std::string run(const char* text, const char16_t* rule, uint32_t value = 1, bool candidateMark = true) {
        engine_->setIntegerOption(u"※マークを付与する", candidateMark ? 1 : 0);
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
                                                 u"助詞誤り",   u"誤字脱字",     u"句読点",
                                                 u"慣用表現",   u"呼応表現",     u"同音異義語", u"略称表記"};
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
    // 〜ずらい for 〜づらい, cut apart by the analyser in several ways (読み+ずら+い, 見+ず+らい, ずらか+っ+た).
    {"この字は読みずらい。", u"仮名遣い", "6+3 ずらい | 仮名遣いが適切でありません | づらい | ずらい"},
    {"この字は見ずらい。", u"仮名遣い", "5+3 ずらい | 仮名遣いが適切でありません | づらい | ずらい"},
    {"説明が分かりずらかった。", u"仮名遣い", "6+5 ずらかった | 仮名遣いが適切でありません | づらかった | ずらい"},
    {"しずらくて困る。", u"仮名遣い", "1+3 ずらく | 仮名遣いが適切でありません | づらく | ずらい"},
    {"説明が分かりづらい。位置をずらして置く。", u"仮名遣い", ""},
    // づ written ず in its conjugated forms: forms the analyser keeps whole, a kana form it cuts through
    // (ぎ / むず / けについて: reported over the morphemes it touches), and correct ず beside them.
    {"誤りに気ずいた。", u"仮名遣い", "3+3 気ずい | 仮名遣いが適切でありません | 気づい | 気ずい"},
    {"台風が近ずかない。", u"仮名遣い", "3+3 近ずか | 仮名遣いが適切でありません | 近づか | 近ずか"},
    {"先生の言葉に勇気ずけられた。", u"仮名遣い", "6+4 勇気ずけ | 仮名遣いが適切でありません | 勇気づけ | 勇気ずけ"},
    {"ぎむずけについて話した。", u"仮名遣い", "0+8 ぎむずけについて | 仮名遣いが適切でありません | ぎむづけについて | ぎむずけ"},
    // づつ: ずつ is the main rule, づつ is allowed.
    {"少しづつ進める。", u"仮名遣い", "2+2 づつ | 仮名遣いが適切でありません | ずつ づつ | づつ"},
    {"少しずつ進める。力ずくで開けた。位置ずれを直す。何も言わずに帰った。", u"仮名遣い", ""},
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
    // おっしゃる in the honorific row: おっしゃい before ます (the analyser read おっしゃら as a plain ら-row verb).
    {"お客様がおっしゃられました。", u"二重敬語",
     "4+9 おっしゃられました | 二重敬語です | おっしゃいました | おっしゃられる"},
    {"先生がおっしゃられますように。", u"二重敬語",
     "3+11 おっしゃられますように | 二重敬語です | おっしゃいますように | おっしゃられる"},
    {"社長が仰られました。", u"二重敬語", "3+6 仰られました | 二重敬語です | 仰いました | 仰られる"},
    {"社長がいらっしゃられました。", u"二重敬語",
     "3+10 いらっしゃられました | 二重敬語です | いらっしゃいました | いらっしゃられる"},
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
    // A count of things before the verb is an adverb: 一つ, 二つ.
    {"最後にヌルバイトが一つ置かれる。", u"助詞抜け", 1, ""},
    {"ファイルディスクリプターを二つ返す。", u"助詞抜け", 1, ""},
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
    // Nouns that stand as adverbs, compound adverbs, a verb the analyser cut, quantities and a quotation.
    {"通常これは標準ヘッダではありません。", u"助詞抜け", 1, ""},
    {"礼儀正しく挨拶した。", u"助詞抜け", 1, ""},
    {"文字化けしてしまいます。", u"助詞抜け", 1, ""},
    {"最大いくつのファイルを開けますか。", u"助詞抜け", 1, ""},
    {"どれだけの間待ってから再試行しますか。", u"助詞抜け", 1, ""},
    {"十分使えます。", u"助詞抜け", 1, ""},
    {"皆知っています。", u"助詞抜け", 1, ""},
    {"複数回行ってかまわない。", u"助詞抜け", 1, ""},
    {"10 文字送る毎に待つ。", u"助詞抜け", 1, ""},
    {"学校行くって言った。", u"助詞抜け", 1, ""},
    // A request quoted with って after its te-form lacks the particle as one quoted with と does.
    {"お兄ちゃんに車出してって頼んでみる。", u"助詞抜け", 1,
     "6+6 車出してって | 誤字脱字・助詞抜けの可能性があります | | "},
    {"車出してと頼んだ。", u"助詞抜け", 1, "0+5 車出してと | 誤字脱字・助詞抜けの可能性があります | | "},
    {"設定などが行なえる。", u"助詞抜け", 1, ""},
    {"空白をいくつ入れるかを指定する。", u"助詞抜け", 1, ""},
    {"システムセキュリティー上非常に悪い。", u"助詞抜け", 1, ""},
    {"毎晩テレビ見る。", u"助詞抜け", 1, "2+5 テレビ見る | 誤字脱字・助詞抜けの可能性があります | | "},
    {"駅で友達待っている。", u"助詞抜け", 1, "2+7 友達待っている | 誤字脱字・助詞抜けの可能性があります | | "},
    {"カーネルの再コンパイルために使う。", u"助詞抜け", 1,
     "5+9 再コンパイルために | 誤字脱字・助詞抜けの可能性があります | | "},
    // 本 read as a prefix before a verb; a continuative before a comma is a predicate.
    {"この本読みましたか。", u"助詞抜け", 1, "2+7 本読みましたか | 誤字脱字・助詞抜けの可能性があります | | "},
    {"新聞読み、コーヒーを飲んだ。", u"助詞抜け", 1, "0+4 新聞読み | 誤字脱字・助詞抜けの可能性があります | | "},
    {"エラーメッセージ出す。", u"助詞抜け", 1, "0+10 エラーメッセージ出す | 誤字脱字・助詞抜けの可能性があります | | "},
    {"この本は面白い。本設定を使う。", u"助詞抜け", 1, ""},
    // Words the analyser cuts apart: compound verbs, nouns of a noun and a continuative, katakana before ン.
    {"二つのファイルをつなぎ合わせます。", u"助詞抜け", 1, ""},
    {"MIME タイプとプログラムと関係づける。", u"助詞抜け", 1, ""},
    {"並び替えオプションを使う。", u"助詞抜け", 1, ""},
    {"中央揃えのテキストと左揃え。", u"助詞抜け", 1, ""},
    {"日本語訳しました。", u"助詞抜け", 1, ""},
    {"端末のロック、コマンド待ち、ログインの監視。", u"助詞抜け", 1, ""},
    {"結果は運任せである。", u"助詞抜け", 1, ""},
    {"行番号付けられた行。", u"助詞抜け", 1, ""},
    {"始まるトークンであれば予約語と認識しない。", u"助詞抜け", 1, ""},
    {"600 MB 以上行方不明だ。", u"助詞抜け", 1, ""},
    // Nouns before ある, apposition, quantities and spans, set requests.
    {"特に問題ありません。", u"助詞抜け", 1, ""},
    {"順序には関係ありません。", u"助詞抜け", 1, ""},
    {"パッケージに依存有り", u"助詞抜け", 1, ""},
    {"長い安定性の歴史それ自体は何の保証でもない。", u"助詞抜け", 1, ""},
    {"大文字小文字どちらでも良い。", u"助詞抜け", 1, ""},
    {"生成、表示、変更その他の操作を行う。", u"助詞抜け", 1, ""},
    {"ディレクトリの両方共誰でも書き込める。", u"助詞抜け", 1, ""},
    {"接続がいつ切れるかを調べる。", u"助詞抜け", 1, ""},
    {"補完候補が複数個あると鳴る。", u"助詞抜け", 1, ""},
    {"アクセスを一定期間受けないと外す。", u"助詞抜け", 1, ""},
    {"どの程度使えるかは分からない。", u"助詞抜け", 1, ""},
    {"任意の文字数組み合わせて使う。", u"助詞抜け", 1, ""},
    {"この秒数待って入力が来ないと終わる。", u"助詞抜け", 1, ""},
    {"詳しくは本文をご覧いただきたい。", u"助詞抜け", 1, ""},
    {"作者に連絡願います。", u"助詞抜け", 1, ""},
    // Words a wrapped line split at a space.
    {"入力ファイルの名前にする (す なわちもとの入力ファイルは壊れる)。", u"助詞抜け", 1, ""},
    {"プログラム/デーモンどこ ろのさわぎではない。", u"助詞抜け", 1, ""},
    // A noun phrase ending in an adverb-like suffix (通り read ドオリ, 間 read カン) and set phrases of the pair
    // table (心配いりません, その場限り, 家族そろって; 遠慮はいりません, which the analyser reads as 遠慮+入り).
    {"荷物は通常通り受け取ります。", u"助詞抜け", 1, ""},
    {"会議は予定通り始まった。", u"助詞抜け", 1, ""},
    {"工事は数カ月間続きます。", u"助詞抜け", 1, ""},
    {"その場限りのものです。", u"助詞抜け", 1, ""},
    {"遠慮はいりません。", u"助詞抜け", 1, ""},
    {"心配いりません。", u"助詞抜け", 1, ""},
    {"家族そろって旅行に出かけた。", u"助詞抜け", 1, ""},
    {"お腹すいた。", u"助詞抜け", 1, ""},
    // A verb before ながら, in its euphonic form (呼ん+だ, 書い+て) or なくす cut as ない + する is a predicate; ない
    // + する after a verb (見えなくする) and なしにする are not なくす.
    {"お茶飲みながら友達を待つ。", u"助詞抜け", 1, "0+7 お茶飲みながら | 誤字脱字・助詞抜けの可能性があります | | "},
    {"鏡見ながら髪をとかす。", u"助詞抜け", 1, "0+5 鏡見ながら | 誤字脱字・助詞抜けの可能性があります | | "},
    {"雨が強いのでタクシー呼んだ。", u"助詞抜け", 1, "6+7 タクシー呼んだ | 誤字脱字・助詞抜けの可能性があります | | "},
    {"昨日どこかで眼鏡なくした。", u"助詞抜け", 1, "6+4 眼鏡なく | 誤字脱字・助詞抜けの可能性があります | | "},
    {"彼は鍵なくした。", u"助詞抜け", 1, "2+3 鍵なく | 誤字脱字・助詞抜けの可能性があります | | "},
    {"シグネチャーを見えなくする。", u"助詞抜け", 1, ""},
    {"更新中に署名なしにすることを許す。", u"助詞抜け", 1, ""},
    {"問題なく動きます。", u"助詞抜け", 1, ""},
    // A place joined to 行き used as the verb, a verb before まま, 始める after a noun, an unknown loanword;
    // 行き as a noun, まま after a particle, 始め as a noun and a noun before 限り stay.
    {"来月京都行きます。", u"助詞抜け", 1, "2+6 京都行きます | 誤字脱字・助詞抜けの可能性があります | | "},
    {"京都行きの電車に乗る。", u"助詞抜け", 1, ""},
    {"机の上に鍵置いたまま出かけた。", u"助詞抜け", 1, "4+4 鍵置いた | 誤字脱字・助詞抜けの可能性があります | | "},
    {"机の上に鍵を置いたまま出かけた。", u"助詞抜け", 1, ""},
    {"来週から新しい仕事始めます。", u"助詞抜け", 1, "7+6 仕事始めます | 誤字脱字・助詞抜けの可能性があります | | "},
    {"勉強し始めた。", u"助詞抜け", 1, ""},
    {"仕事始めの日に集まる。", u"助詞抜け", 1, ""},
    {"スマホなくして困った。", u"助詞抜け", 1, "0+5 スマホなく | 誤字脱字・助詞抜けの可能性があります | | "},
    {"この冬限りで引退する。", u"助詞抜け", 1, ""},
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
    // て twice before いる: the finding spans both and offers the one て.
    {"長く突き出てている。", u"誤字脱字", 1, "5+2 てて | 誤字脱字の可能性があります | て | "},
    {"本を見ていている。", u"誤字脱字", 1, ""},
    // Nouns of a list joined by それに, quantities as adverbs, set honorific phrases, words the analyser joins.
    {"警告、エラーそれに追加の情報を出力します。", u"助詞抜け", 1, ""},
    {"ユーザーが大勢いました。", u"助詞抜け", 1, ""},
    {"何文字読むかを知る。", u"助詞抜け", 1, ""},
    {"この文字消す。", u"助詞抜け", 1, "2+4 文字消す | 誤字脱字・助詞抜けの可能性があります | | "},
    {"変更になりますことをご承知おきください。", u"助詞抜け", 1, ""},
    {"お忙しいところ恐縮ですが、ご確認ください。", u"助詞抜け", 1, ""},
    {"ご検討頂ければ幸いです。", u"助詞抜け", 1, ""},
    {"重い身体障がいを持つ人も使えます。", u"助詞抜け", 1, ""},
    {"メニュー項目のありかです。", u"助詞誤り", 1, ""},
    {"これらの置き換えとして定義された。", u"助詞誤り", 1, ""},
    {"文字 (char) と外部表現とを変換する。", u"助詞誤り", 1, ""},
    {"彼とが行く。", u"助詞誤り", 1, "0+3 彼とが | 「と」の並列用法を誤っている可能性があります | 彼が | "},
    // ず after a verb's ending starts no misspelt word (目立た+ず+なめらか is no たずな).
    {"部品が目立たずなめらかに動く。", u"仮名遣い", 1, ""},
    {"、今日は晴れ。", u"句読点", 1, "0+1 、 | 句読点がまちがっています | | "},
    // The sentence ends at 。, so 。、 leaves a comma opening the next sentence.
    {"晴れ。、今日は。", u"句読点", 1, "3+1 、 | 句読点がまちがっています | | "},
    {"今日は、。晴れ。", u"句読点", 1, "3+2 、。 | 句読点がまちがっています | | "},
    {"今日は、、晴れ。", u"句読点", 1, "3+2 、、 | 句読点がまちがっています | | "},
    {"今日は、晴れ。", u"句読点", 1, ""},
    {"ええ。。。。そうです。", u"句読点", 1, ""},
    // A full stop that the hard wrap put alone on the next line ends the sentence before it; alone after a
    // blank line it is still reported.
    {"ほとんどのカーソールキーは直感的に働きます\n    。\n", u"句読点", 1, ""},
    {"ほとんどのカーソールキーは直感的に働きます。\n\n    。\n", u"句読点", 1,
     "28+1 。 | 句読点がまちがっています | | "},
};

TEST(GrammarEndToEndTest, ParticlesWordsTyposAndPunctuation) {
    GrammarEngine engine;
    for (const ValueCase& c : kParticleAndWordCases) {
        EXPECT_EQ(engine.run(c.text, c.rule, c.value), c.expected) << c.text;
    }
}

// Idioms, agreement of expressions and homonym usage examples on real sentences.
struct MarkCase {
    const char* text;
    const char16_t* rule;
    bool candidateMark;  // the option "※マークを付与する"
    const char* expected;
};

const MarkCase kIdiomAgreementHomonymCases[] = {
    // Misused idioms: the candidates carry the ending the text has (的を得た → 的を射た); the ※ mark the option
    // asks for never enters the candidate's text.
    {"汚名挽回する", u"慣用表現", false, "0+4 汚名挽回 | 慣用表現の誤りです | 汚名返上 名誉挽回 | 汚名挽回"},
    {"汚名挽回する", u"慣用表現", true, "0+4 汚名挽回 | 慣用表現の誤りです | 汚名返上 名誉挽回 | 汚名挽回"},
    {"彼の意見は的を得た。", u"慣用表現", false, "5+4 的を得た | 慣用表現の誤りです | 的を射た | 的を得る"},
    {"彼の意見は的を得た。", u"慣用表現", true, "5+4 的を得た | 慣用表現の誤りです | 的を射た | 的を得る"},
    {"取り付く暇もない。", u"慣用表現", false,
     "0+8 取り付く暇もない | 慣用表現の誤りです | 取り付く島もない | 取り付く暇もない"},
    {"上には上がいる。", u"慣用表現", false, "0+7 上には上がいる | 慣用表現の誤りです | 上には上がある | 上には上がいる"},
    {"足元をすくわれる。", u"慣用表現", false,
     "0+8 足元をすくわれる | 慣用表現の誤りです | 足をすくわれる | 足元をすくう"},
    {"彼は声を荒げた。", u"慣用表現", false, "2+5 声を荒げた | 慣用表現の誤りです | 声を荒らげた | 声を荒げた"},
    {"的を射た意見だ。", u"慣用表現", false, ""},
    {"汚名返上に努める。", u"慣用表現", false, ""},
    // Agreement: an adverb without the ending it calls for; the finding covers its phrase.
    {"決して行く。", u"呼応表現", true, "0+3 決して | 呼応する表現が見つかりません | | "},
    {"決して行かない。", u"呼応表現", true, ""},
    {"もし雨が降る。", u"呼応表現", true, "0+2 もし | 呼応する表現が見つかりません | | "},
    {"もし雨なら中止する。", u"呼応表現", true, ""},
    {"まるで夢だ。", u"呼応表現", true, "0+3 まるで | 呼応する表現が見つかりません | | "},
    {"まるで夢のようだ。", u"呼応表現", true, ""},
    // The casual negative ねえ answers a negation as ない does, after a verb, an adjective's く or じゃ.
    {"全然知らねえ。", u"呼応表現", true, ""},
    {"彼は全然来ねえ。", u"呼応表現", true, ""},
    {"決して許さねえよ。", u"呼応表現", true, ""},
    {"全然高くねえ。", u"呼応表現", true, ""},
    {"全然本じゃねえ。", u"呼応表現", true, ""},
    {"全然知らねえ奴だ。", u"呼応表現", true, ""},
    {"全然知らねー。", u"呼応表現", true, ""},
    {"全然知らへん。", u"呼応表現", true, ""},
    // ねえ, ね and ねー at a sentence's end after a potential, a causative, たい, a na-adjective + じゃ or a ら-row
    // ん-form are the negation as before よ (MeCab reads them as the final particle there).
    {"全然飲めねえ。", u"呼応表現", true, ""},
    {"全然好きじゃねえ。", u"呼応表現", true, ""},
    {"全然行きたくねえ。", u"呼応表現", true, ""},
    {"全然分かんねえ。", u"呼応表現", true, ""},
    {"全然分かんねー。", u"呼応表現", true, ""},
    {"全然させねえ！", u"呼応表現", true, ""},
    {"「全然食べられね」", u"呼応表現", true, ""},
    {"全然来れねえって。", u"呼応表現", true, ""},
    {"全然書けねから帰る。", u"呼応表現", true, ""},
    {"全然それじゃね。", u"呼応表現", true, "0+2 全然 | 呼応する表現が見つかりません | | "},
    // ねえ right after the adverb is the adjective ない said ねえ (金が全然ねえ); the な that exclaims after an
    // adjective or the copula negates nothing, while the な that forbids after a verb does (決して触るなって).
    {"「今月は金が全然ねえ」と彼は言った。", u"呼応表現", true, ""},
    {"全然ね、平気だよ。", u"呼応表現", true, "0+3 全然ね | 呼応する表現が見つかりません | | "},
    {"この服なら全然いいな。", u"呼応表現", true, "5+2 全然 | 呼応する表現が見つかりません | | "},
    {"この箱には決して触るなって言ってた。", u"呼応表現", true, ""},
    {"決して触るな。", u"呼応表現", true, ""},
    {"そんなことは全然しらねー。", u"呼応表現", true, ""},
    {"全然関係ねえって言った。", u"呼応表現", true, ""},
    {"全然信じらんねえ。", u"呼応表現", true, ""},
    {"今日は全然時間がねー。", u"呼応表現", true, ""},
    {"宿題なんて全然やってねー。", u"呼応表現", true, ""},
    {"全然きれいねえ。", u"呼応表現", true, "0+2 全然 | 呼応する表現が見つかりません | | "},
    {"野菜は全然嫌いじゃねえ。", u"呼応表現", true, ""},
    {"到底無理だ。", u"呼応表現", true, ""},
    {"少しも疲れた。", u"呼応表現", true, "0+3 少しも | 呼応する表現が見つかりません | | "},
    {"少しも疲れない。", u"呼応表現", true, ""},
    {"おそらく雨になるに違いない。", u"呼応表現", true, ""},
    {"たとえ雨であれ行う。", u"呼応表現", true, ""},
    {"まるで夢みたいだった。", u"呼応表現", true, ""},
    {"ぜひ来てね。", u"呼応表現", true, ""},
    // A calling word in brackets that only the sentence's punctuation follows: the sentence is cut short there.
    {"私は知らない（全然）。", u"呼応表現", true, ""},
    // Adverbs of the school grammar's list: a negation, a condition, a conjecture each, and their noun use.
    {"彼はついぞ弱音を吐いた。", u"呼応表現", true, "2+3 ついぞ | 呼応する表現が見つかりません | | "},
    {"彼はついぞ弱音を吐かなかった。", u"呼応表現", true, ""},
    {"万が一地震が起きる。", u"呼応表現", true, "0+3 万が一 | 呼応する表現が見つかりません | | "},
    {"万が一地震が起きたら、机の下に隠れる。", u"呼応表現", true, ""},
    {"万が一の場合に備える。", u"呼応表現", true, ""},
    {"さぞや大変だっただろう。", u"呼応表現", true, ""},
    // さもないと is the conjunction "otherwise"; 如く answers あたかも as よう does.
    {"必ず設定すること。さもないと、無視される。", u"呼応表現", true, ""},
    {"彼はさも嬉しげに笑った。", u"呼応表現", true, "2+2 さも | 呼応する表現が見つかりません | | "},
    {"あたかも一致したかの如く扱われる。", u"呼応表現", true, ""},
    {"この名前は一体何ですか?", u"呼応表現", true, ""},
    {"たとえ雨が降っても行く。", u"呼応表現", true, ""},
    {"なぜ遅れたのか。", u"呼応表現", true, ""},
    {"ぜひ行きたい。", u"呼応表現", true, ""},
    {"どうぞよろしくお願いします。", u"呼応表現", true, ""},
    // めったに, which the analyser cuts into the noun めった and に; めったやたら calls for nothing.
    {"あの店にはめったに行く。", u"呼応表現", true, "5+4 めったに | 呼応する表現が見つかりません | | "},
    {"あの店にはめったに行かない。", u"呼応表現", true, ""},
    {"めったやたらに撃つ。", u"呼応表現", true, ""},
    // Homonyms: every written form of the group in the sentence's form, the group as the ignore key.
    {"長さをはかる。", u"同音異義語", true,
     "3+3 はかる | 同音異義語・同訓異字語があります | 計る 測る 量る 図る | 計る、測る、量る、図る"},
    {"長さを測る。", u"同音異義語", true,
     "3+2 測る | 同音異義語・同訓異字語があります | 測る 計る 量る 図る | 計る、測る、量る、図る"},
    {"暑い日が続く。", u"同音異義語", true, "0+2 暑い | 同音異義語・同訓異字語があります | 暑い 熱い 厚い | 暑い、熱い、厚い"},
    {"税金を納めた。", u"同音異義語", true,
     "3+3 納めた | 同音異義語・同訓異字語があります | 納めた 収めた 治めた 修めた | 収める、納める、治める、修める"},
};

TEST(GrammarEndToEndTest, IdiomsAgreementAndHomonyms) {
    GrammarEngine engine;
    for (const MarkCase& c : kIdiomAgreementHomonymCases) {
        EXPECT_EQ(engine.run(c.text, c.rule, 1, c.candidateMark), c.expected) << c.text;
    }
}

// Abbreviations a document defines: the definition's sentence ends at the 。 inside its brackets, so the
// definition is finished in the next sentence from the positions and texts kept of the first.
const Case kAbbreviationCases[] = {
    // Never used afterwards: reported at the end of the run, covering the whole definition.
    {"当社は株式会社ＡＢＣ（以下「ＡＢＣ」という。）と契約した。", u"略称表記",
     "10+13 （以下「ＡＢＣ」という。） | 略称が見つかりません | | "},
    // Used in a later sentence, also of a later paragraph.
    {"当社は株式会社ＡＢＣ（以下「ＡＢＣ」という。）と契約した。ＡＢＣは大阪にある。", u"略称表記", ""},
    {"当社は株式会社ＡＢＣ（以下「ＡＢＣ」という。）と契約した。\n翌年、ＡＢＣは移転した。", u"略称表記", ""},
    // Used in its own sentence after the closing bracket; a use before the definition does not count.
    {"当社は株式会社ＡＢＣ（以下「ＡＢＣ」という。）と契約し、ＡＢＣに発注した。", u"略称表記", ""},
    {"当社はＡＢＣ社と株式会社ＡＢＣ（以下「ＡＢＣ」という。）と契約した。", u"略称表記",
     "15+13 （以下「ＡＢＣ」という。） | 略称が見つかりません | | "},
    // Defined twice: the second definition at once; its sentence uses the first.
    {"当社は株式会社ＡＢＣ（以下「ＡＢＣ」という。）と契約した。当社は株式会社ＡＢＣ（以下「ＡＢＣ」という。）に発注した。",
     u"略称表記",
     "32+7 株式会社ＡＢＣ | 略称を定義したあとに、正式名称が使われています | ＡＢＣ | 株式会社ＡＢＣ\n"
     "39+13 （以下「ＡＢＣ」という。） | 同じ略称が再定義されています | | "},
    // The formal name after the definition, with the abbreviation as candidate.
    {"当社は株式会社ＡＢＣ（以下「ＡＢＣ」という。）と契約した。先月、株式会社ＡＢＣは移転した。", u"略称表記",
     "32+7 株式会社ＡＢＣ | 略称を定義したあとに、正式名称が使われています | ＡＢＣ | 株式会社ＡＢＣ"},
    // Without comma and quotes nothing is defined; after 以下、 the nouns are the abbreviation.
    {"当社は株式会社ＡＢＣ（以下ＡＢＣ）と契約した。", u"略称表記", ""},
    {"当社は株式会社ＡＢＣ（以下、ＡＢＣ）と契約した。", u"略称表記",
     "10+8 （以下、ＡＢＣ） | 略称が見つかりません | | "},
    {"当社は株式会社ＡＢＣ（以下、ＡＢＣ）と契約した。ＡＢＣは大阪にある。", u"略称表記", ""},
    // A bracket opened in the first phrase of its sentence starts no definition.
    {"（以下「ＡＢＣ」という。）株式会社ＡＢＣと契約した。", u"略称表記", ""},
    // A quoted formal name.
    {"本書は「ファイル転送規約」（以下「ＦＴＰ」という。）を説明する。「ファイル転送規約」は古い。", u"略称表記",
     "33+8 ファイル転送規約 | 略称を定義したあとに、正式名称が使われています | ＦＴＰ | ファイル転送規約\n"
     "13+13 （以下「ＦＴＰ」という。） | 略称が見つかりません | | "},
};

TEST(GrammarEndToEndTest, AbbreviationsDefinedInTheDocument) {
    GrammarEngine engine;
    for (const Case& c : kAbbreviationCases) EXPECT_EQ(engine.run(c.text, c.rule), c.expected) << c.text;
}

// Quality runs of rules the host offers no option for (docs/QUALITY.md): one rule over a UTF-8 text file, in pieces
// of whole lines, with the findings and their rate per 10,000 characters printed. Skipped unless
// FERROLINT_QUALITY_TEXT (the file) and FERROLINT_QUALITY_RULE (the rule's option name) are set.
TEST(GrammarQuality, RuleOverAText) {
    const char* file = std::getenv("FERROLINT_QUALITY_TEXT");
    const char* rule = std::getenv("FERROLINT_QUALITY_RULE");
    if (file == nullptr || rule == nullptr) GTEST_SKIP() << "FERROLINT_QUALITY_TEXT and FERROLINT_QUALITY_RULE not set";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    const std::u16string name = fromUtf8(rule);
    GrammarEngine engine;
    std::size_t findings = 0, characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.size(), at + 60000);
        if (end < text.size()) {
            const std::size_t line = text.rfind('\n', end);
            if (line != std::string::npos && line > at) end = line + 1;
        }
        const std::string piece = text.substr(at, end - at);
        at = end;
        for (char16_t c : fromUtf8(piece)) characters += (c != u' ' && c != u'\n' && c != u'\u3000') ? 1 : 0;
        const std::string out = engine.run(piece.c_str(), name.c_str());
        for (std::size_t p = 0; !out.empty() && p != std::string::npos; p = out.find('\n', p + 1)) ++findings;
        if (!out.empty()) std::printf("%s\n", out.c_str());
    }
    std::printf("%zu findings, %zu characters, %.2f per 10,000 characters\n", findings, characters,
                characters == 0 ? 0.0 : findings * 10000.0 / static_cast<double>(characters));
}

}  // namespace
}  // namespace zmprf
