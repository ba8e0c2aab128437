// Correct text left alone and candidates that keep the sentence whole, through the host program and the real
// analyser: roundabout を行う, missing and wrong particles, homophones and bracketed legal forms. Each case is one
// sentence with one host option; the expected lines are, in the host's order, every sentence that accepting one
// candidate makes, and «text» for a finding that offers none. An empty list: no finding at all.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/repaired_sentences.h"
#include "platform/codec.h"

namespace {

using nlohmann::json;

struct Case {
    const char* text;
    int option;  // the host's option number; its value is `value`
    int value;
    std::vector<std::string> expected;
};

// Host options: 0 誤字脱字 (with 助詞抜け and 助詞誤り), 9 同音語誤り (2: 多め), 22 法人等略語 (1: 名称),
// 28 回りくどい表現.
const Case kCases[] = {
    // を行う: する where nothing modifies the noun (at the start, after a case particle, a topic or a te-form,
    // the noun alone or in a compound of nouns); をする after a modifier or in a list.
    {"ループ処理を行う。", 28, 1, {"ループ処理する。"}},
    {"検討を行って決める。", 28, 1, {"検討して決める。"}},
    {"管理者が確認を行います。", 28, 1, {"管理者が確認します。"}},
    {"ファイルに対して圧縮を行った。", 28, 1, {"ファイルに対して圧縮した。"}},
    {"毎日バックアップを行いました。", 28, 1, {"毎日バックアップしました。"}},
    {"ここでは調査を実施します。", 28, 1, {"ここでは調査します。"}},
    {"2 つの表式間の論理積演算を行います。", 28, 1, {"2 つの表式間の論理積演算をします。"}},
    {"棒グラフに関する設定を行います。", 28, 1, {"棒グラフに関する設定をします。"}},
    {"複雑なデータ分析を行う。", 28, 1, {"複雑なデータ分析をする。"}},
    {"マクロの新規作成や名称変更を行う場合は注意する。", 28, 1, {"マクロの新規作成や名称変更をする場合は注意する。"}},
    {"項目の追加、変更、または削除を行います。", 28, 1, {"項目の追加、変更、または削除をします。"}},
    {"URL の自動識別を行わないために設定を変える。", 28, 1, {"URL の自動識別をしないために設定を変える。"}},
    {"グローバルな設定を行います。", 28, 1, {"グローバルな設定をします。"}},
    {"その変更を行い、保存する。", 28, 1, {"その変更をし、保存する。"}},
    {"新しい調査を実施した。", 28, 1, {"新しい調査をした。"}},
    {"行事を行う。", 28, 1, {}},
    // Missing particles: a bare noun before a predicate or a noun; complete phrases are left alone.
    {"学校行きます。", 0, 1, {"«学校行きます»"}},
    {"昨日どこかで眼鏡なくした。", 0, 1, {"«眼鏡なく»"}},
    {"時間あれば行く。", 0, 1, {}},
    {"学校に行きます。", 0, 1, {}},
    {"既存の音楽を譜刻する。", 0, 1, {}},
    {"楽譜を譜刻します。", 0, 1, {}},
    {"二言つけくわえさせてください。", 0, 1, {}},
    {"一言添える。", 0, 1, {}},
    {"字下げ、行間、余白を設定します。", 0, 1, {}},
    {"作ってくれた人みんなの仕事です。", 0, 1, {}},
    {"学生全員が集まった。", 0, 1, {}},
    {"回数ぶん繰り返されます。", 0, 1, {}},
    {"人数分用意する。", 0, 1, {}},
    {"能く使う言葉です。", 0, 1, {}},
    // Wrong particles: the parallel と without its first と, の before a predicate; a verb's noun before the
    // copula is no predicate.
    {"ミカンとを買った。", 0, 1, {"ミカンを買った。"}},
    {"本の読む。", 0, 1, {"«本の読む»"}},
    {"同じ処理のできあがりです。", 0, 1, {}},
    {"同じ処理の出来上がりです。", 0, 1, {}},
    {"作業の終わりだ。", 0, 1, {}},
    {"リンゴとミカンを買った。", 0, 1, {}},
    // Homophones: a word that fits its neighbours is left alone; one that does not gets the one that does.
    {"彼は意思が強い。", 9, 2, {"彼は意志が強い。"}},
    {"会議で意義を唱えた。", 9, 2, {"会議で異議を唱えた。"}},
    {"社長の意思は堅い。", 9, 2, {"社長の意志は堅い。"}},
    {"社長の意志は堅い。", 9, 2, {}},
    {"輝度に対する視覚が一部失われており、見えにくい。", 9, 2, {}},
    {"彼は視覚を失った。", 9, 2, {}},
    {"彼は資格を失った。", 9, 2, {}},
    {"映画を見に行った。", 9, 2, {}},
    {"映画を観に行った。", 9, 2, {}},
    // Bracketed legal forms beside the name of a firm, also after a blank; the forms' ideographs alone; the
    // same brackets beside a common noun are a size, a label or "ditto".
    {"（株）山田商店に部品を発注した。", 22, 1, {"株式会社山田商店に部品を発注した。"}},
    {"ソニー(株)の製品だ。", 22, 1, {"ソニー株式会社の製品だ。"}},
    {"山田商事(株)の社員だ。", 22, 1, {"山田商事株式会社の社員だ。"}},
    {"山田商事 (株) の社員だ。", 22, 1, {"山田商事 株式会社 の社員だ。"}},
    {"㈱山田商店に勤める。", 22, 1, {"株式会社山田商店に勤める。"}},
    {"（財）日本文化協会が主催する。", 22, 1, {"一般財団法人日本文化協会が主催する。", "公益財団法人日本文化協会が主催する。"}},
    {"Tシャツ(大)を買った。", 22, 1, {}},
    {"猫(名)の欄に書く。", 22, 1, {}},
    {"前年(同)と記す。", 22, 1, {}},
    {"サイズは (大) と (中) がある。", 22, 1, {}},
};

class SoundTextThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("sound-text-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    std::vector<std::string> repaired(const Case& c) {
        return ferro::testing::repairedSentences(host_, c.text, ferro::testing::oneOption(c.option, c.value));
    }

    ferro::testing::InstalledHost host_;
};

TEST_F(SoundTextThroughTheHost, CorrectTextIsLeftAloneAndEveryCandidateReads) {
    for (const Case& c : kCases) {
        EXPECT_EQ(repaired(c), c.expected) << c.text << " (option " << c.option << " = " << c.value << ")";
    }
}

}  // namespace
