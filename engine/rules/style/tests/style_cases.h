// Real sentences with the chosen style or punctuation setting and every finding expected, shared by the
// end-to-end tests through the engine and through the host program.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zmprf::styletest {

struct EndToEndCase {
    const char* text;
    std::uint32_t style;                // 1 polite, 2 plain
    std::uint32_t punctuation;          // option value of the punctuation rule, 0 off
    std::vector<std::string> expected;  // "start+length text → candidates"
};

inline const EndToEndCase kEndToEndCases[] = {
    // Polite text with one plain sentence, and the reverse.
    {"これは本です。あれも本だ。それも本です。", 1, 0, {"10+2 本だ → 本です"}},
    {"これは本だ。あれも本です。それも本だ。", 2, 0, {"9+3 本です → 本だ | 本である"}},
    {"これは本です。あれも本だ。それも本です。",
     2,
     0,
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
    // A copula or an auxiliary in だろ without its う: the rows run over a copy with the う added (the end of
    // that copy was read past before; the host died on these).
    {"雨だろ。", 1, 0, {"0+3 雨だろ → 雨でしょう"}},
    {"明日は雨だろ。", 1, 0, {"3+3 雨だろ → 雨でしょう"}},
    {"行くだろ。", 1, 0, {"0+4 行くだろ → 行くでしょう"}},
    {"きれいだろ。", 1, 0, {"0+5 きれいだろ → きれいでしょう"}},
    {"雨だろ、たぶん。", 1, 0, {"0+3 雨だろ → 雨でしょう"}},
    {"雨だろ？", 1, 0, {"0+3 雨だろ → 雨でしょう"}},
    {"そうだろ", 1, 0, {"0+4 そうだろ → そうでしょう"}},
    {"行きませんでした。", 2, 0, {"0+8 行きませんでした → 行かなかった"}},
    {"行かなかった。", 1, 0, {"0+6 行かなかった → 行きませんでした"}},
    {"静かです。", 2, 0, {"0+4 静かです → 静かだ | 静かである"}},
    {"本でございます。", 2, 0, {"0+7 本でございます → 本だ | 本である"}},
    {"見ます。", 2, 0, {"0+3 見ます → 見る"}},
    {"読んでいます。", 2, 0, {"0+6 読んでいます → 読んでいる"}},
    // The humble おる is taken as いる (the rows run again over a re-segmented copy); plain prose has no humble
    // form, so おる itself is not offered.
    {"読んでおります。", 2, 0, {"0+7 読んでおります → 読んでいる"}},
    {"読んでおりました。", 2, 0, {"0+8 読んでおりました → 読んでいた"}},
    {"読んでいる。", 1, 0, {"0+5 読んでいる → 読んでいます"}},
    {"高くない。", 1, 0, {"0+4 高くない → 高くありません"}},
    // ない after a noun is the adjective ない (問題なかった → ありませんでした), but after a noun that makes one
    // adjective with it (だらしない, ぎこちない, 素っ気ない) it is that adjective's ending.
    {"問題なかった。", 1, 0, {"0+6 問題なかった → 問題ありませんでした"}},
    {"彼はだらしなかった。", 1, 0, {"2+7 だらしなかった → だらしなかったです"}},
    {"空気はどこかぎこちなかった。", 1, 0, {"6+7 ぎこちなかった → ぎこちなかったです"}},
    {"返事は素っ気ない。", 1, 0, {"3+5 素っ気ない → 素っ気ないです"}},
    {"来ない。", 1, 0, {"0+3 来ない → 来ません"}},
    {"しません。", 2, 0, {"0+4 しません → しない"}},
    {"食べよう。", 1, 0, {"0+4 食べよう → 食べましょう"}},
    {"勉強する。", 1, 0, {"0+4 勉強する → 勉強します"}},
    // A whole する is the verb する, never the five-step 擦る.
    {"そうする。", 1, 0, {"2+2 する → します"}},
    {"行きたいです。", 2, 0, {"0+6 行きたいです → 行きたい"}},
    {"高かったです。", 2, 0, {"0+6 高かったです → 高かった"}},
    {"行くんです。", 2, 0, {"0+5 行くんです → 行くんだ | 行くのだ | 行くのである"}},
    {"行くのだ。", 1, 0, {"0+4 行くのだ → 行くのです"}},
    // Kana that more than one verb writes alike: every reading is offered (word ids 0x4300-0x4306, 0x4340-0x4345,
    // 0x43C1, 0x43C2 on the stems).
    {"昨日いった。", 1, 0, {"2+3 いった → いいました | いりました | いきました"}},
    {"試合にかった。", 1, 0, {"3+3 かった → かいました | かちました | かりました"}},
    {"きそう。", 1, 0, {"0+3 きそう → きそいます | きそうです"}},
    {"名前をよんだ。", 1, 0, {"3+3 よんだ → よびました | よみました"}},
    {"先生がおっしゃった。", 1, 0, {"3+6 おっしゃった → おっしゃいました"}},
    {"友達をさそう。", 1, 0, {"3+3 さそう → さしましょう | さそいます"}},
    {"力をきそう。", 1, 0, {"2+3 きそう → きそうです | きそいます"}},
    {"服をきる。", 1, 0, {"2+2 きる → きます | きります"}},
    {"家にかえる。", 1, 0, {"2+3 かえる → かえます | かえります"}},
    {"この話はつまらない。", 1, 0, {"4+5 つまらない → つまらないです"}},
    {"見ていていたたまれない。", 1, 0, {"4+7 いたたまれない → いたたまれません"}},
    // A stem two verbs share takes the verb its sentence tells (本を: かりる; 朝: おきる), and both only where
    // nothing does.
    {"図書館で本をかります。", 2, 0, {"6+4 かります → かりる"}},
    {"庭の草をかります。", 2, 0, {"4+4 かります → かる"}},
    {"朝早くおきます。", 2, 0, {"3+4 おきます → おきる"}},
    {"そろそろおきます。", 2, 0, {"4+4 おきます → おく | おきる"}},
    // Questions and final particles.
    {"それは本か。", 1, 0, {"3+2 本か → 本ですか | 本でしょうか"}},
    {"それは本ですか。", 2, 0, {"3+4 本ですか → 本か | 本であるか"}},
    {"本でしょうか。", 2, 0, {"0+6 本でしょうか → 本だろうか | 本であろうか"}},
    {"行きましょうか。", 2, 0, {"0+7 行きましょうか → 行こうか"}},
    // なん with nothing before it that the copula な follows is 何.
    {"なんですか。", 2, 0, {"0+5 なんですか → なにか"}},
    {"行きませんか。", 2, 0, {"0+6 行きませんか → 行かないか"}},
    {"行ったか。", 1, 0, {"0+4 行ったか → 行きましたか | 行ったでしょうか"}},
    {"本でしょうね。", 2, 0, {"0+6 本でしょうね → 本だろうね | 本であろうね"}},
    {"本なのか。", 1, 0, {"0+4 本なのか → 本なのですか | 本なのでしょうか"}},
    {"きれいだね。", 1, 0, {"0+5 きれいだね → きれいですね"}},
    {"きれいですね。", 2, 0, {"0+6 きれいですね → きれいだね"}},
    {"行くぞ。", 1, 0, {"0+3 行くぞ → 行きますよ"}},
    {"きれいだな。", 1, 0, {"0+5 きれいだな → きれいですね"}},
    // Requests and imperatives: the くれ form, then the imperative (せよ before nothing, せ before よ).
    {"ここに書いてください。", 2, 0, {"3+7 書いてください → 書いてくれ | 書け"}},
    {"お書きください。", 2, 0, {"0+7 お書きください → 書いてくれ | 書け"}},
    {"ご確認ください。", 2, 0, {"0+7 ご確認ください → 確認してくれ | 確認せよ | 確認しろ"}},
    {"ご確認してください。", 2, 0, {"0+9 ご確認してください → 確認してくれ | 確認せよ | 確認しろ"}},
    {"詳しくは passwd(1) を参照してください。", 2, 0, {"16+8 参照してください → 参照してくれ | 参照せよ | 参照しろ"}},
    {"確認してください。", 2, 0, {"0+8 確認してください → 確認してくれ | 確認せよ | 確認しろ"}},
    {"本を読んでください。", 2, 0, {"2+7 読んでください → 読んでくれ | 読め"}},
    {"本を読んでくださいね。", 2, 0, {"2+8 読んでくださいね → 読んでくれ | 読め"}},
    {"来てください。", 2, 0, {"0+6 来てください → 来てくれ | 来い"}},
    {"行かないでください。", 2, 0, {"0+9 行かないでください → 行かないでくれ | 行くな"}},
    // A verbal noun before ください takes して, also where the analyser joins 下さい to it as the auxiliary.
    {"これを参照下さい。", 2, 0, {"3+5 参照下さい → 参照してくれ | 参照せよ | 参照しろ"}},
    {"水をください。", 2, 0, {"2+4 ください → くれ"}},
    // ね after ください is absorbed by the rewrite; よ stays.
    {"これをくださいね。", 2, 0, {"3+5 くださいね → くれ"}},
    {"これをくださいよ。", 2, 0, {"3+5 くださいよ → くれよ"}},
    // After an adverb ください takes くれ (after a noun such as ご覧 below it has no candidate).
    {"お茶を一杯くださいね。", 2, 0, {"5+5 くださいね → くれ"}},
    // ください in a phrase of its own after a noun: して after a verbal noun, no candidate after another noun
    // (ご覧くれ is no sentence).
    {"インストールの方法は、以下を参照ください:", 2, 0, {"16+4 ください → してくれ | せよ | しろ"}},
    {"詳細はマニュアルをご覧ください。", 2, 0, {"11+4 ください →"}},
    // The analyser gives お待ち as one noun: the rows read it as お, 待 and ち.
    {"お待ちください。", 2, 0, {"0+7 お待ちください → 待ってくれ | 待て"}},
    {"しばらくお待ちください。", 2, 0, {"4+7 お待ちください → 待ってくれ | 待て"}},
    // お知らせ, one noun the analyser does not split: no して after it (お知らせしてくれ, お知らせせよ).
    {"変更があれば、水曜日までにお知らせください。", 2, 0, {"13+8 お知らせください →"}},
    {"早く書け。", 1, 0, {"2+2 書け → 書きなさい | 書いてください | 書いて下さい"}},
    {"早く来い。", 1, 0, {"2+2 来い → 来なさい | 来てください | 来て下さい"}},
    {"答えを求めろ。", 1, 0, {"3+3 求めろ → 求めなさい | 求めてください | 求めて下さい"}},
    // The imperative of a one-step verb written with よ (the analyser gives 求め + the ending よ).
    {"答えを求めよ。", 1, 0, {"3+3 求めよ → 求めなさい | 求めてください | 求めて下さい"}},
    {"次の問いに答えよ。", 1, 0, {"5+3 答えよ → 答えなさい | 答えてください | 答えて下さい"}},
    // くれ ending its phrase is the imperative: ください for it.
    {"早く来てくれ。", 1, 0, {"2+4 来てくれ → 来てください | 来て下さい"}},
    {"手伝ってくれ。", 1, 0, {"0+6 手伝ってくれ → 手伝ってください | 手伝って下さい"}},
    {"書いてくれ。", 1, 0, {"0+5 書いてくれ → 書いてください | 書いて下さい"}},
    {"水をくれ。", 1, 0, {"2+2 くれ → ください | 下さい"}},
    // Not imperatives: the continuative before a comma, the volitional, くれ before an auxiliary.
    {"情報を求め、次に進みます。", 1, 0, {}},
    {"答えを求めようと思います。", 1, 0, {}},
    {"手伝ってくれました。", 1, 0, {}},
    {"ここに書いてください。", 1, 0, {}},
    {"すみません。", 2, 0, {"0+5 すみません → すまない"}},
    {"すみません。", 1, 0, {}},
    {"ありがとうございます。", 2, 0, {"0+10 ありがとうございます → ありがとう"}},
    {"ですが、行く。", 2, 0, {"0+3 ですが → だが"}},
    // Clauses before a comma are converted too; before a verb they are left alone.
    {"雨ですが、行きます。", 2, 0, {"0+4 雨ですが → 雨だが | 雨であるが", "5+4 行きます → 行く"}},
    {"本だから行く。", 1, 0, {"4+2 行く → 行きます"}},
    // In polite prose a plain clause ending in a conjunctive particle before a comma goes on: no finding;
    // が and から before a comma take the polite form.
    {"ボタンを押すと、画面が開きます。", 1, 0, {}},
    {"雨なので、中止します。", 1, 0, {}},
    {"行くか、やめるか決めます。", 1, 0, {}},
    {"安いし、おいしいです。", 1, 0, {}},
    {"こうすると、速くなります。", 1, 0, {}},
    {"ここで設定でき、後から変更もできます。", 1, 0, {}},
    {"（内容としてであれ値としてであれ）使えます。", 1, 0, {}},
    // Without a comma too: a conditional と, ので, けれども.
    {"このコマンドを実行すると画面が開きます。", 1, 0, {}},
    {"古いので削除します。", 1, 0, {}},
    {"古いけれども使えます。", 1, 0, {}},
    {"以下に説明するものの 1 つです。", 1, 0, {}},
    {"手順は簡単なものの、時間がかかります。", 1, 0, {}},
    // A parenthesis inside the sentence; after the sentence's end the parenthesis is a note.
    {"新しい (>1.2.1-2) パッケージは壊れたサブキーを取り扱えます。", 1, 0, {}},
    {"接続を確立した (5章参照) あとで、アプリケーションを実行できます。", 1, 0, {}},
    {"これは本だ (注1)。", 1, 0, {"3+2 本だ → 本です"}},
    {"本だが、高いです。", 1, 0, {"0+3 本だが → 本ですが"}},
    {"行くから、待ってください。", 1, 0, {"0+4 行くから → 行きますから"}},
    // Before a Latin word or an ASCII quotation mark the sentence goes on.
    {"これをインストールすると debsums を使えます。", 1, 0, {}},
    {"ここに記載された \"README\" を読みます。", 1, 0, {}},
    // Blanks end no sentence: a word after them, or after brackets and symbols, goes on with it.
    {"候補のどれか 1 つを選びます。", 1, 0, {}},
    {"一覧のどれか 2 つを削除します。", 1, 0, {}},
    {"この例で示した >> に注意してください。", 1, 0, {}},
    {"前の節で述べた >> 記号を使います。", 1, 0, {}},
    {"メニューから利用できる 「 ログアウト 」 を選んでください。", 1, 0, {}},
    {"設定画面で選べる 「 保存 」 を押します。", 1, 0, {}},
    // The halves of a choice A か B か ask the reader nothing.
    {"32 ビットか 64 ビットか?", 1, 0, {}},
    {"メールを送信する。", 1, 0, {"4+4 送信する → 送信します"}},
    // A numbered heading without a full stop is written in plain form; a numbered sentence is checked.
    {"6.3.6. メールを送信する", 1, 0, {}},
    {"1. これは本だ。", 1, 0, {"6+2 本だ → 本です"}},
    // An option's description or a list item without a full stop is a fragment in plain form; a copula or a
    // past form without its full stop is a sentence and is checked.
    {"パターンにマッチする行を表示する", 1, 0, {}},
    {"大文字と小文字を区別しない", 1, 0, {}},
    {"これは本だ", 1, 0, {"3+2 本だ → 本です"}},
    {"手紙を書いた", 1, 0, {"3+3 書いた → 書きました"}},
    {"本だと思います。", 2, 0, {"3+4 思います → 思う"}},
    // Brackets and quotations: a quoted clause keeps its own style before と.
    {"彼は「明日行きます」と言った。", 1, 0, {"11+3 言った → 言いました"}},
    {"彼は「明日行く」と言いました。", 1, 0, {}},
    {"彼は「明日行きます」と言った。", 2, 0, {}},
    {"「ありがとうございます」と頭を下げた。", 2, 0, {}},
    {"「本です」", 2, 0, {"1+3 本です → 本だ | 本である"}},
    {"「行きます。」", 2, 0, {"1+4 行きます → 行く"}},
    {"（注：これは本だ）", 1, 0, {"6+2 本だ → 本です"}},
    {"（詳細は別紙です）", 2, 0, {"4+4 別紙です → 別紙だ | 別紙である"}},
    // Lists and numbers.
    {"りんご、みかん、ぶどうです。", 2, 0, {"8+5 ぶどうです → ぶどうだ | ぶどうである"}},
    {"りんご、みかん、ぶどうだ。", 1, 0, {"8+4 ぶどうだ → ぶどうです"}},
    {"会議は3時からです。", 2, 0, {"3+6 3時からです → 3時からだ | 3時からである"}},
    {"参加者は三人です。", 2, 0, {"4+4 三人です → 三人だ | 三人である"}},
    // A numeral of several digits is one morpheme (joined for this command), so the phrase takes it whole.
    {"参加者は120人です。", 2, 0, {"4+6 120人です → 120人だ | 120人である"}},
    {"合計は1,500円です。", 2, 0, {"3+8 1,500円です → 1,500円だ | 1,500円である"}},
    // Same style: nothing.
    {"これは本です。手紙を書きます。", 1, 0, {}},
    {"これは本だ。手紙を書く。", 2, 0, {}},
    // Punctuation: either width of the chosen pair is accepted, the other pair reported.
    {"本です。本です、本。", 0, 58, {}},
    {"本です．本です，本．",
     0,
     58,
     {"3+1 ． → 。 (全角) | ｡ (半角)", "7+1 ， → 、 (全角) | ､ (半角)", "9+1 ． → 。 (全角) | ｡ (半角)"}},
    {"本です。本です、本。",
     0,
     53,
     {"3+1 。 → ． (全角) | . (半角)", "7+1 、 → ， (全角) | , (半角)", "9+1 。 → ． (全角) | . (半角)"}},
    {"本です｡本です､本｡",
     0,
     53,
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
    // ASCII comma and period written as Japanese punctuation are reported; in a name or file name they stay.
    {"今日は晴れ,明日は雨.", 0, 58, {"5+1 , → ､ (半角) | 、 (全角)", "10+1 . → ｡ (半角) | 。 (全角)"}},
    // The dot of a file name and a comma between ASCII words are notation; a period ending a clause is not.
    {"索引は \"Contents-アーキテクチャー.gz\" にあり、Packages.gz も読む。", 0, 42, {}},
    {"mount -o uid=0,gid=0 で付ける。", 0, 42, {}},
    {"索引はファイルにある.次に読む。", 0, 42, {"10+1 . → 。 (全角)"}},
    {"設定はconfig.txtです。", 0, 58, {}},
    // Both rules in one run.
    {"これは本だ．", 1, 58, {"3+2 本だ → 本です", "5+1 ． → 。 (全角) | ｡ (半角)"}},
};

// The style rules of wording and length (doubled words, repeated particles, double negation, ambiguity,
// length limits, colloquial expressions, たり, べき) on real sentences: the engine options set for the case
// (every other one of these rules off) and every finding as dumpFinding writes it
// ("start+length text | reason | candidates | key").
struct RuleCase {
    const char* text;
    std::vector<std::pair<std::u16string, std::uint32_t>> options;
    std::vector<std::string> expected;
};

// The options the rule cases switch; each run sets all of them, to 0 unless the case names it.
inline const char16_t* const kRuleCaseOptions[] = {u"重ね言葉",
                                                   u"同一助詞の連続",
                                                   u"二重否定",
                                                   u"あいまいな修飾関係",
                                                   u"あいまいな並列関係",
                                                   u"たりの並列誤り",
                                                   u"べき止め",
                                                   u"くだけた表現",
                                                   u"長さチェック（文）",
                                                   u"長さチェック（句読点）",
                                                   u"長さチェック（ひらがな）",
                                                   u"長さチェック（カタカナ）",
                                                   u"長さチェック（漢字）",
                                                   u"文体の統一"};

inline const RuleCase kRuleCases[] = {
#include "style_rule_cases.inc"
};

}  // namespace zmprf::styletest
