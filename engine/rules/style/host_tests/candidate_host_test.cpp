// Candidates put back into their sentences, through the host program and the real analyser: every candidate a
// finding offers must give a correct sentence when it is accepted. Each case is one sentence with the host's
// option of one rule; the expected lines are, in the host's order, every sentence that accepting one candidate
// makes, and «text» for a finding that offers none. An empty list: no finding at all.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/repaired_sentences.h"
#include "platform/codec.h"

namespace {

using nlohmann::json;

struct RepairCase {
    const char* text;
    int option;  // the host's option number; its value is `value`
    int value;
    std::vector<std::string> expected;
};

// Host options: 8 二重敬語, 15 数字の書き方 (2: every check), 24 文体の統一 (1: です・ます, 2: だ・である),
// 28 回りくどい表現, 29 あいまいな修飾関係, 32 命令的表現, 33 くだけた表現, 59 約物［疑問符・感嘆符］.
const RepairCase kCases[] = {
    // Space after ？ and ！: a quotative particle follows the mark directly; a word that begins with と does not.
    {"本当！とても嬉しい。", 59, 1, {"本当！　とても嬉しい。"}},
    {"やった！とにかく急ごう。", 59, 1, {"やった！　とにかく急ごう。"}},
    {"えっ？ともかく行こう。", 59, 1, {"えっ？　ともかく行こう。"}},
    {"よし！とりあえず始めよう。", 59, 1, {"よし！　とりあえず始めよう。"}},
    {"本当？と聞いた。", 59, 1, {}},
    {"何？って聞き返した。", 59, 1, {}},
    {"まさか！という顔をした。", 59, 1, {}},
    {"嘘！なんて言わないで。", 59, 1, {}},
    // Two modifiers before a noun with が: the finding has no candidate.
    {"大きな黒い犬が走った。", 29, 1, {"«大きな黒い犬が»"}},
    {"美しい静かな湖が見えた。", 29, 1, {"«美しい静かな湖が»"}},
    {"小さな古い家が建っていた。", 29, 1, {"«小さな古い家が»"}},
    {"その新しいサーバが動く。", 29, 1, {"«その新しいサーバが»"}},
    // Roundabout: できる in the form of the word after 可能, or no candidate.
    {"処理することが可能になります。", 28, 1, {"処理できるようになります。"}},
    {"共有することが可能だからです。", 28, 1, {"共有できるからです。"}},
    {"稼働することが可能でなければならない。", 28, 1, {"稼働できなければならない。"}},
    {"保存することが可能なファイルを選ぶ。", 28, 1, {"保存できるファイルを選ぶ。"}},
    {"変更することが可能ですが、推奨しません。", 28, 1, {"変更できますが、推奨しません。"}},
    {"接続することが可能であれば再試行する。", 28, 1, {"接続できれば再試行する。"}},
    {"利用することが可能となりました。", 28, 1, {"利用できるようになりました。"}},
    {"設定することが可能かどうか確認する。", 28, 1, {"設定できるかどうか確認する。"}},
    {"実行することが可能だろう。", 28, 1, {"実行できるだろう。"}},
    // Commands: the negative from the verb's own row; no polite ending inside a clause.
    {"ボタンを押してはいけません。", 32, 1, {"ボタンを押さないでください。"}},
    {"電源を切らずにケーブルを外してはいけない。", 32, 1, {"電源を切らずにケーブルを外さないでください。"}},
    {"大きな声で話してはいけません。", 32, 1, {"大きな声で話さないでください。"}},
    {"荷物を手で押してはならない。", 32, 1, {"荷物を手で押さないでください。"}},
    {"設定を変更してはいけません。", 32, 1, {"設定を変更しないでください。"}},
    {"資料を出しなさい。", 32, 1, {"資料を出してください。"}},
    {"手順を繰り返すべきです。", 32, 1, {"手順を繰り返すことをお勧めします。"}},
    {"必ず確認するべきです。", 32, 1, {"必ず確認することをお勧めします。"}},
    // Inside a clause an order orders no one: no finding.
    {"設定を確認するべきであることに注意してください。", 32, 1, {}},
    {"変更してはいけないファイルがある。", 32, 1, {}},
    // Style (です・ます): plain forms that end no sentence, and ones that do.
    {"以下に説明するものの 1 つです。", 24, 1, {}},
    {"候補のどれか 1 つを選びます。", 24, 1, {}},
    {"この例で示した >> に注意してください。", 24, 1, {}},
    {"メニューから利用できる 「 ログアウト 」 を選んでください。", 24, 1, {}},
    {"32 ビットか 64 ビットか?", 24, 1, {}},
    {"設定画面で選べる 「 保存 」 を押します。", 24, 1, {}},
    {"一覧のどれか 2 つを削除します。", 24, 1, {}},
    {"前の節で述べた >> 記号を使います。", 24, 1, {}},
    {"手順は簡単なものの、時間がかかります。", 24, 1, {}},
    {"これは本だ。", 24, 1, {"これは本です。"}},
    {"ファイルを開く。", 24, 1, {"ファイルを開きます。"}},
    // だろ without its う (the host died on these), imperatives, requests.
    {"雨だろ。", 24, 1, {"雨でしょう。"}},
    {"明日は雨だろ。", 24, 1, {"明日は雨でしょう。"}},
    {"行くだろ。", 24, 1, {"行くでしょう。"}},
    {"きれいだろ。", 24, 1, {"きれいでしょう。"}},
    {"雨だろ、たぶん。", 24, 1, {"雨でしょう、たぶん。"}},
    {"雨だろ？", 24, 1, {"雨でしょう？"}},
    {"そうだろ", 24, 1, {"そうでしょう"}},
    {"早く来てくれ。", 24, 1, {"早く来てください。", "早く来て下さい。"}},
    {"手伝ってくれ。", 24, 1, {"手伝ってください。", "手伝って下さい。"}},
    {"書いてくれ。", 24, 1, {"書いてください。", "書いて下さい。"}},
    {"水をくれ。", 24, 1, {"水をください。", "水を下さい。"}},
    {"答えを求めよ。", 24, 1, {"答えを求めなさい。", "答えを求めてください。", "答えを求めて下さい。"}},
    {"早く来い。", 24, 1, {"早く来なさい。", "早く来てください。", "早く来て下さい。"}},
    {"答えを求めろ。", 24, 1, {"答えを求めなさい。", "答えを求めてください。", "答えを求めて下さい。"}},
    {"情報を求め、次に進みます。", 24, 1, {}},
    {"これをくださいね。", 24, 2, {"これをくれ。"}},
    {"これをください。", 24, 2, {"これをくれ。"}},
    {"これをくださいよ。", 24, 2, {"これをくれよ。"}},
    {"お茶を一杯ください。", 24, 2, {"お茶を一杯くれ。"}},
    {"詳細はマニュアルをご覧ください。", 24, 2, {"«ください»"}},
    // Colloquial endings: the drawn-out mark after a final particle, じゃん and ってば go.
    {"本を読んでるよー。", 33, 1, {"本を読んでいるよ。"}},
    {"そうだねー。", 33, 1, {}},
    {"行ってるじゃん。", 33, 1, {"行っている。"}},
    {"見てるってば。", 33, 1, {"見ているって。"}},
    {"わかってるってばー。", 33, 1, {"わかっているって。"}},
    {"行ってるぞー。", 33, 1, {"行っているぞ。"}},
    // Double honorifics: the honorific row of おっしゃる (おっしゃい before ます).
    {"お客様がおっしゃられました。", 8, 1, {"お客様がおっしゃいました。"}},
    {"先生がおっしゃられますように。", 8, 1, {"先生がおっしゃいますように。"}},
    {"先生がおっしゃられたように進めます。", 8, 1, {"先生がおっしゃったように進めます。"}},
    {"社長がいらっしゃられました。", 8, 1, {"社長がいらっしゃいました。"}},
    {"社長が仰られました。", 8, 1, {"社長が仰いました。"}},
    // Numerals: lists of numbers and digits inside notation are no misgrouped number.
    {"冊子にするには 4,1,2,3 と入力します。", 15, 2, {}},
    {"ページを 4、8、12、16 の順に並べる。", 15, 2, {}},
    {"カーネルに ttyS0,9600n8 を渡す。", 15, 2, {}},
    {"速度は 115200,8n1 に設定する。", 15, 2, {}},
    {"番号 1,5,9 を選ぶ。", 15, 2, {}},
    {"1,2345人が来た。", 15, 2, {"12,345人が来た。"}},
    {"入場者は 12,3456 人だった。", 15, 2, {"入場者は 123,456 人だった。"}},
};

class CandidatesThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("candidate-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    std::vector<std::string> repaired(const RepairCase& c) {
        return ferro::testing::repairedSentences(host_, c.text, ferro::testing::oneOption(c.option, c.value));
    }

    ferro::testing::InstalledHost host_;
};

TEST_F(CandidatesThroughTheHost, EveryCandidateGivesACorrectSentence) {
    for (const RepairCase& c : kCases) {
        EXPECT_EQ(repaired(c), c.expected) << c.text << " (option " << c.option << " = " << c.value << ")";
    }
}

}  // namespace
