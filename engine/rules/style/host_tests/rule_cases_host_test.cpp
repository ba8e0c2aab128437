// Rule cases through the real path, every candidate applied to its sentence: modifier chains, sentence length
// with marks inside quotations and heading blocks, school-grade kanji in words read as a whole, numbers in
// brackets, kana usage next to a particle, and the handbook's replacements and abbreviations (the checking
// service: the host never switches those on).
#include "engine/rules/style/host_tests/case_runner.h"

namespace {

using ferro::testing::RuleCase;

// Host options: 2 仮名遣い, 14 学年別配当漢字 (2 = grade 6 … 7 = grade 1), 15 数字の書き方 (2: grouping and
// ranges), 29 あいまいな修飾関係, 45/46 長さ［文］ on and its limit. Service properties: 640 ハンドブック, 641
// ハンドブック（略語）.
const RuleCase kCases[] = {
    // Modifier chains: two modifiers before a noun with が; a demonstrative, 同じ or ような (after a noun or a
    // verb) opens one before an adjective, not before a noun with の; 以下のような, 次のような point at the text.
    {"誰もが驚くような大きな事件が起きた。", {{29, 1}}, {}, {"«驚くような大きな事件が»"}},
    {"目を見張るような美しい景色が広がる。", {{29, 1}}, {}, {"«見張るような美しい景色が»"}},
    {"胸が躍るような新しい企画が始まった。", {{29, 1}}, {}, {"«躍るような新しい企画が»"}},
    {"心が温まるような優しい言葉が届いた。", {{29, 1}}, {}, {"«温まるような優しい言葉が»"}},
    {"次のような新しい機能が追加された。", {{29, 1}}, {}, {}},
    // An adjective before another adjective or a pre-noun adjectival modifies the noun after them.
    {"美しい青い海が広がる。", {{29, 1}}, {}, {"«美しい青い海が»"}},
    {"この古い大きな家が売られた。", {{29, 1}}, {}, {"«この古い大きな家が»"}},
    {"白い小さな花が咲いた。", {{29, 1}}, {}, {"«白い小さな花が»"}},
    {"大きな黒い犬が走る。", {{29, 1}}, {}, {"«大きな黒い犬が»"}},
    {"美しい静かな湖が見える。", {{29, 1}}, {}, {"«美しい静かな湖が»"}},
    {"東京を始めとする大きな都市が栄える。", {{29, 1}}, {}, {"«東京を始めとする大きな都市が»"}},
    // No chain: no noun before が, modifiers apart (commas, sentences), adjectives before a particle.
    {"長い細い道を歩いた。", {{29, 1}}, {}, {}},
    {"空が青い。美しい海が広がる。", {{29, 1}}, {}, {}},
    {"安い、うまい、早い店が人気だ。", {{29, 1}}, {}, {}},
    {"高い安いと騒ぐ人が多い。", {{29, 1}}, {}, {}},
    {"大きな犬が走る。", {{29, 1}}, {}, {}},
    {"その新しいサーバが停止した。", {{29, 1}}, {}, {"«その新しいサーバが»"}},
    {"同じ大きな箱が届いた。", {{29, 1}}, {}, {"«同じ大きな箱が»"}},
    {"彼のような優秀な人材が来ない。", {{29, 1}}, {}, {"«彼のような優秀な人材が»"}},
    {"担当としての大きな責任が問われた。", {{29, 1}}, {}, {"«担当としての大きな責任が»"}},
    {"同じ名前のファイルが二つある。", {{29, 1}}, {}, {}},
    {"このディレクトリの中のファイルが消えた。", {{29, 1}}, {}, {}},
    {"以下のような特殊なルールがあります。", {{29, 1}}, {}, {}},
    // A simile and a negation; 禁じ得ない is no negation of it, however the analyser cuts it.
    {"彼のように速く走れない。", {{29, 1}}, {}, {"«彼のように速く走れない»"}},
    {"父のように怒りを禁じ得ない。", {{29, 1}}, {}, {}},
    {"父のように怒りを禁じえない。", {{29, 1}}, {}, {}},
    // Sentence length: a question or exclamation mark inside a quotation ends no sentence.
    {"「もう終わりですか! まだ続けますか?」と何度も聞かれたので、ようやく納得した様子で自分の席に戻り、残りの作業を丁寧に片付けた。",
     {{45, 1}, {46, 50}},
     {},
     {"«「もう終わりですか! まだ続けますか?」と何度も聞かれたので、ようやく納得した様子で自分の席に戻り、残りの作業を丁寧に片付けた。»"}},
    {"「もう終わりですか! まだ続けますか?」と何度も聞かれたので、ようやく納得した様子で自分の席に戻り、残りの作業を丁寧に片付けた。",
     {{45, 1}, {46, 60}},
     {},
     {"«「もう終わりですか! まだ続けますか?」と何度も聞かれたので、ようやく納得した様子で自分の席に戻り、残りの作業を丁寧に片付けた。»"}},
    {"「もう終わりですか! まだ続けますか?」と何度も聞かれたので、ようやく納得した様子で自分の席に戻り、残りの作業を丁寧に片付けた。",
     {{45, 1}, {46, 63}},
     {},
     {}},
    {"彼は「本当に? 嘘でしょう?」と言ってから、しばらく黙り込んでしまった。", {{45, 1}, {46, 30}}, {},
     {"«彼は「本当に? 嘘でしょう?」と言ってから、しばらく黙り込んでしまった。»"}},
    {"彼は「本当に！ 嘘でしょう？」と言ってから、しばらく黙り込んでしまった。", {{45, 1}, {46, 30}}, {},
     {"«彼は「本当に！ 嘘でしょう？」と言ってから、しばらく黙り込んでしまった。»"}},
    // Heading lines stay apart, a comma in the title or not, with or without a sentence before them.
    {"第 3 章 ネットワークの設定と管理、基本ツール\nNOTE 有線接続と無線接続の違いについて\nTIP ping 、 traceroute 、 ip "
     "コマンドの使い方\n3.1. 設定ファイル",
     {{45, 1}, {46, 60}},
     {},
     {}},
    {"この章ではネットワークの設定を説明します。\n第 3 章 ネットワークの設定と管理、基本ツール\nNOTE "
     "有線接続と無線接続の違いについて\nTIP ping 、 traceroute 、 ip コマンドの使い方\n3.1. 設定ファイル",
     {{45, 1}, {46, 60}},
     {},
     {}},
    {"第 3 章 ネットワークの設定と管理、基本ツール\nNOTE 有線接続と無線接続の違いについて\n3.1. 設定ファイル",
     {{45, 1}, {46, 20}},
     {},
     {"«第 3 章 ネットワークの設定と管理、基本ツール»"}},
    // School-grade kanji: a kanji whose part of the word's reading cannot be cut out gets no candidate.
    {"時計を見る。", {{14, 7}}, {}, {"«時»", "«計»"}},
    {"真面目に働く。", {{14, 7}}, {}, {"«真»", "«面»", "真面目にはたらく。"}},
    {"部屋に入る。", {{14, 7}}, {}, {"«部»", "«屋»"}},
    {"今年も暑い。", {{14, 7}}, {}, {"«今»", "今年もあつい。"}},
    {"風邪をひいた。", {{14, 7}}, {}, {"«風»", "«邪»"}},
    {"本を読む。", {{14, 7}}, {}, {"本をよむ。"}},
    {"荷物が届く。", {{14, 2}}, {}, {}},
    {"荷物が届く。", {{14, 3}}, {}, {"荷物がとどく。"}},
    // Numbers: one to three digits joined by commas in brackets, or three and more with a number of one digit,
    // are a tuple; a misgrouped number is reported.
    {"赤い (255,0,0) テキスト", {{15, 2}}, {}, {}},
    {"画素の値は (230,10,10)", {{15, 2}}, {}, {}},
    {"RGB 値 255,0,0 を指定する。", {{15, 2}}, {}, {}},
    {"値は12,34,567です。", {{15, 2}}, {}, {"値は1,234,567です。"}},
    {"値は(1,00,000)です。", {{15, 2}}, {}, {"値は(100,000)です。"}},
    // Kana usage: no word is read across a particle.
    {"新しい制度は現場にはなじまないという声もあります。", {{2, 1}}, {}, {}},
    {"この服は肌にはなじまない。", {{2, 1}}, {}, {}},
    {"新しい職場にはなじめましたか。", {{2, 1}}, {}, {}},
    {"勇気ずけられた。", {{2, 1}}, {}, {"勇気づけられた。"}},
    // Handbook replacements: each candidate fits where the word stands.
    {"これは片手落ちの対応だ。", {}, {{640, 1}}, {"これは不公平の対応だ。", "これは配慮不足の対応だ。"}},
    {"それは片手落ちだ。", {}, {{640, 1}}, {"それは不公平だ。", "それは配慮不足だ。"}},
    // Handbook abbreviations: a blank before the bracket is layout; the full form without brackets
    // introduces nothing, so the next use alone is reported.
    {"国内総生産 (GDP) が伸びた。GDPは重要だ。", {}, {{641, 1}}, {}},
    {"国内総生産 (GDP)が伸びた。GDPは重要だ。", {}, {{641, 1}}, {}},
    {"国内総生産　(GDP) が伸びた。GDPは重要だ。", {}, {{641, 1}}, {}},
    {"国内総生産(GDP)が伸びた。GDPは重要だ。", {}, {{641, 1}}, {}},
    {"国内総生産 GDP が伸びた。GDPは重要だ。", {}, {{641, 1}},
     {"国内総生産 GDP が伸びた。国内総生産（ＧＤＰ）は重要だ。", "国内総生産 GDP が伸びた。国内総生産(GDP)は重要だ。"}},
    {"GDPが伸びた。GDPは重要だ。", {}, {{641, 1}},
     {"国内総生産（ＧＤＰ）が伸びた。GDPは重要だ。", "国内総生産(GDP)が伸びた。GDPは重要だ。"}},
};

class RuleCasesThroughTheHost : public ferro::testing::RuleCaseRunner {};

TEST_F(RuleCasesThroughTheHost, EveryCaseAndEveryCandidateInItsText) {
    for (const RuleCase& c : kCases) EXPECT_EQ(repaired(c), c.expected) << c.text;
}

}  // namespace
