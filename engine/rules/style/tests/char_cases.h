// Real sentences with the options of the character and punctuation-mark rules and every finding expected,
// shared by the end-to-end tests through the engine and through the host program.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace zmprf::styletest {

struct CharCase {
    const char* text;
    std::vector<std::pair<const char16_t*, unsigned>> options;  // option name and value; others are 0
    std::vector<std::string> expected;                          // "start+length text → candidates"
};

inline const CharCase kCharCases[] = {
    // Machine-dependent and user-defined characters.
    {"手順①で㈱に送る。", {{u"機種依存文字", 1}}, {"2+1 ① → (1) | （１）", "4+1 ㈱ → (株) | （株）"}},
    {"広さは５０㎡です。", {{u"機種依存文字", 1}}, {"5+1 ㎡ → 平方メートル | 平米 | m^2"}},
    {"≒と√は使える。", {{u"機種依存文字", 1}}, {}},
    {"カフェはcaféと書く。", {{u"機種依存文字", 4}}, {"7+1 é → e | ｅ"}},
    // Kanji whose glyph depends on the font, and kanji outside the print-standard forms.
    {"辻さんが兎を見た。", {{u"環境依存文字", 1}}, {"0+1 辻 →", "4+1 兎 →"}},
    {"辻さんが兎を見た。", {{u"環境依存文字", 2}}, {"0+1 辻 →"}},
    {"麹を使った料理。", {{u"非印刷標準字体", 0x101}}, {"0+1 麹 → 麴"}},
    // Units after numbers against the chosen notation.
    {"重さは５キログラムです。", {{u"字種統一（単位）", 2}}, {"4+5 キログラム → kg"}},
    {"重さは５kgです。", {{u"字種統一（単位）", 1}}, {"4+2 kg → キログラム"}},
    {"重さは５kgです。", {{u"字種統一（単位）", 2}}, {}},
    {"時速60km/hで走る。", {{u"字種統一（単位）", 1}}, {"4+4 km/h → キロメートル／時間"}},
    {"10％増えた。", {{u"字種統一（単位）", 1}}, {"2+1 ％ → パーセント"}},
    {"10パーセント増えた。", {{u"字種統一（単位）", 2}}, {"2+5 パーセント → % | ％"}},
    {"2Bの鉛筆と4Kの画面。", {{u"字種統一（単位）", 1}}, {}},
    {"3ページ読んだ。", {{u"字種統一（単位）", 2}}, {}},
    // Katakana, symbols and Latin letters in the other width or case.
    {"ｶﾀｶﾅで書いた。", {{u"字種統一（カタカナ）", 2}}, {"0+4 ｶﾀｶﾅ → カタカナ"}},
    {"データを送る。", {{u"字種統一（カタカナ）", 1}}, {"0+3 データ → ﾃﾞｰﾀ"}},
    {"（注）を読む。", {{u"字種統一（記号）", 1}}, {"0+1 （ → (", "2+1 ） → )"}},
    {"Ｗｅｂで見る。", {{u"字種統一（英字）", 7}}, {"0+3 Ｗｅｂ → Web"}},
    {"Webで見る。", {{u"字種統一（英字）", 7}}, {}},
    // The typographic apostrophe is a full-width character: a half-width setting reports it inside an English
    // word too.
    {"the administrator’s guide を読む。", {{u"字種統一（英字）", 7}}, {"4+15 administrator’s → administrator's"}},
    {"彼はdon’tと言った。", {{u"字種統一（英字）", 1}}, {"2+5 don’t → don't"}},
    {"彼はdon'tと言った。", {{u"字種統一（英字）", 1}}, {}},
    {"the ａｄｍｉｎ’s guide を読む。", {{u"字種統一（英字）", 7}}, {"4+7 ａｄｍｉｎ’s → admin's"}},
    // A full stop before a closing bracket; leaders in pairs.
    {"彼は「そうです。」と言った。", {{u"約物チェック（句点）", 1}}, {"7+2 。」 → 」"}},
    {"彼は「そうです」と言った。", {{u"約物チェック（句点）", 1}}, {}},
    {"『そうです．　』と言った。", {{u"約物チェック（句点）", 1}}, {"5+3 ．　』 → 』"}},
    {"（図1.）を見る。", {{u"約物チェック（句点）", 1}}, {"3+2 .） → ）"}},
    {"(see Fig.)を見る。", {{u"約物チェック（句点）", 1}}, {}},
    {"彼は「そうです。」と言った。", {{u"約物チェック（句点）", 2}}, {}},
    // A missing full stop before a closing bracket (house style 2), reported once per bracket.
    {"彼は「明日は雨が降ります」と言った。", {{u"約物チェック（句点）", 2}}, {"12+1 」 → 。」"}},
    {"彼は「明日は雨が降ります。」と言った。", {{u"約物チェック（句点）", 2}}, {}},
    {"彼は「行く」と言った。", {{u"約物チェック（句点）", 2}}, {}},
    {"「東京」へ行く。", {{u"約物チェック（句点）", 2}}, {}},
    // Parentheses in a running sentence ask for a full stop when they hold a sentence that ends in a predicate's
    // final form; a note that ends in a request or a noun asks for none. A name or a title of words the
    // dictionary does not know asks for none either.
    {"設定を変える（「正規表現」を参照してください）と動く。", {{u"約物チェック（句点）", 2}}, {}},
    {"root で（パスワードではなく）鍵で入る。", {{u"約物チェック（句点）", 2}}, {}},
    {"設定を変える（詳しくは後の章で説明します）と動く。", {{u"約物チェック（句点）", 2}}, {"20+1 ） → 。）"}},
    {"彼は「会議に行ったがズンドコベロンチョ」と言った。", {{u"約物チェック（句点）", 2}}, {"19+1 」 → 。」"}},
    {"詳しくは「procfs と sysfs」を見る。", {{u"約物チェック（句点）", 2}}, {}},
    {"（詳しくは後の章で説明します）", {{u"約物チェック（句点）", 2}}, {"14+1 ） → 。）"}},
    {"「彼は「行く」と言った」と書いた。", {{u"約物チェック（句点）", 2}}, {"11+1 」 → 。」"}},
    {"「彼は「行く」と言った。」と書いた。", {{u"約物チェック（句点）", 2}}, {}},
    {"「彼は「行く」と言った。」と書いた。", {{u"約物チェック（句点）", 1}}, {"11+2 。」 → 」"}},
    {"彼は「明日は雨が降ります」と言った。",
     {{u"約物チェック（句点）", 2}, {u"字種統一（句読点）", 58}},
     {"12+1 」 → 。」 (全角) | ｡」 (半角)"}},
    // The commas of a notation in half-width parentheses are its own; Japanese words listed there are prose.
    {"日時は(月/日 時:分, 年)で書く。", {{u"字種統一（句読点）", 58}}, {}},
    {"座標は(x, y)で書く。", {{u"字種統一（句読点）", 58}}, {}},
    {"式のリスト(式, 式 ...)なら結合する。", {{u"字種統一（句読点）", 58}}, {}},
    {"参加者(山田さん,佐藤さん)が来た。", {{u"字種統一（句読点）", 58}}, {"8+1 , → ､ (半角) | 、 (全角)"}},
    {"参加者（山田さん,佐藤さん）が来た。", {{u"字種統一（句読点）", 58}}, {"8+1 , → ､ (半角) | 、 (全角)"}},
    // A hyphen joining katakana words is no long-vowel mark.
    {"リンク-ローカルのアドレス。", {{u"字種統一（カタカナ）", 2}}, {}},
    {"待って……と言った。", {{u"約物チェック（リーダ・ダッシュ）", 2}}, {}},
    {"待って…と言った。", {{u"約物チェック（リーダ・ダッシュ）", 2}}, {"3+1 … → ……"}},
    {"待って………と言った。", {{u"約物チェック（リーダ・ダッシュ）", 2}}, {"3+3 ……… → …… | …………"}},
    // Spaces after question marks and before closing brackets.
    {"本当？それは困る。", {{u"約物チェック（疑問符・感嘆符）", 1}}, {"2+1 ？ → ？\u3000"}},
    // No space before a quotative particle of the analysis; a word that only begins with と (とても, とにかく)
    // takes the space.
    {"本当？と聞いた。", {{u"約物チェック（疑問符・感嘆符）", 1}}, {}},
    {"本当！とても嬉しい。", {{u"約物チェック（疑問符・感嘆符）", 1}}, {"2+1 ！ → ！\u3000"}},
    {"やった！とにかく急ごう。", {{u"約物チェック（疑問符・感嘆符）", 1}}, {"3+1 ！ → ！\u3000"}},
    {"本当？という声がした。", {{u"約物チェック（疑問符・感嘆符）", 1}}, {}},
    {"何？って聞いた。", {{u"約物チェック（疑問符・感嘆符）", 1}}, {}},
    {"嘘！なんて言わない。", {{u"約物チェック（疑問符・感嘆符）", 1}}, {}},
    {"本当？ところで次だ。", {{u"約物チェック（疑問符・感嘆符）", 1}}, {"2+1 ？ → ？\u3000"}},
    {"本当？\u3000それは困る。", {{u"約物チェック（疑問符・感嘆符）", 1}}, {}},
    {"「本当！\u3000」と言った。", {{u"約物チェック（疑問符・感嘆符）", 1}}, {"3+2 ！\u3000 → ！"}},
    {"（注 ）を読む。", {{u"約物チェック（空白を削除）", 1}}, {"2+2  ） → ）"}},
    {"（注）を読む。", {{u"約物チェック（空白を削除）", 1}}, {}},
    // The blanks inside ASCII brackets around ASCII notation belong to a synopsis or a shell test.
    {"crontab [ -u user ] { -l | -r | -e } を使う。", {{u"約物チェック（空白を削除）", 1}}, {}},
    {"if [ \"$(date +%a)\" = \"Mon\" ] && true; then を書く。", {{u"約物チェック（空白を削除）", 1}}, {}},
    {"fsck [ -C [ fd ] ] を使う。", {{u"約物チェック（空白を削除）", 1}}, {}},
    {"fsck [ -C [ fd ] ] [ filesystems ... ] [--] を使う。", {{u"約物チェック（空白を削除）", 1}}, {}},
    {"書式は (注 ) のとおり。", {{u"約物チェック（空白を削除）", 1}}, {"6+2  ) → )"}},
    {"値は [ テスト ] です。", {{u"約物チェック（空白を削除）", 1}}, {"8+2  ] → ]"}},
};

}  // namespace zmprf::styletest
