// Sentence-style conversion and the wording rules next to it, through the host program and the real analyser:
// each case is a sentence with one host option, and the expected lines are every sentence that accepting one
// candidate makes, in the host's order («text» for a finding without a candidate; an empty list: no finding).
// The cases hold the words the analyser once cut so that a candidate broke them (かな, 網かけ, いずれか, といい),
// the plain forms that end no sentence, and the forms that still do.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/repaired_sentences.h"
#include "platform/codec.h"

namespace {

using nlohmann::json;

struct ConversionCase {
    const char* text;
    int option;  // the host's option number; its value is `value`
    int value;
    std::vector<std::string> expected;
};

// Host options: 24 文体の統一 (1: です・ます, 2: だ・である), 31 ビジネス文, 32 命令的表現, 38 あいまいな文末表現.
const ConversionCase kCases[] = {
    // The final particle かな, かなあ, かなぁ: a conjecture asked of oneself, in polite form でしょうか; after the
    // volitional ましょうか.
    {"明日は雨かな。", 24, 1, {"明日は雨でしょうか。"}},
    {"行くかな。", 24, 1, {"行くでしょうか。"}},
    {"行こうかな。", 24, 1, {"行きましょうか。"}},
    {"本当かなあ。", 24, 1, {"本当でしょうか。"}},
    {"行くかなぁ。", 24, 1, {"行くでしょうか。"}},
    {"誰が来るのかな。", 24, 1, {"誰が来るのでしょうか。"}},
    {"明日は晴れるかしら。", 24, 1, {"明日は晴れるでしょうか。"}},
    // A sentence written wholly in brackets is a sentence: its plain end is reported.
    {"（詳しくは次の章で説明する）", 24, 1, {"（詳しくは次の章で説明します）"}},
    {"（この値は後で変更できる）", 24, 1, {"（この値は後で変更できます）"}},
    {"（値は大きい）", 24, 1, {"（値は大きいです）"}},
    {"「詳しくは次の章で説明する」", 24, 1, {"「詳しくは次の章で説明します」"}},
    {"4.5.3. 「どうして su は wheel グループをサポートしないのか」", 24, 1, {}},
    // A noun with the classical なし names a state (captions, table entries, option values): no polite form.
    {"（レイヤーは変化なし）", 24, 1, {}},
    {"図16.77 キャンバスの拡張 (レイヤーは変化なし)", 24, 1, {}},
    {"シンボルなし。", 24, 1, {}},
    {"キャプションなし.", 24, 1, {}},
    {"番号 (コンテキストなし)", 24, 1, {}},
    {"サウンドなし - 音は鳴りません。", 24, 1, {}},
    {"この設定では変更はない。", 24, 1, {"この設定では変更はないです。"}},
    // The spoken てく/でく keeps the い of いく in its polite form (持ってきます would be another verb).
    {"荷物を持ってく。", 24, 1, {"荷物を持っていきます。"}},
    {"鳥が飛んでく。", 24, 1, {"鳥が飛んでいきます。"}},
    {"みんな帰ってった。", 24, 1, {"みんな帰っていきました。"}},
    // Words the candidate must not split.
    {"網かけ", 24, 1, {}},
    {"段落に網かけを設定する。", 24, 1, {"段落に網かけを設定します。"}},
    {"Ctrl+Alt+Shift+Pキーのいずれか", 24, 1, {}},
    {"AとBのどちらか", 24, 1, {}},
    {"正しいのはどちらか？", 24, 1, {"正しいのはどちらですか？", "正しいのはどちらでしょうか？"}},
    // Plain forms that end no sentence: before an aside between dashes or a dash and a noun, inside the
    // condition of 場合, inside a quotation the sentence goes on after.
    {"値が 0 である – つまり制限がない – ときは、上限を設けません。", 24, 1, {}},
    {"制限がない – ときは、上限を設けません。", 24, 1, {}},
    {"マクロは動作するが結果が異なる場合は、設定を確認します。", 24, 1, {}},
    {"マクロは動作するが、結果は異なります。", 24, 1, {"マクロは動作しますが、結果は異なります。"}},
    {"ポスターには「負けるな」の文字があります。", 24, 1, {}},
    {"画面の「保存する」を押します。", 24, 1, {}},
    {"彼は「負けるな」と言いました。", 24, 1, {}},
    // The short volitional is no order: let's eat stays an invitation; talking to oneself has no polite form.
    {"そろそろ寝よっと。", 24, 1, {}},
    {"一緒に食べよ。", 24, 1, {"一緒に食べましょう。"}},
    {"答えを求めよ。", 24, 1, {"答えを求めなさい。", "答えを求めてください。", "答えを求めて下さい。"}},
    // といいです: the adjective いい, whose plain form drops です.
    {"と入力するといいです。", 24, 2, {"と入力するといい。"}},
    {"試してみるといいです。", 24, 2, {"試してみるといい。"}},
    {"休むといいですよ。", 24, 2, {"休むといいよ。"}},
    // The negative te-form ends in the particle で whatever the verb (the analyser once read some as the final
    // particle): a request, in polite form with ください, also before ね or よ and inside brackets; before a
    // quotation, a verb or いい it is no sentence end.
    {"この部屋には入らないで。", 24, 1, {"この部屋には入らないでください。", "この部屋には入らないで下さい。"}},
    {"触らないで。", 24, 1, {"触らないでください。", "触らないで下さい。"}},
    {"押さないで！", 24, 1, {"押さないでください！", "押さないで下さい！"}},
    {"行かないで。", 24, 1, {"行かないでください。", "行かないで下さい。"}},
    {"見ないで。", 24, 1, {"見ないでください。", "見ないで下さい。"}},
    {"忘れないで。", 24, 1, {"忘れないでください。", "忘れないで下さい。"}},
    {"しないで。", 24, 1, {"しないでください。", "しないで下さい。"}},
    {"来ないで。", 24, 1, {"来ないでください。", "来ないで下さい。"}},
    {"遊ばないで。", 24, 1, {"遊ばないでください。", "遊ばないで下さい。"}},
    {"急がないで。", 24, 1, {"急がないでください。", "急がないで下さい。"}},
    {"待たないで。", 24, 1, {"待たないでください。", "待たないで下さい。"}},
    {"使わないで。", 24, 1, {"使わないでください。", "使わないで下さい。"}},
    {"読まないで。", 24, 1, {"読まないでください。", "読まないで下さい。"}},
    {"入らないでね。", 24, 1, {"入らないでくださいね。", "入らないで下さいね。"}},
    {"勝手に触らないでよ。", 24, 1, {"勝手に触らないでくださいよ。", "勝手に触らないで下さいよ。"}},
    {"（ここには入らないで）", 24, 1, {"（ここには入らないでください）", "（ここには入らないで下さい）"}},
    {"入らないでと書いてある。", 24, 1, {"入らないでと書いてあります。"}},
    {"「入らないで」と書いてある。", 24, 1, {"「入らないで」と書いてあります。"}},
    {"入らないで待つ。", 24, 1, {"入らないで待ちます。"}},
    {"入らないでいい。", 24, 1, {"入らないでいいです。"}},
    // A verb + な forbids; only where the sentence remarks on something (よく, さすが; a subject with が) is な a
    // remark, and only then is a statement offered. The spoken ん for る (食べんな, 触んな, 来んな) forbids too.
    {"これ以上食べんな。", 24, 1,
     {"これ以上食べないでください。", "これ以上食べないで下さい。", "これ以上食べてはいけません。",
      "これ以上食べてはなりません。"}},
    {"触んな。", 24, 1, {"触らないでください。", "触らないで下さい。", "触ってはいけません。", "触ってはなりません。"}},
    {"来んな。", 24, 1, {"来ないでください。", "来ないで下さい。", "来てはいけません。", "来てはなりません。"}},
    {"すんな。", 24, 1, {"しないでください。", "しないで下さい。", "してはいけません。", "してはなりません。"}},
    {"寝んな。", 24, 1, {"寝ないでください。", "寝ないで下さい。", "寝てはいけません。", "寝てはなりません。"}},
    {"来るな。", 24, 1, {"来ないでください。", "来ないで下さい。", "来てはいけません。", "来てはなりません。"}},
    {"見るな。", 24, 1, {"見ないでください。", "見ないで下さい。", "見てはいけません。", "見てはなりません。"}},
    {"言うな。", 24, 1, {"言わないでください。", "言わないで下さい。", "言ってはいけません。", "言ってはなりません。"}},
    {"するな。", 24, 1, {"しないでください。", "しないで下さい。", "してはいけません。", "してはなりません。"}},
    {"二度と来るな。", 24, 1,
     {"二度と来ないでください。", "二度と来ないで下さい。", "二度と来てはいけません。", "二度と来てはなりません。"}},
    {"絶対に見るなよ。", 24, 1,
     {"絶対に見ないでくださいよ。", "絶対に見ないで下さいよ。", "絶対に見てはいけませんよ。", "絶対に見てはなりませんよ。"}},
    {"よく食べるな。", 24, 1,
     {"よく食べないでください。", "よく食べないで下さい。", "よく食べてはいけません。", "よく食べてはなりません。",
      "よく食べますね。"}},
    {"雨が降るな。", 24, 1,
     {"雨が降らないでください。", "雨が降らないで下さい。", "雨が降ってはいけません。", "雨が降ってはなりません。",
      "雨が降りますね。"}},
    {"まだ寝んな。", 24, 1, {"まだ寝ないでください。", "まだ寝ないで下さい。", "まだ寝てはいけません。", "まだ寝てはなりません。"}},
    {"いつも寝んな。", 24, 1,
     {"いつも寝ないでください。", "いつも寝ないで下さい。", "いつも寝てはいけません。", "いつも寝てはなりません。",
      "いつも寝ませんね。"}},
    // A noun compound with the classical なし names a state too.
    {"（該当者なし）", 24, 1, {}},
    {"（変更点なし）", 24, 1, {}},
    {"異常なし。", 24, 1, {}},
    {"特記事項なし", 24, 1, {}},
    {"問題なし。", 24, 1, {}},
    {"対象外なし", 24, 1, {}},
    // A sentence wholly in parentheses is a sentence wherever it stands in its paragraph.
    {"これは本です。（詳しくは次の章で説明する）これは本です。", 24, 1,
     {"これは本です。（詳しくは次の章で説明します）これは本です。"}},
    {"これは本です。(値は後で変更できる)これは本です。", 24, 1, {"これは本です。(値は後で変更できます)これは本です。"}},
    {"これは本です。（詳しくは次の章で説明する）", 24, 1, {"これは本です。（詳しくは次の章で説明します）"}},
    // A が-clause inside the object clause of the sentence's polite predicate is no sentence end; beside a clause
    // with a subject of its own it is.
    {"清は清算されたが、照合されていないことを示します。", 24, 1, {}},
    {"値は正しいが、表示が遅いのを確認しました。", 24, 1,
     {"値は正しいですが、表示が遅いのを確認しました。"}},
    {"彼は来たが、私が行くことを許しませんでした。", 24, 1, {"彼は来ましたが、私が行くことを許しませんでした。"}},
    // The のです of an explanation before a final particle, after a past form as after a present one.
    {"行くのね。", 24, 1, {"行くのですね。"}},
    {"行ったのね。", 24, 1, {"行ったのですね。"}},
    {"そうなのよ。", 24, 1, {"そうなのですよ。"}},
    // The negation of the copula keeps its polite form in the past and before が (ではなかった, ではないが).
    {"それは本ではなかった。", 24, 1, {"それは本ではありませんでした。"}},
    {"それは本ではないが、役に立つ。", 24, 1,
     {"それは本ではありませんが、役に立つ。", "それは本ではないが、役に立ちます。"}},
    {"それは本じゃなかった。", 24, 1, {"それは本じゃありませんでした。"}},
    {"本でもない。", 24, 1, {"本でもありません。"}},
    // A hedging であろう ends a sentence; before a comma and a noun phrase it modifies, and であろうと,
    // であろうとも, であろうが concede (38 あいまいな文末表現).
    {"この規則に従いたくなるであろう、いくつかの基本的な会計概念があります。", 38, 1, {}},
    {"いかなる理由であろうとも許されない。", 38, 1, {}},
    {"いかなる理由であろうと許されない。", 38, 1, {}},
    {"誰であろうが関係ない。", 38, 1, {}},
    {"それが正しいであろうことは明らかだ。", 38, 1, {}},
    {"それは事実であろう。", 38, 1, {"それは事実である。"}},
    {"明日は雨であろう」と彼は言った。", 38, 1, {"明日は雨である」と彼は言った。"}},
    {"成功と言えるだろうが、課題も残る。", 38, 1, {"成功と言えるが、課題も残る。"}},
    // Business writing: あと paired with 前 means after; させて after a one-step verb is the verb's.
    {"新規作成の前でもあとでも使えます。", 31, 1, {}},
    {"詳細はあとで連絡します。", 31, 1, {"詳細は後ほど連絡します。"}},
    {"計画を進めさせていただいております。", 31, 1, {"計画を進めております。"}},
    {"計画を検討させていただいております。", 31, 1, {"計画を検討しております。"}},
    {"資料を見させていただきます。", 31, 1, {"資料を見ます。"}},
    // A こと that completes a topic's predicate states; without such a topic it orders.
    {"私の趣味は小説を書くこと。", 32, 1, {}},
    {"彼の目標は試験に合格すること。", 32, 1, {}},
    {"私の夢は世界を旅すること。", 32, 1, {}},
    {"借りた本は必ず返すこと。", 32, 1, {"借りた本は必ず返してください。"}},
    {"毎日練習すること。", 32, 1, {"毎日練習してください。"}},
};

class ConversionThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("conversion-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    std::vector<std::string> repaired(const ConversionCase& c) {
        return ferro::testing::repairedSentences(host_, c.text, ferro::testing::oneOption(c.option, c.value));
    }

    ferro::testing::InstalledHost host_;
};

TEST_F(ConversionThroughTheHost, EveryCandidateGivesTheSentenceItsStyle) {
    for (const ConversionCase& c : kCases) {
        EXPECT_EQ(repaired(c), c.expected) << c.text << " (option " << c.option << " = " << c.value << ")";
    }
}

}  // namespace
