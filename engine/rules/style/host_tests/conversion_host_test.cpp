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

// Host options: 24 文体の統一 (1: です・ます, 2: だ・である), 31 ビジネス文, 32 命令的表現.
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
