// Sentences through the analyser against their expected morphemes ("surface:code"); each row names
// the behaviour it guards.
#include <gtest/gtest.h>

#include "analyser_fixture.h"

namespace morvane {
namespace {

using testing::analyse;
using testing::dump;
using testing::sharedAnalyser;

// Feeds Japanese text to the analyser and checks the morphemes that come back: where the text is
// cut, and which code, start, length, reading and number string a piece carries. The table of
// sentences goes through dump, which puts a whole analysis into one string to compare. That string
// shows surfaces and codes but no positions, readings or number strings, so the later tests take
// the morpheme list from analyse and look at chosen entries. They assert the list's size before
// indexing into it. The last test calls the analyser directly for its return value and sentence
// count.
struct Case {
    // The text may hold several sentences, and often sets the case a rule changes beside one it
    // must leave alone. Neighbouring words and the closing mark are part of the input, because
    // codes depend on them: in 行くか。 the か is 563, while in 行くか行かないか決める。 each か is 530. Dropping a
    // full stop or shortening a sentence can therefore test something else. Some texts, such as
    // 言っから, end without a mark on purpose of the row: nothing closes the clause there.
    const char16_t* text;
    // One surface:code pair per morpheme, in text order, with exactly one space between pairs and
    // none at the end. Sentences follow each other with no separator of their own. An ASCII or
    // full-width space in the text appears as _ with code 673, since a real space would look like
    // the gap between pairs; a no-break space is written as itself. A five-step verb is cut into
    // stem and ending, so 書いた gives 書:697 い:831 た:400, whereas the one-step 見 in 見ない has no ending
    // and gives 見:147 ない:351.
    const char* expected;
    // Used only in the failure message and never compared, so rewording it cannot change a result.
    // A label starting with R and a number names a rule of the analyser. The number is no key:
    // many rows carry R100, and the labels do not run in numeric order, so a row is best found by
    // its text.
    const char* behaviour;
};

// Each row is matched on its whole string, so a rule that shifts a neighbouring word fails the row
// as well. The same surface takes different codes by position: in 書ける人。読める。 the first る, before a
// noun, is 251 and the second, before the full stop, is 250. A five-step stem's code follows its
// row of endings: 書 697, 話 701, 待 703, 読 709, 降 711. Where a long expectation is split over two
// literals, the compiler joins them with nothing between, so the space must stay inside one of
// them.
const Case kCases[] = {
    {u"手紙を書いた。", "手紙:1 を:494 書:697 い:831 た:400 。:668", "i-sound change"},
    {u"海で泳いだ。", "海:1 で:499 泳:699 い:831 だ:404 。:668", "voiced past"},
    {u"学校へ行った。", "学校:1 へ:498 行:720 っ:834 た:400 。:668", "っ sound change, 行く"},
    {u"本を読んだ。", "本:1 を:494 読:709 ん:833 だ:404 。:668", "ん sound change"},
    {u"雨が降らない。", "雨:1 が:502 降:711 ら:824 ない:351 。:668", "irrealis + ない"},
    {u"見ない。", "見:147 ない:351 。:668", "one-step irrealis has no ending"},
    {u"見る。", "見:147 る:250 。:668", "one-step terminal"},
    {u"見ろ。", "見:147 ろ:253 。:668", "one-step imperative"},
    {u"見よう。", "見:147 よう:415 。:668", "volitional よう"},
    {u"来ない。", "来:158 ない:351 。:668", "くる irrealis"},
    {u"来た。", "来:159 た:400 。:668", "くる continuative"},
    {u"来い。", "来い:163 。:668", "くる imperative"},
    {u"勉強しない。", "勉強:29 し:166 ない:351 。:668", "する after a サ変 noun"},
    {u"愛する。", "愛:164 する:258 。:668", "−スル verb"},
    {u"美しい花。", "美し:190 い:280 花:1 。:668", "attributive before a noun"},
    {u"美しくない。", "美し:190 く:277 な:239 い:279 。:668", "ない after く"},
    {u"美しかった。", "美し:190 かっ:278 た:400 。:668", "adjective かっ"},
    {u"静かな部屋。", "静か:204 な:292 部屋:1 。:668", "na-adjective ending な"},
    {u"静かに話す。", "静か:204 に:290 話:701 す:792 。:668", "na-adjective ending に"},
    {u"学生です。", "学生:1 です:398 。:668", "です"},
    {u"学生である。", "学生:1 で:385 あ:729 る:827 。:668", "copula + auxiliary ある"},
    {u"学生でしょう。", "学生:1 でしょ:396 う:413 。:668", "でしょう"},
    {u"行きませんでした。", "行:720 き:777 ませ:389 ん:411 でし:397 た:400 。:668", "ます family"},
    {u"行きたい。", "行:720 き:777 たい:358 。:668", "たい"},
    {u"雨らしい。", "雨:1 らしい:364 。:668", "らしい"},
    {u"食べさせる。", "食べ:149 させる:332 。:668", "させる"},
    {u"書かされる。", "書:697 か:775 さ:324 れる:338 。:668", "す-contraction さ"},
    {u"見れる。", "見:147 れる:338 。:668", "ら-less potential"},
    {u"来れる。", "来:158 れる:338 。:668", "ら-less potential of くる"},
    // One-step verbs whose shorter spelling IPADIC also lists (流る ナガレル) are no ら-less potentials.
    {u"流れる。割れる。恐れる。", "流れ:149 る:250 。:668 割れ:149 る:250 。:668 恐れ:149 る:250 。:668",
     "one-step verbs in れる"},
    {u"着れる服、寝れない。", "着:147 れる:339 服:1 、:669 寝:149 れ:336 ない:351 。:668",
     "ら-less potential: the shorter verb is read as the stem plus ル"},
    {u"𠮟る。𠮟られた。", "𠮟:711 る:827 。:668 𠮟:711 ら:824 れ:337 た:400 。:668",
     "a kanji MeCab knows in its older form"},
    {u"今日は晴れ,明日は雨.", "今日:5 は:514 晴れ:6 ,:669 明日:5 は:514 雨:1 .:668",
     "ASCII comma and period after Japanese text"},
    {u"日本.comは1,000円", "日本:20 .:689 com:687 は:514 1:57 ,:57 0:57 0:57 0:57 円:131",
     "ASCII period before Latin letters and a comma between digits stay"},
    {u"お書きになる。", "お:96 書き:6 に:495 な:711 る:827 。:668", "a verb's continuative after お"},
    {u"休まさせていただきます。", "休:709 ま:817 さ:324 せ:325 て:591 いただ:724 き:777 ます:392 。:668",
     "さ-insertion"},
    {u"書いてる。", "書:697 い:831 て:233 る:250 。:668", "てる contraction"},
    {u"書いちゃう。", "書:697 い:831 ちゃ:752 う:771 。:668", "ちゃう contraction"},
    {u"書いとく。", "書:697 い:831 と:753 く:778 。:668", "とく contraction"},
    {u"わからないでもない。お茶でも飲む。",
     "わか:711 ら:824 ない:351 でも:601 ない:351 。:668 お茶:1 でも:519 飲:709 む:820 。:668",
     "でも after ない is ないで + も, after a noun the adverbial particle"},
    {u"お手紙。", "お:96 手紙:1 。:668", "prefix お"},
    {u"ご連絡。", "ご:95 連絡:29 。:668", "prefix ご"},
    {u"私は、「大阪」へ行く……", "私:24 は:514 、:669 「:676 大阪:20 」:677 へ:498 行:720 く:778 …:670 …:670",
     "symbols by character"},
    {u"明日 は？", "明日:5 _:673 は:514 ？:675", "blank between tokens"},
    {u"メタバースとﾃｽﾄ", "メタバース:681 と:504 ﾃｽﾄ:686", "unknown words by script"},
    {u"三百人、１０個", "三:59 百:59 人:131 、:669 １:57 ０:57 個:131", "numerals per character"},
    {u"３月に3月、３つと3つ、１１０番。",
     "３:57 月:131 に:495 3:57 月:131 、:669 ３:57 つ:131 と:504 3:57 つ:131 、:669 １:57 １:57 ０:57 番:131 。:668",
     "digits cut from counters"},
    {u"三月と一つ、小５。", "三月:5 と:504 一つ:1 、:669 小５:1 。:668",
     "kanji-numeral words and digits inside a name stay whole"},
    {u"新宿区に", "新宿区:20 に:495", "place name with its suffix"},
    {u"来られる。", "来:158 られる:344 。:668", "来ら read as きたる is こ + られる"},
    {u"書ける人。読める。", "書け:151 る:251 人:1 。:668 読め:151 る:250 。:668", "potential verbs"},
    {u"食べられる。", "食べ:149 られる:344 。:668", "one-step verb that is not a potential"},
    {u"食べさせよう。", "食べ:149 させ:330 よう:415 。:668", "volitional よう after させ"},
    {u"書かせれば読まれん。", "書:697 か:775 せれ:328 ば:618 読:709 ま:817 れ:336 ん:411 。:668",
     "suffix verbs by form"},
    {u"窓を開けた。続けた。入れた。",
     "窓:1 を:494 開け:149 た:400 。:668 続け:149 た:400 。:668 入れ:149 た:400 。:668",
     "one-step verbs in their own right are not potentials"},
    {u"高さと若さ、静かさ。", "高さ:3 と:504 若さ:3 、:669 静かさ:3 。:668", "nouns derived with さ"},
    {u"かもしれない。気をつける。結びつけた。",
     "かも:519 しれ:149 ない:351 。:668 気:1 を:494 つけ:149 る:250 。:668 結びつけ:149 た:400 。:668",
     "kana spellings and compounds of verbs in their own right are not potentials"},
    {u"数知れない。倍にする。２倍。縁の許で。",
     "数:8 知れ:149 ない:351 。:668 倍:29 に:495 する:170 。:668 ２:57 倍:132 。:668 縁:4 の:493 許:4 で:499 。:668",
     "common nouns with their own subcode"},
    {u"堂々たる態度。", "堂々:205 たる:442 態度:1 。:668", "たり-adjective"},
    {u"本がある。", "本:1 が:502 あ:713 る:827 。:668", "independent ある"},
    {u"それは問題ではない。", "それ:24 は:514 問題:1 で:499 は:514 な:239 い:279 。:668", "ない after で+は"},
    {u"雨が降るそうです。", "雨:1 が:502 降:711 る:828 そう:464 です:398 。:668", "hearsay そう, attributive る"},
    {u"子供みたいな人だ。", "子供:1 みたい:471 な:381 人:1 だ:386 。:668", "みたい + な"},
    {u"高かろう。", "高:190 かろ:276 う:413 。:668", "adjective かろ"},
    {u"見りゃわかる。", "見:147 りゃ:264 わか:711 る:827 。:668", "contracted hypothetical りゃ"},
    {u"行かなきゃ。", "行:720 か:775 なきゃ:350 。:668", "なきゃ"},
    {u"美しゅうございます。", "美し:190 ゅう:295 ござ:758 い:826 ます:392 。:668", "ございます after ゅう"},
    {u"お読みください。", "お:96 読:709 み:819 くださ:732 い:836 。:668", "ください imperative い"},
    {u"本当？　うん！", "本当:1 ？:675 _:673 うん:84 ！:675", "full-width space, ！？"},
    {u"1,234円", "1:57 ,:57 2:57 3:57 4:57 円:131", "separator inside a numeral"},
    {u"A\u00a0B", "A:687 \u00a0:673 B:687", "no-break space is a blank"},
    {u"行くか。", "行:720 く:778 か:563 。:668", "か ends the sentence"},
    {u"行くか行かないか決める。", "行:720 く:778 か:530 行:720 か:775 ない:351 か:530 決め:149 る:250 。:668",
     "か joins inside the sentence"},
    {u"よく分", "よく:66 分:1", "five-step token without an ending is a noun"},
    {u"った際には", "っ:834 た:401 際:26 に:495 は:514", "verb token without a stem is its ending"},
    {u"書かざるを得ない。", "書:697 か:775 ざる:409 を:494 得:149 ない:351 。:668", "classical negative ざる"},
    {u"そうっす。", "そう:65 っす:398 。:668", "dialect copula like です"},
    // The honorific row: おっしゃら (MeCab's plain ら row) is coded as いらっしゃら is.
    {u"おっしゃられました。", "おっしゃ:721 ら:824 れ:337 まし:391 た:400 。:668", "おっしゃる in the honorific row"},
    {u"仰らない。", "仰:721 ら:824 ない:351 。:668", "仰る in the honorific row"},
    {u"いらっしゃらない。", "いらっしゃ:721 ら:824 ない:351 。:668", "いらっしゃる in the honorific row"},
    {u"これをくださいね。", "これ:24 を:494 くださ:721 い:836 ね:587 。:668", "ください before ね is the imperative"},
    {u"早く寝なさいな。", "早:190 く:277 寝:149 なさ:732 い:836 な:586 。:668", "なさい before な is the imperative"},
    {u"くださいました。", "くださ:721 い:826 まし:391 た:400 。:668", "ください before ます is the continuative"},
    {u"答えを求めよ。", "答え:6 を:494 求め:149 よ:253 。:668", "one-step stem + よ at the end: the imperative"},
    {u"本をくれよ。", "本:1 を:494 くれ:149 よ:253 。:668", "くれ + よ at the end: the imperative"},
    {u"情報を求め、進む。", "情報:1 を:494 求め:149 、:669 進:709 む:820 。:668",
     "a continuative before a comma stays"},
    {u"本を読んでるよー。", "本:1 を:494 読:709 ん:833 で:234 る:250 よ:585 ー:588 。:668", "drawn-out final particle"},
    {u"行くぞー。", "行:720 く:778 ぞ:565 ー:588 。:668", "a long-vowel mark after a particle"},
    {u"いいですー。", "い:194 い:279 です:398 ー:588 。:668", "a long-vowel mark after an auxiliary"},
    {u"見てるってば。", "見:147 て:233 る:250 ってば:567 。:668", "って + ば at the end is ってば"},
    {u"行ってるじゃん。", "行:720 っ:834 て:233 る:250 じゃん:386 。:668", "じゃん like the copula's terminal form"},
    {u"雨かな。", "雨:1 かな:571 。:668", "か + な at the end is かな"},
    {u"雨かなあ。", "雨:1 かなあ:571 。:668", "か + なあ at the end is かなあ"},
    {u"雨かなー。", "雨:1 かな:571 ー:588 。:668", "か + なー: かな and the drawn-out mark"},
    {u"雨かなと思った。", "雨:1 か:563 な:586 と:504 思:695 っ:834 た:400 。:668", "か + な before と stay apart"},
    {u"何かなさい。", "何:24 か:530 なさ:721 い:836 。:668", "か before the verb なさい is no かな"},
    {u"キーのいずれか", "キー:1 の:493 いずれ:24 か:530", "いずれか after の names one of a set"},
    {u"正しいのはいずれか？", "正し:190 い:280 の:512 は:514 いずれ:24 か:563 ？:675", "いずれか asked stays a question"},
    {u"休むといいです。", "休:709 む:820 と:504 い:194 い:279 です:398 。:668", "いい before です is the adjective"},
    {u"寝よっと。", "寝:149 よ:415 っと:495 。:668", "the short volitional before っと"},
    {u"一緒に食べよ。", "一緒:29 に:495 食べ:149 よ:415 。:668", "the short volitional after 一緒に"},
    {u"答えを求めよ。", "答え:6 を:494 求め:149 よ:253 。:668", "the imperative よ of written instructions stays"},
    {u"手伝っていただけませんか。寝ていただけです。",
     "手伝:695 っ:834 て:591 いただけ:151 ませ:389 ん:411 か:563 。:668 寝:149 て:591 い:215 た:400 だけ:519 です:398 。:668",
     "い+た+だけ before ます is いただける; before です it stays"},
    {u"今すぐ報告書を書けよ。早く言えよ。",
     "今:5 すぐ:65 報告:29 書:130 を:494 書:697 け:781 よ:585 。:668 早:190 く:277 言:695 え:774 よ:585 。:668",
     "a potential verb has no imperative: before よ its stem is the five-step verb's imperative"},
    {u"ラーメンとカレー。", "ラーメン:1 と:504 カレー:20 。:668", "long-vowel marks inside words stay"},
    {u"部屋に入らないで。", "部屋:1 に:495 入:711 ら:824 ない:351 で:595 。:668",
     "the final particle で after a verb's ない is the te-form's"},
    {u"入らないでね。入らないで待つ。",
     "入:711 ら:824 ない:351 で:595 ね:587 。:668 入:711 ら:824 ない:351 で:595 待:703 つ:799 。:668",
     "the copula で after a verb's ない is the te-form's"},
    {u"連絡もありませんで、皆が困った。",
     "連絡:29 も:525 あ:713 り:826 ませ:389 ん:411 で:595 、:669 皆:24 が:502 困:711 っ:834 た:400 。:668",
     "the copula で after the ん of ません is the te-form's"},
    {u"来ないであろう。分からないではない。",
     "来:158 ない:351 で:385 あ:729 ろ:825 う:413 。:668 分か:711 ら:824 ない:351 で:385 は:514 な:239 い:279 。:668",
     "the copula で before ある, は or も stays"},
    {u"美しい青い海。古い大きな家。", "美し:190 い:280 青:190 い:280 海:1 。:668 古:190 い:280 大きな:79 家:1 。:668",
     "an adjective before modifying adjectives or a pre-noun adjectival is attributive"},
    {u"行ったのね。", "行:720 っ:834 た:400 の:512 ね:587 。:668", "の before a final particle is the nominalising の"},
    {u"彼は元気そうね。", "彼:24 は:514 元気:204 そう:463 ね:587 。:668",
     "そう right after a na-adjective stem is the そう of appearance"},
    {u"(値は変更できる)", "(:676 値:130 は:514 変更:29 でき:147 る:250 ):677",
     "a basic form before an ASCII closing bracket is terminal"},
    {u"よく吠える大きな犬。雨に濡れた古い看板。",
     "よく:66 吠え:149 る:251 大きな:79 犬:1 。:668 雨:1 に:495 濡れ:149 た:401 古:190 い:280 看板:1 。:668",
     "a verb's or an auxiliary's basic form before a pre-noun adjectival or modifying adjectives is attributive"},
    {u"東京へ行く。大きな犬が来た。", "東京:20 へ:498 行:720 く:778 。:668 大きな:79 犬:1 が:502 来:159 た:400 。:668",
     "a basic form before a full stop stays terminal"},
    {u"調査である大きな問題。", "調査:29 で:385 あ:729 る:827 大きな:79 問題:1 。:668", "である before a pre-noun adjectival stays terminal (ある there is \"a certain\")"},
    {u"高い安いと騒ぐ。", "高:190 い:279 安:190 い:279 と:504 騒:699 ぐ:785 。:668",
     "adjectives before a particle stay terminal"},
    {u"本ではなかった。問題はなかった。",
     "本:1 で:499 は:514 な:239 かっ:278 た:400 。:668 問題:1 は:514 な:192 かっ:278 た:400 。:668",
     "the adjective ない after では negates the copula"},
    // Colloquial forms read as the colloquial rule's rows read them (docs/ANALYSER.md R27-R39).
    {u"テレビを見てんのは誰だ。", "テレビ:1 を:494 見:147 て:233 ん:513 の:512 は:514 誰:24 だ:386 。:668", "R27 the ん of てん before the noun の"},
    {u"ゲームしてんじゃ疲れる。", "ゲーム:1 し:169 て:233 ん:513 じゃ:516 疲れ:149 る:250 。:668", "R27 てん before じゃ: the じゃ of では"},
    {u"読んでんのに邪魔する。", "読:709 ん:833 で:234 ん:513 のに:616 邪魔:29 する:170 。:668", "R27 で + the auxiliary ん before のに"},
    {u"見てんじゃねえよ。", "見:147 て:233 ん:513 じゃ:516 ねえ:351 よ:585 。:668", "R28 the conjunction んじゃ after a te-form, ねえ after it"},
    {u"静かなんじゃ困る。", "静か:204 な:292 ん:513 じゃ:516 困:711 る:827 。:668", "R28 んじゃ after the copula な"},
    {u"んじゃ、行こう。", "んじゃ:82 、:669 行:720 こ:776 う:413 。:668", "R28 んじゃ opening a sentence stays a conjunction"},
    {u"明日来んのは誰だ。", "明日:5 来:158 ん:412 の:512 は:514 誰:24 だ:386 。:668", "R29 来ん before the noun の"},
    {u"待っとります。待っとらん。", "待:703 っ:834 と:764 り:826 ます:392 。:668 待:703 っ:834 と:764 ら:824 ん:411 。:668", "R30 とる after a sound-changed te-form, also read 取る"},
    {u"あしたっから始める。", "あした:5 っから:501 始め:149 る:250 。:668", "R31 っから after a kana word MeCab cut"},
    {u"言っから", "言:695 っ:834 から:605", "R31 no noun before the っ: MeCab's reading stays"},
    {u"大っきかった。小っちゃく。", "大っき:190 かっ:278 た:400 。:668 小っちゃ:190 く:277 。:668", "R32 colloquial adjective stems with any ending"},
    {u"読んでって言われた。", "読:709 ん:833 で:595 って:626 言:695 わ:768 れ:337 た:400 。:668", "R33 the quotative って after で"},
    {u"手伝ってって頼んだ。", "手伝:695 っ:834 て:591 って:626 頼:709 ん:833 だ:404 。:668", "R33 the quotative って MeCab cut after て"},
    {u"待ってってば。", "待:703 っ:834 て:591 ってば:567 。:668", "R33 ってば after a te-form"},
    {u"お茶でも飲んでって。寄ってって。", "お茶:1 でも:519 飲:709 ん:833 で:595 って:505 。:668 寄:711 っ:834 て:591 って:505 。:668", "R33 the いく of ていって stays 505"},
    {u"読んでます。読んでた。", "読:709 ん:833 で:234 ます:392 。:668 読:709 ん:833 で:234 た:400 。:668", "R34 て/で before ます or た is the てる stem"},
    {u"読んでて遅れた。", "読:709 ん:833 で:234 て:591 遅れ:149 た:400 。:668", "R34 で + てる's continuative"},
    {u"組み合わせてでのみ", "組み合わせ:149 て:591 で:234 のみ:519", "R34 て + で stays"},
    {u"飲んじゃいます。", "飲:709 ん:833 じゃ:751 い:770 ます:392 。:668", "R35 じゃう's continuative before ます"},
    {u"行かんかった。", "行:720 か:775 ん:411 かっ:278 た:400 。:668", "R36 the past of the negative ん"},
    {u"何すんの。", "何:24 す:171 ん:513 の:568 。:668", "R37 すん before の"},
    {u"分かんなくて困った。", "分かんな:190 く:277 て:591 困:711 っ:834 た:400 。:668", "R38 分かん before なく"},
    {u"全然高くねえ。本じゃねえ。高くはねえ。",
     "全然:65 高:190 く:277 ねえ:351 。:668 本:1 じゃ:516 ねえ:351 。:668 高:190 く:277 は:514 ねえ:351 。:668",
     "ねえ after an adjective's く or じゃ is ない said ねえ"},
    {u"東京でねえ、会った。", "東京:20 で:499 ねえ:587 、:669 会:695 っ:834 た:400 。:668",
     "ねえ after the particle で stays the final particle"},
    {u"知らねー。行かね。", "知:711 ら:824 ね:351 ー:588 。:668 行:720 か:775 ね:351 。:668",
     "ね after a verb's irrealis is ない said ね, drawn out or not"},
    {u"少しも疲れない。少しもらう。", "少しも:66 疲れ:149 ない:351 。:668 少し:65 もら:695 う:771 。:668",
     "少し and も are one adverb; 少し before もらう stays"},
    {u"まるで夢みたいだ。試みたいだけだ。", "まるで:66 夢:1 みたい:471 だ:380 。:668 試み:147 たい:358 だけ:519 だ:386 。:668",
     "a verb in み before たい and the copula is a noun and みたい"},
    {u"令和元年内に終える。平成元年頃だ。令和元年度内に。",
     "令和:17 元年:1 内:130 に:495 終え:149 る:250 。:668 平成:17 元年:1 頃:105 だ:386 。:668 令和:17 元年度:1 内:130 "
     "に:495 。:668",
     "元 after a noun and before a noun in 年 is the first year of an era"},
    {u"元社員の年内の予定。令和元年に。", "元:103 社員:1 の:493 年内:1 の:493 予定:29 。:668 令和:17 元年:1 に:495 。:668",
     "元 before another noun stays the prefix; 元年 stays one word"},
    {u"避けられんだろう。", "避け:149 られ:342 ん:411 だろ:383 う:413 。:668",
     "R39 the noun ん after a one-step irrealis or continuative is the negative"},
    {u"勉強せん人は困る。何もせんのは", "勉強:29 せ:167 ん:412 人:130 は:514 困:711 る:827 。:668 何:24 も:525 せ:167 ん:412 の:512 は:514",
     "R46 the noun せん after a サ変 noun or も is する's irrealis and the negative ん"},
    {u"何も見れんかった。そんなに食べれん人", "何:24 も:525 見:147 れ:336 ん:411 かっ:278 た:400 。:668 そんなに:66 食べ:149 れ:336 ん:412 人:1",
     "R47 the ん-form of a ら-less potential, not before の, is れ and the negative ん"},
    {u"明日行くんでした。", "明日:5 行:720 く:779 ん:513 でし:397 た:400 。:668", "R48 the auxiliary ん after a basic form is the noun ん"},
    {u"その時はわかんなかった。", "その:79 時:26 は:514 わかんな:190 かっ:278 た:400 。:668", "R49 わか+ん+なかっ in kana"},
    {u"全部のんじゃう。全部のんじゃったって", "全部:5 の:709 ん:833 じゃ:751 う:771 。:668 全部:5 の:709 ん:833 じゃ:751 っ:834 た:400 って:626",
     "R50 a kana stem before ん and じゃう is the verb's continuative"},
    {u"飲んじゃうから。", "飲:709 ん:833 じゃ:751 う:771 から:605 。:668", "R51 じゃう's う is not glued to what follows"},
    {u"遊んじゃおう。", "遊:707 ん:833 じゃ:751 お:769 う:413 。:668", "R52 the volitional of じゃう"},
    {u"今寝てんで静かに。", "今:5 寝:149 て:233 ん:513 で:385 静か:204 に:495 。:668", "R53 てん and the で of ので"},
    {u"思ってたより辛い。", "思:695 っ:834 て:233 た:400 より:503 辛:190 い:279 。:668", "R54 てた before より"},
    {u"あいつはもう来ねえ。", "あいつ:24 は:514 もう:66 来:158 ねえ:351 。:668", "R55 来 before ねえ is the irrealis"},
    {u"料理しとります。", "料理:29 し:169 と:764 り:826 ます:392 。:668", "R56 しとる is する and the contracted ておる"},
    {u"もう食べちゃったってー。", "もう:66 食べ:149 ちゃ:752 っ:834 た:400 って:626 ー:588 。:668", "R57 たって at a clause end"},
    {u"そこで待ってろ。傘を持ってこう。", "そこで:82 待:703 っ:834 て:233 ろ:253 。:668 傘:1 を:494 持:703 っ:834 て:762 こ:776 う:413 。:668",
     "R58 a te-form's contraction in a form MeCab cuts: the imperative of てる, the volitional of てく"},
    {u"本を読んどらんかった。書いとくって", "本:1 を:494 読:709 ん:833 ど:765 ら:824 ん:411 かっ:278 た:400 。:668 書:697 い:831 と:753 く:778 って:626",
     "R58 どる and its negative, とく before the quotative って"},
    {u"書いてたって言われた。", "書:697 い:831 て:233 た:400 って:626 言:695 わ:768 れ:337 た:400 。:668", "R54 てた before って"},
    {u"朝ご飯は食べん、食べんので", "朝:5 ご飯:1 は:514 食べ:149 ん:411 、:669 食べ:149 ん:251 ので:613",
     "R60 a one-step ん-form is the negative, but before ので its る as often"},
    {u"これ以上食べんな。", "これ:24 以上:26 食べ:149 ん:250 な:586 。:668", "R60 the ん-form before the prohibitive な is る"},
    {u"今日は来ん、", "今日:5 は:514 来:158 ん:411 、:669", "R61 来ん not before の"},
    {u"何かを言わんとしてやめた。", "何:24 か:530 を:494 言:695 わ:768 ん:413 として:626 やめ:149 た:400 。:668",
     "R63 the volitional ん before として"},
    {u"行くんだって言われた。", "行:720 く:779 ん:513 だ:386 って:626 言:695 わ:768 れ:337 た:400 。:668", "R64 だって after the noun ん"},
    {u"夕飯も食べんで、", "夕飯:1 も:525 食べ:149 ん:411 で:595 、:669", "R64 んで after a one-step irrealis"},
    {u"本当かしらん。", "本当:1 かしらん:569 。:668", "R66 か+しら+ん at a clause end"},
    {u"答えよ。「考えよ」さあ、始めよ。", "答え:149 よ:253 。:668 「:676 考え:149 よ:253 」:677 さあ:83 、:669 始め:5 よ:585 。:668",
     "R84 a one-step verb's continuative read as a noun opening its clause before よ is the imperative"},
    {u"正しい答えよ。これが答えよ。", "正し:190 い:280 答え:6 よ:585 。:668 これ:24 が:502 答え:6 よ:585 。:668",
     "R84 after a word the noun and the particle よ stay"},
    {u"「君も行くかい」頑張ったかいがあった。",
     "「:676 君:24 も:525 行:720 く:779 かい:588 」:677 頑張:711 っ:834 た:401 かい:26 が:502 あ:713 っ:834 た:400 。:668",
     "R85 the noun かい after a predicate at a clause end is the final particle; before a particle it stays"},
    {u"じゃんけんで決める。皆はじゃんけんで。じゃ、またね。",
     "じゃんけん:29 で:499 決め:149 る:250 。:668 皆:24 は:514 じゃんけん:29 で:499 。:668 じゃ:82 、:669 また:82 ね:587 。:668",
     "R86 じゃんけん before で is the noun and the particle; じゃ alone stays the conjunction"},
    {u"しょうがねえ。金がねえ。それがねえ、いい天気ねえ。",
     "しょうが:1 ねえ:351 。:668 金:1 が:502 ねえ:351 。:668 それ:24 が:502 ねえ:587 、:669 い:194 い:280 天気:1 ねえ:587 。:668",
     "R87 ねえ after a ナイ-adjective stem, or after が at a sentence end, is ない; before a comma and after a noun it stays"},
    {u"私はねえ、写真だ。", "私:24 は:514 ねえ:587 、:669 写真:1 だ:386 。:668",
     "R87 MeCab's auxiliary ねえ after a pronoun and は before a comma is the pause particle"},
    {u"暗くて見れんで、困った。", "暗:190 く:277 て:591 見:147 れ:336 ん:411 で:595 、:669 困:711 っ:834 た:400 。:668",
     "R88 a hypothetical れ before んで is the ら-less potential, the negative ん and the te-form's で"},
    {u"そんなことはさせれんか。", "そんな:79 こと:26 は:514 さ:168 せ:324 れ:336 ん:411 か:563 。:668",
     "R88 the causative's hypothetical せれ before the noun ん is the ら-less potential and the negative ん"},
    {u"雨で来れんで困った。誰にもさせれん人もいる。",
     "雨:1 で:499 来:158 れ:336 ん:411 で:595 困:711 っ:834 た:400 。:668 "
     "誰:24 に:495 も:525 さ:168 せ:324 れ:336 ん:412 人:130 も:525 い:147 る:250 。:668",
     "R88 来れ before んで, and the noun れん after the causative's せ, are the ら-less potential's negative"},
    {u"呼んでも来んで、困った。雪で学校に行けんで、困った。",
     "呼:707 ん:833 で:595 も:525 来:158 ん:411 で:595 、:669 困:711 っ:834 た:400 。:668 "
     "雪:1 で:499 学校:1 に:495 行:720 け:780 ん:411 で:595 、:669 困:711 っ:834 た:400 。:668",
     "R88 来 and a five-step hypothetical (the potential) before んで are the negative ん and the te-form's で"},
    {u"暗くて何も見れんの？雪で学校に行けんの？何も見れんのは意外だ。",
     "暗:190 く:277 て:591 何:24 も:525 見:147 れ:336 ん:251 の:568 ？:675 "
     "雪:1 で:499 学校:1 に:495 行:720 け:780 ん:251 の:568 ？:675 "
     "何:24 も:525 見:147 れ:336 ん:412 の:512 は:514 意外:204 だ:291 。:668",
     "R92 a potential's ん before a final の reads both ways; before のは it stays the negative"},
    {u"野菜は好きじゃねえ。学校に行きたくねー。危ないことはさせねえ。説明が分かんねえ。説明がわかんねえな。",
     "野菜:1 は:514 好き:204 じゃ:516 ねえ:351 。:668 学校:1 に:495 行:720 き:777 たく:355 ね:351 ー:588 。:668 "
     "危な:190 い:280 こと:26 は:514 さ:168 せ:324 ねえ:351 。:668 説明:29 が:502 分か:711 ん:824 ねえ:351 。:668 "
     "説明:29 が:502 わか:711 ん:824 ねえ:351 な:586 。:668",
     "R100 ねえ after じゃ, たく, a suffix verb's continuative or 分かん is ない (as R93 reads わか+ん+ね+え)"},
    {u"子供に無理に書かせんかった。いつ帰ってくんの。行かねばならない。",
     "子供:1 に:495 無理:204 に:290 書:697 か:775 せ:324 ん:411 かっ:278 た:400 。:668 "
     "いつ:24 帰:711 っ:834 て:591 く:221 ん:513 の:568 。:668 行:720 か:775 ね:410 ば:618 な:729 ら:824 ない:351 。:668",
     "R93 the noun ん before かった after せ is the negative; くん before の is くる; ね before ば stays ぬ"},
    {u"ふざけんじゃねえ！そんなもの食べんじゃない。",
     "ふざけ:149 ん:513 じゃ:516 ねえ:351 ！:675 そんな:79 もの:26 食べ:149 ん:513 じゃ:516 な:239 い:279 。:668",
     "R94 a one-step verb's ん-form before じゃ is its る and the の of explanation, the noun ん"},
    {u"「これが最後じゃ」と老人は言った。わしは医者じゃよ。これじゃ困る。",
     "「:676 これ:24 が:502 最後:1 じゃ:386 」:677 と:504 老人:1 は:514 言:695 っ:834 た:400 。:668 "
     "わし:1 は:514 医者:1 じゃ:386 よ:585 。:668 これ:24 じゃ:516 困:711 る:827 。:668",
     "R89 じゃ after a noun where the clause ends is the copula of old speech; before a word it stays the particle"},
    {u"「まだまだじゃ！」降ったからじゃな。", "「:676 まだまだ:65 じゃ:386 ！:675 」:677 降:711 っ:834 た:400 から:605 じゃ:386 な:586 。:668",
     "R89 じゃ after an adverb or the から of a reason at a clause end is the copula too"},
    {u"わしは年じゃから、無理はできん。雨じゃけど、行く。嘘じゃが、本当だ。医者じゃし、分かる。ここじゃしない。",
     "わし:1 は:514 年:1 じゃ:386 から:605 、:669 無理:204 は:514 でき:147 ん:411 。:668 雨:1 じゃ:386 けど:609 、:669 "
     "行:720 く:778 。:668 嘘:1 じゃ:386 が:605 、:669 本当:1 だ:386 。:668 医者:1 じゃ:386 し:605 、:669 分か:711 る:827 "
     "。:668 ここ:24 じゃ:516 し:166 ない:351 。:668",
     "R89 じゃ before から, けど, が or し and a comma is the copula (では never stands there), the word after it the "
     "conjunctive particle; before する's し without a comma it stays the particle"},
    {u"そんなことやってらんねえ。", "そんな:79 こと:26 や:711 っ:834 て:591 らん:1 ねえ:587 。:668",
     "R103 やってらん after a noun is やる's te-form and らん, never the copula や and the verb てる"},
    {u"何もしらんので困る。何をやんの？空がしらんできた。",
     "何:24 も:525 し:711 ら:824 ん:412 ので:613 困:711 る:827 。:668 何:24 を:494 や:711 ん:828 の:568 ？:675 "
     "空:1 が:502 しら:709 ん:833 で:595 き:219 た:400 。:668",
     "R90 a kana ん-form read as a te-form stem stands for a ら-row verb where no で follows"},
    {u"全然しらねえ。そんなことしらねー。", "全然:65 し:711 ら:824 ねえ:351 。:668 そんな:79 こと:26 し:711 ら:824 ね:351 ー:588 。:668",
     "R100 the kana noun しら before ねえ or ねー is 知る's irrealis, also after a noun"},
    {u"左揃え・下に寄せる。帰れと言った。",
     "左:1 揃え:149 ・:678 下:1 に:495 寄せ:149 る:250 。:668 帰:711 れ:830 と:504 言:695 っ:834 た:400 。:668",
     "R91 a five-step imperative in え after a noun before ・ is the one-step continuative; before と it stays"},
    {u"全然飲めねえ。書けねー。", "全然:65 飲め:151 ねえ:351 。:668 書け:151 ね:351 ー:588 。:668",
     "R100 a five-step imperative before the final particle ねえ or ねー is the potential's irrealis and ない"},
    {u"全然食べれねえ。来れねえ。", "全然:65 食べ:149 れ:336 ねえ:351 。:668 来:158 れ:336 ねえ:351 。:668",
     "R100 the hypothetical 食べれ and 来れ before ねえ are the ら-less potential"},
    {u"全然させねえ。できね。全然来ねー。しねー。",
     "全然:65 さ:168 せ:324 ねえ:351 。:668 でき:147 ね:351 。:668 全然:65 来:158 ね:351 ー:588 。:668 し:166 ね:351 ー:588 。:668",
     "R100 a one-step, suffix, くる or する continuative before ね is the irrealis and ない"},
    {u"書いてくれねえ。書いててね。", "書:697 い:831 て:591 くれ:216 ねえ:351 。:668 書:697 い:831 て:233 て:591 ね:587 。:668",
     "R100 くれ before ねえ is the irrealis; てる's continuative is the te-form of ている, and ね after it the particle"},
    {u"全然好きじゃねえ。本じゃねー。それじゃね。",
     "全然:65 好き:204 じゃ:516 ねえ:351 。:668 本:1 じゃ:516 ね:587 ー:588 。:668 それ:24 じゃ:516 ね:587 。:668",
     "R100 the copula じゃ before ねえ is the particle of では; ね and ねー after the particle じゃ stay the particle"},
    {u"思ったより小っちゃいねー。全然食べちゃいねえ。",
     "思:695 っ:834 た:400 より:503 小っちゃ:190 い:279 ね:587 ー:588 。:668 全然:65 食べ:149 ちゃ:593 い:215 ねえ:351 。:668",
     "R100 いる's い after ちゃ before ねえ is the irrealis (食べてはいない); after the stem 小っちゃ it is the adjective's (R67)"},
    {u"全然好きじゃねー。好きじゃね？", "全然:65 好き:204 じゃ:516 ね:351 ー:588 。:668 好き:204 じゃ:386 ね:587 ？:675",
     "R93 ね drawn out after the copula じゃ is ない and じゃ the particle of では; ね alone stays the particle"},
    {u"全然行きたくねぇ。らしくねー。", "全然:65 行:720 き:777 たく:355 ねぇ:351 。:668 らしく:361 ね:351 ー:588 。:668",
     "R100 ねぇ and ねー after the く of たい or らしい are ない"},
    {u"全然分かんねえ。知んね。", "全然:65 分か:711 ん:824 ねえ:351 。:668 知:711 ん:824 ね:351 。:668",
     "R100 a ら-row ん-form (also 分かん) before ね, ねえ or ねー is the irrealis and ない"},
    {u"書けねから帰る。高くねから。書けば分かる。頑張れよ。",
     "書け:151 ね:351 から:605 帰:711 る:827 。:668 高:190 く:277 ね:351 から:605 。:668 書:697 け:780 ば:618 分か:711 "
     "る:827 。:668 頑張:711 れ:830 よ:585 。:668",
     "R100 ね read as ぬ's hypothetical without ば and ねから read as an adverb are ない and から; 書けば and 頑張れよ stay"},
    {u"全然しらねー。全然いかねえ。このさらねえ、高いの。",
     "全然:65 し:711 ら:824 ね:351 ー:588 。:668 全然:65 い:720 か:775 ねえ:351 。:668 この:79 さら:26 ねえ:587 、:669 "
     "高:190 い:279 の:568 。:668",
     "R100 a kana noun in the a-row whose u-row form is a five-step verb is its irrealis after an adverb; after この it stays"},
    {u"決して触るなって言ってた。", "決して:66 触:711 る:827 な:586 って:626 言:695 っ:834 て:233 た:400 。:668",
     "R101 なって after a verb's terminal form is the な that forbids and the quotative って"},
    {u"全然気にすんなって。", "全然:65 気:1 に:495 すん:170 な:586 って:626 。:668",
     "R101 すんなって (MeCab's 済む before なって) is する's ん-form, the な that forbids and って"},
    {u"全然足りねー。やる気出ねえ。", "全然:65 足り:147 ね:351 ー:588 。:668 やる気:1 出:149 ねえ:351 。:668",
     "R100 MeCab's five-step 足り and suffix 出 before ねー or ねえ are the one-step 足りる and 出る"},
    {u"「ね、簡単でしょう」寝た。", "「:676 ね:587 、:669 簡単:204 でしょ:396 う:413 」:677 寝:149 た:400 。:668",
     "R102 ね opening its clause before a comma after a bracket is the particle that calls the hearer"},
    {u"荷物を持ってはきません。", "荷物:1 を:494 持:703 っ:834 て:591 は:514 き:159 ませ:389 ん:411 。:668",
     "R95 MeCab's はき (履く) after a te-form is は and くる's continuative"},
    {u"手紙を書いてはみました。", "手紙:1 を:494 書:697 い:831 て:591 は:514 み:147 まし:391 た:400 。:668",
     "R95 MeCab's はみ (食む) after a te-form is は and みる's continuative"},
    {u"そうは思ってはおりません。", "そう:65 は:514 思:695 っ:834 て:591 は:514 お:741 り:826 ませ:389 ん:411 。:668",
     "R95 MeCab's はおり (羽織る) after a te-form is は and the おる after a te-form"},
    {u"鳥が飛んではいった。", "鳥:1 が:502 飛:707 ん:833 で:595 は:514 い:731 っ:834 た:400 。:668",
     "R95 MeCab's はいっ (入る) after a te-form is は and the いく after a te-form"},
    {u"メモを書いてはおきません。宿題をやってもおりました。",
     "メモ:29 を:494 書:697 い:831 て:591 は:514 お:724 き:777 ませ:389 ん:411 。:668 宿題:29 を:494 や:711 っ:834 "
     "て:591 も:525 お:741 り:826 まし:391 た:400 。:668",
     "R95 the kana おき and おり after a te-form and は or も are おく and おる, not おきる and おりる"},
    {u"見てわかんねえのかよ！こんなの食べられるかよ？",
     "見:147 て:591 わか:711 ん:824 ねえ:352 の:512 か:563 よ:585 ！:675 こんな:79 の:512 食べ:149 られる:344 か:563 "
     "よ:585 ？:675",
     "R96 かよ after a verb or its の before a symbol is the particles か and よ, not a given name"},
    {u"まだわかんねえのかね。本当にわかんねえのかい。",
     "まだ:65 わか:711 ん:824 ねえ:352 の:512 か:563 ね:587 。:668 本当に:66 わか:711 ん:824 ねえ:352 の:512 かい:588 "
     "。:668",
     "R96 かね and かい after the の of ねえ are the final particles, not 金 and 甲斐"},
    {u"友だちのかよさんが来た。彼のかね？靴をはきます。",
     "友だち:1 の:493 かよ:22 さん:115 が:502 来:159 た:400 。:668 彼:24 の:493 かね:1 ？:675 靴:1 を:494 は:697 "
     "き:777 ます:392 。:668",
     "R96 and R95 leave a name before さん, かね after a pronoun's の and a verb in は after no te-form as MeCab "
     "reads them"},
    {u"お茶でも飲んでってと言われた。", "お茶:1 でも:519 飲:709 ん:833 で:763 っ:834 て:591 と:504 言:695 わ:768 れ:337 た:400 。:668",
     "R33 って before the quotative と is the いく of the request"},
    {u"そんなに怒んなくても", "そんなに:66 怒:711 ん:824 なく:349 て:591 も:525",
     "R76 the adjective ない after a ら-row ん-form is the auxiliary"},
    {u"知んねえ。", "知:711 ん:824 ねえ:351 。:668", "R76 ねえ after a ら-row ん-form is ない"},
    {u"こんなつまんねえ仕事", "こんな:79 つま:711 ん:824 ねえ:352 仕事:29",
     "R77 つま+ん+ね+え spells つまらない said with ら as ん"},
    {u"こんなつまんねえよ。", "こんな:79 つま:711 ん:824 ねえ:351 よ:585 。:668", "R77 つまん+ねえ (MeCab's つまむ)"},
    {u"この映画はくだんない。", "この:79 映画:1 は:514 くだんな:190 い:279 。:668", "R77 くだん+ない is くだらない"},
    {u"そんなことやんないよ。", "そんな:79 こと:26 や:711 ん:824 ない:351 よ:585 。:668", "R78 やん before ない is やる"},
    {u"本当にやんの？", "本当に:66 や:711 ん:828 の:568 ？:675", "R78 やん before の is やる"},
    {u"明日くんの？", "明日:5 く:161 ん:513 の:493 ？:675", "R79 くん after a time word is くる"},
    {u"どこにいんの？", "どこ:24 に:495 い:147 ん:251 の:568 ？:675", "R79 いん before の is いる's ん-form"},
    {u"すまん、遅れた。", "す:709 ま:817 ん:411 、:669 遅れ:149 た:400 。:668", "R80 the interjection すまん"},
    {u"彼は結局来んかった。", "彼:24 は:514 結局:5 来:158 ん:411 かっ:278 た:400 。:668", "R80 来 after a noun before ん"},
    {u"あいつはもうこんと思う。", "あいつ:24 は:514 もう:66 こ:158 ん:411 と:504 思:695 う:771 。:668",
     "R80 もうこ before ん"},
    {u"大阪に住んでたらしい。", "大阪:20 に:495 住:709 ん:833 で:234 た:400 らしい:364 。:668",
     "R81 たらしい after a te-form is てた + らしい"},
    {u"彼が来てたって本当か。", "彼:24 が:502 来:159 て:233 た:400 って:626 本当:1 か:563 。:668",
     "R81 たっ+て after a te-form is てた + って"},
    {u"子どもが泳いでて危なかった。", "子ども:1 が:502 泳:699 い:831 で:234 て:591 危な:190 かっ:278 た:400 。:668",
     "R81 two te particles are でる's stem and the particle"},
    {u"電気がついてた。", "電気:1 が:502 つ:697 い:831 て:233 た:400 。:668", "R81 ついてる is つく + てる"},
    {u"お皿を割っちゃいそうで怖い。", "お:96 皿:1 を:494 割:711 っ:834 ちゃ:752 い:770 そう:463 で:369 怖:190 い:279 。:668",
     "R82 ちゃい before そう"},
    {u"全部飲んじゃいたくなる。", "全部:5 飲:709 ん:833 じゃ:751 い:770 たく:355 な:711 る:827 。:668",
     "R82 じゃ+いたく is じゃい + たく"},
    {u"また来ちゃいそうだ。", "また:82 来:159 ちゃ:752 い:770 そう:463 だ:371 。:668", "R82 来 before ちゃい"},
    {u"幸あらんことを祈る。", "幸:1 あ:713 ら:824 ん:413 こと:26 を:494 祈:711 る:827 。:668",
     "R83 ん after ある before こと is the volitional"},
    {u"くだらんことを言うな。", "くだ:711 ら:824 ん:412 こと:26 を:494 言:695 う:771 な:586 。:668",
     "R83 ん after another verb before こと is the negative"},
    {u"字送りありを選ぶ。改行送りあります。段落下げありです。字下げなし。",
     "字送り:1 あ:713 り:826 を:494 選:707 ぶ:813 。:668 改行送り:1 あ:713 り:826 ます:392 。:668 段落下げ:1 あ:729 り:826 "
     "です:398 。:668 字:1 下げ:6 な:192 し:279 。:668", "R150 a continuative after a noun before ある or なし ends one noun with it; ある is as after a noun"},
    {u"十割そばなのに喉ごしがよい。窓ごしに見る。電話ごしに話す。前日越しに見る。",
     "十:59 割:131 そば:1 な:387 のに:616 喉:1 ごし:130 が:502 よ:193 い:279 。:668 窓:1 ごし:130 に:495 見:147 る:250 "
     "。:668 電話:29 ごし:130 に:495 話:701 す:792 。:668 前日:5 越し:130 に:495 見:147 る:250 。:668",
     "R151 the prefix ご and する's し (or the verb ごする) after a noun are the suffix ごし; 越す's 越し there is the suffix"},
    {u"約，三時間かかる。満員の，人で混雑する。1，000円",
     "約:104 ，:669 三:59 時間:131 かか:711 る:827 。:668 満員:1 の:493 ，:669 人:1 で:499 混雑:29 する:170 。:668 1:57 ，:57 "
     "0:57 0:57 0:57 円:131",
     "R152 a full-width comma after no digit is the sentence's comma, whatever follows"},
};

// One test covers the whole table, so a run shows a single test name however many rows break, and
// the message alone tells them apart. A change to one rule can be judged by which rows appear
// together: rows for the rule itself, and the ones that mark where it must stop, such as お茶でも
// beside わからないでもない.
TEST(Segmentation, SentencesGiveTheExpectedMorphemes) {
    // The rows are independent of each other as far as this loop goes: nothing is carried from one
    // to the next, so a new row can stand beside the ones it resembles. An empty table would pass
    // without checking anything.
    for (const auto& c : kCases) {
        // Kept in a variable because both the comparison and the message need it; one analysis
        // then serves the two, and the text printed is the very text that was compared.
        const std::string actual = dump(c.text);
        // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run lists every
        // broken row. With a std::string on the left the comparison is by content, not by address,
        // and a missing, extra or reordered morpheme fails just as a wrong code does. The input is
        // converted to UTF-8 because an ordinary output stream does not print UTF-16 text as
        // characters. The two labels are padded to the same width, which puts the strings under
        // each other and makes the first difference easy to spot.
        EXPECT_EQ(actual, c.expected) << c.behaviour << ": " << utf16ToUtf8(c.text) << "\n  actual:   " << actual
                                      << "\n  expected: " << c.expected;
    }
}

// Starts and lengths count UTF-16 units, not bytes and not characters. The first text has only
// one-unit characters, so counting by character would pass it too; the second begins with a
// character of two units, which tells the two ways of counting apart.
TEST(Segmentation, PositionsAreUtf16Units) {
    // The same sentence opens the table, where its cuts and codes are checked; here only the
    // places of those six morphemes matter.
    auto morphs = analyse(sharedAnalyser(), u"手紙を書いた。");
    // Collecting the starts first lets one comparison cover their number as well as their values.
    // A lost or added morpheme makes the vectors differ in size, so this part needs no separate
    // size check and never indexes the list.
    std::vector<int> starts;
    for (const auto& m : morphs) starts.push_back(m.start);
    // Only 手紙 is two units long, so the starts jump from 0 to 2 and then go up by one: を at 2, 書
    // at 3, い at 4, た at 5 and 。 at 6. The ending い has a start of its own although it belongs to
    // the same verb as 書.
    EXPECT_EQ(starts, (std::vector<int>{0, 2, 3, 4, 5, 6}));

    // A supplementary-plane character is two units: start 0, length 2, an unknown kanji.
    morphs = analyse(sharedAnalyser(), u"𠮷野家");
    // Indexing an empty vector is undefined behaviour, so the test stops here instead of going on
    // to the checks of the first entry. The exact number of morphemes is left open, because only
    // the first one is of interest.
    ASSERT_FALSE(morphs.empty());
    // The first piece must begin at the front of the text, whatever the analyser does with a
    // character it has no word for.
    EXPECT_EQ(morphs[0].start, 0);
    // Units 0 and 1 are the surrogate pair of 𠮷, so a length of 2 means that this character stands
    // alone and whole. A length of 1 would cut the pair in half, and 3 would mean that 野 had been
    // joined to it.
    EXPECT_EQ(morphs[0].length, 2);
    // A rare kanji is not unknown by its plane alone: the table has 𠮟る, whose first character also
    // takes two units, and expects the verb stem code 711 there.
    EXPECT_EQ(morphs[0].code, 684);
}

// A reading has to follow the cuts. Where one dictionary word is divided into stem and ending, its
// reading is divided too, so that each piece carries the kana of its own characters and the pieces
// read in order give the reading of the word.
TEST(Segmentation, ReadingsAreKatakanaOfTheirPiece) {
    auto morphs = analyse(sharedAnalyser(), u"手紙を書いた。来ない。");
    // The list runs on over the first full stop: 手紙, を, 書, い, た and 。 take indexes 0 to 5, and the
    // second sentence begins at 6. The lower bound covers the highest index used below.
    ASSERT_GE(morphs.size(), 8u);
    EXPECT_EQ(morphs[0].reading, u"テガミ");
    // The particle を is read ヲ, as it is written, and not オ, as it is spoken.
    EXPECT_EQ(morphs[1].reading, u"ヲ");
    EXPECT_EQ(morphs[2].reading, u"カ");  // stem reading = token reading without the ending's
    // The ending takes what the stem left: カイ for 書い gives カ to 書 and イ to this piece. If the
    // division went wrong, the kana would turn up twice or be lost.
    EXPECT_EQ(morphs[3].reading, u"イ");
    // One kanji with several readings: before ない it is コ, while the 来 of 来た is read キ. The table
    // keeps the two stems apart by code as well, 158 before ない and 159 before た. A reading looked
    // up for the kanji alone could not tell them apart.
    EXPECT_EQ(morphs[6].reading, u"コ");
}

// These pieces are made by the analyser's own rules for sentence ends, which set a drawn-out ー
// apart from its particle and join って and ば into one. Start and reading must be right for the new
// pieces too, and the table's strings show neither.
TEST(Segmentation, SplitParticlesAndTheirMarksKeepTheirReadings) {
    auto morphs = analyse(sharedAnalyser(), u"読んでるよー。見てるってば。");
    // The first sentence gives 読, ん, で, る, よ, ー and 。, which are indexes 0 to 6; 見, て, る, ってば and
    // 。 are 7 to 11. If either sentence were cut into fewer pieces, the indexes below would point
    // at other morphemes.
    ASSERT_GE(morphs.size(), 12u);
    // The particle's reading is only ヨ; the long mark has been taken out of it together with its
    // character.
    EXPECT_EQ(morphs[4].reading, u"ヨ");
    // The mark is read as itself, not as the vowel it lengthens, which would be オ here.
    EXPECT_EQ(morphs[5].reading, u"ー");
    // Each piece before the mark is one unit long, so index and start are both 5. A mark that had
    // kept the start of its particle would show 4.
    EXPECT_EQ(morphs[5].start, 5);
    // The joined particle needs the readings of both parts, ッテ and バ. Keeping only the first
    // part's reading would give ッテ.
    EXPECT_EQ(morphs[10].reading, u"ッテバ");
}

// The number string holds the value of one written numeral in ASCII digits, whether the text has
// kanji or full-width digits. Numerals are cut character by character and are not added up, so 三百
// yields 3 and 100, and nowhere 300.
TEST(Segmentation, NumberStringsAreHalfWidthDigits) {
    auto morphs = analyse(sharedAnalyser(), u"三百人、１０個");
    // The exact count matters, because it shows that neither 三百 nor １０ has been kept as one piece:
    // 三, 百, 人, 、, １, ０ and 個 make seven.
    ASSERT_EQ(morphs.size(), 7u);
    EXPECT_EQ(morphs[0].number, u"3");
    // 百 gives its full value, 100, and not the digit 1. Code that wants the number 300 has to
    // multiply the two pieces itself.
    EXPECT_EQ(morphs[1].number, u"100");
    // A counter is no numeral, and its string is empty rather than 0, so an empty string can be
    // told from a written zero.
    EXPECT_EQ(morphs[2].number, u"");
    // The full-width １ comes out as the half-width 1. The number ten is spread over this piece and
    // the next, in the order written, as digits and not as values by place: here 1, not 10.
    EXPECT_EQ(morphs[4].number, u"1");
    EXPECT_EQ(morphs[5].number, u"0");
}

// A month written with digits is cut into its digits and the counter 月. The counter must then be
// read as part of a date although it now stands by itself, and this must hold for full-width and
// half-width digits alike.
TEST(Segmentation, DigitsCutFromACounterAreNumeralsAndTheCounterKeepsItsReading) {
    auto morphs = analyse(sharedAnalyser(), u"１２月と3月");
    // １, ２, 月, と, 3 and 月 make six. Were １２月 or 3月 kept as one word, the count would be lower and
    // the indexes below would no longer fit.
    ASSERT_EQ(morphs.size(), 6u);
    // The digits of １２ are separate entries here as well, so the month has to be put together from
    // 1 and 2 by whoever needs it.
    EXPECT_EQ(morphs[0].number, u"1");
    EXPECT_EQ(morphs[1].number, u"2");
    EXPECT_EQ(morphs[2].reading, u"ガツ");  // IPADIC's 月 after a bare digit is ツキ
    // Two full-width digits of one unit each come before it. The counter's start is therefore its
    // own place in the text and not 0, where the whole month begins.
    EXPECT_EQ(morphs[2].start, 2);
    // The second 月 follows an ASCII digit after と and gets the same reading, so the width of the
    // digit makes no difference.
    EXPECT_EQ(morphs[5].reading, u"ガツ");
}

// Three situations in turn: the short spelling before another noun, a stem of two kanji in front
// of other words or a full stop, and a stem before ん, where the rule must not act. Code 1 is what
// the table gives nouns such as 手紙 and 学校. The final リ in the readings has no kana in the text, so
// it shows that the verb's continuative was taken and not its bare stem.
TEST(Segmentation, AVerbWrittenShortBeforeANounIsTheNounOfItsContinuative) {
    // R120: the ending-less form of a five-step verb written in kanji before a noun is 読取り written short.
    auto morphs = analyse(sharedAnalyser(), u"読取専用、受取人");
    // 読取, 専用, 、, 受取 and 人 make five, which puts the second short form at index 3. Both nouns are
    // checked in one text, once before 専用 and once before 人.
    ASSERT_EQ(morphs.size(), 5u);
    EXPECT_EQ(morphs[0].code, 1);
    // The bare stem would be read ヨミト. The noun is longer by the リ of 読み取り, although the surface
    // still has only the two kanji.
    EXPECT_EQ(morphs[0].reading, u"ヨミトリ");
    // A second verb, with another reading, shows that the result does not hang on 読取 alone.
    EXPECT_EQ(morphs[3].reading, u"ウケトリ");
    // A stem of two kanji is that noun wherever it stands: before a particle, a suffix or a full stop.
    for (const char16_t* text : {u"読取を行う。", u"読取が必要だ。", u"読取に失敗した。", u"読取中です。", u"読取。"}) {
        // The list is replaced for each text, and 読取 opens all five, so index 0 is the word under
        // test every time.
        morphs = analyse(sharedAnalyser(), text);
        // A failed ASSERT leaves the whole test function, not just this turn of the loop: the
        // texts still to come and the check before ん would then not run.
        ASSERT_FALSE(morphs.empty());
        // All five texts share this line, so the message has to name the one that failed. Both the
        // code and the reading are checked, because a noun code with the stem's reading would be
        // only half of the change.
        EXPECT_EQ(morphs[0].code, 1) << utf16ToUtf8(text);
        EXPECT_EQ(morphs[0].reading, u"ヨミトリ") << utf16ToUtf8(text);
    }
    // Before ん it stays the stem of the spoken negative (分んない).
    morphs = analyse(sharedAnalyser(), u"分んない");
    ASSERT_FALSE(morphs.empty());
    // As a noun it would be read ワカリ. Here the spoken ん takes the place of the verb's own ending,
    // so the stem keeps just ワカ and nothing is added to it.
    EXPECT_EQ(morphs[0].reading, u"ワカ");
}

// Empty input counts as a success with nothing in it, not as an error. The return value and the
// sentence count are what matter here, so the test calls bAnalyzeExec itself rather than going
// through the list of morphemes.
TEST(Segmentation, EmptyTextGivesNoSentence) {
    CMorphResult result;
    // Callers may thus pass an empty text without testing for it first; a false result remains
    // free to mean that the analysis failed.
    EXPECT_TRUE(sharedAnalyser().bAnalyzeExec(u"", 0, result));
    // The count must be 0, not one sentence without morphemes, so a loop over the sentences does
    // not run at all.
    EXPECT_EQ(result.nGetSentenceCnt(), 0);
}

}  // namespace
}  // namespace morvane
