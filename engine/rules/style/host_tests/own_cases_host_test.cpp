// The rules' own cases, and the sentences that once tempted a narrowing of them, through the real path: the host
// program with its options, or the checking service itself (service-probe) for the rules the host never
// switches on. Each case is a text with the options of one rule; the expected lines are, in the order of the
// findings, every text that accepting one candidate makes, and «text» for a finding that offers none. An empty
// list: no finding at all.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/pipe_run.h"
#include "platform/codec.h"

namespace {

using nlohmann::json;
using Settings = std::vector<std::pair<int, int>>;

struct OwnCase {
    const char* text;
    Settings options;  // host options {id, value}; empty when the case runs through the checking service
    Settings properties;  // properties of the checking service {id, value}
    std::vector<std::string> expected;
};

// Host options: 27 二重否定, 28 回りくどい表現, 29 あいまいな修飾関係, 32 命令的表現, 40 句読点 (1: 。、 either width),
// 44 英字 (the setting 1-8), 45/46 長さ［文］ on and its limit, 60 括弧の前の空白. Service properties: 2065
// 約物チェック（句点）, 2049 字種統一（句読点）.
const OwnCase kCases[] = {
    // Latin letters: each setting with its candidate; the typographic apostrophe is full width, and a
    // half-width setting reports it inside a word of ASCII letters too.
    {"彼はdon’tと言った。", {{44, 1}}, {}, {"彼はdon'tと言った。"}},
    {"彼はdon'tと言った。", {{44, 1}}, {}, {}},
    {"彼はdon'tと言った。", {{44, 4}}, {}, {"彼はｄｏｎ’ｔと言った。"}},
    {"Tokyoへ行く。", {{44, 1}}, {}, {"tokyoへ行く。"}},
    {"tokyoへ行く。", {{44, 3}}, {}, {"Tokyoへ行く。"}},
    {"TOKYOへ行く。", {{44, 3}}, {}, {"Tokyoへ行く。"}},
    {"Tokyoへ行く。", {{44, 3}}, {}, {}},
    {"iPhoneを買う。", {{44, 3}}, {}, {"Iphoneを買う。"}},
    {"ＡＢＣを使う。", {{44, 7}}, {}, {"ABCを使う。"}},
    {"AbCを使う。", {{44, 7}}, {}, {}},
    {"ＡBＣを使う。", {{44, 8}}, {}, {"ＡＢＣを使う。"}},
    {"書名は'abcだ。", {{44, 1}}, {}, {}},
    {"A4の紙。", {{44, 1}}, {}, {"a4の紙。"}},
    {"the administrator’s guide を読む。", {{44, 7}}, {}, {"the administrator's guide を読む。"}},
    // Full stops and commas: a comma between Japanese words in half-width parentheses is the sentence's;
    // the commas of a notation there are the notation's.
    {"参加者(山田さん,佐藤さん)が来た。", {{40, 1}}, {}, {"参加者(山田さん､佐藤さん)が来た。", "参加者(山田さん、佐藤さん)が来た。"}},
    {"参加者（山田さん,佐藤さん）が来た。", {{40, 1}}, {}, {"参加者（山田さん､佐藤さん）が来た。", "参加者（山田さん、佐藤さん）が来た。"}},
    {"日時は(月/日 時:分, 年)で書く。", {{40, 1}}, {}, {}},
    {"座標は(x, y)で書く。", {{40, 1}}, {}, {}},
    {"東京、大阪．", {{40, 1}}, {}, {"東京、大阪。", "東京、大阪｡"}},
    {"東京,大阪。", {{40, 1}}, {}, {"東京､大阪。", "東京、大阪。"}},
    {"東京、大阪｡", {{40, 5}}, {}, {"東京、大阪。"}},
    // Blanks before a closing bracket, also at the end of the line before it; the break stays.
    {"彼は「明日は晴れる \n」と言った。", {{60, 1}}, {}, {"彼は「明日は晴れる\n」と言った。"}},
    {"彼は「明日は晴れる　\n」と言った。", {{60, 1}}, {}, {"彼は「明日は晴れる\n」と言った。"}},
    {"彼は「明日は晴れる\n」と言った。", {{60, 1}}, {}, {}},
    // The indentation of the bracket's line is layout, not a blank before the bracket.
    {"彼は「明日は晴れる\n  」と言った。", {{60, 1}}, {}, {}},
    {"彼は「明日は晴れる \n  」と言った。", {{60, 1}}, {}, {"彼は「明日は晴れる\n  」と言った。"}},
    {"（注 ）を読む。", {{60, 1}}, {}, {"（注）を読む。"}},
    {"（注  ）を読む。", {{60, 1}}, {}, {"（注）を読む。"}},
    {"（注）を読む。", {{60, 1}}, {}, {}},
    // A missing full stop before a closing bracket (the checking service with 2065 = 2): parentheses in a
    // running sentence ask for one when they hold a sentence ending in a final form; a word the dictionary does
    // not know ends a sentence like a known one, unless it ends a name or a title.
    {"設定を変える（詳しくは後の章で説明します）と動く。", {}, {{2065, 2}}, {"設定を変える（詳しくは後の章で説明します。）と動く。"}},
    {"設定を変える（「正規表現」を参照してください）と動く。", {}, {{2065, 2}}, {}},
    {"これは (一度浄化された) ユーザーだ。", {}, {{2065, 2}}, {}},
    {"ファイルを壊す（または深刻な破壊の原因になる恐れがある）場合は止める。", {}, {{2065, 2}}, {}},
    {"日付（常に UTC です）には影響しない。", {}, {{2065, 2}}, {"日付（常に UTC です。）には影響しない。"}},
    {"以上はよく使われます。(「典型的なコマンドシーケンスとシェルリディレクション」参照下さい)。", {}, {{2065, 2}},
     {"以上はよく使われます。(「典型的なコマンドシーケンスとシェルリディレクション」参照下さい。)。"}},
    {"設定を変える（詳しくは後の章で説明する）と動く。", {}, {{2065, 2}}, {"設定を変える（詳しくは後の章で説明する。）と動く。"}},
    {"（詳しくは後の章で説明します）", {}, {{2065, 2}}, {"（詳しくは後の章で説明します。）"}},
    {"彼は「会議に行ったがズンドコベロンチョ」と言った。", {}, {{2065, 2}},
     {"彼は「会議に行ったがズンドコベロンチョ。」と言った。"}},
    {"彼は「明日は雨が降ります」と言った。", {}, {{2065, 2}, {2049, 58}},
     {"彼は「明日は雨が降ります。」と言った。", "彼は「明日は雨が降ります｡」と言った。"}},
    {"彼は「明日は雨が降ります」と言った。", {}, {{2065, 2}}, {"彼は「明日は雨が降ります。」と言った。"}},
    {"彼は「明日は雨が降ります。　」と言った。", {}, {{2065, 2}}, {}},
    {"彼は「あ」と言った。", {}, {{2065, 2}}, {}},
    {"「」と書いた。", {}, {{2065, 2}}, {}},
    {"」と言った。", {}, {{2065, 2}}, {}},
    {"「彼は「行く」と言った」と書いた。", {}, {{2065, 2}}, {"「彼は「行く」と言った。」と書いた。"}},
    {"彼は「明日は雨が降ります」と言った。", {}, {{2065, 1}}, {}},
    {"詳しくは「procfs と sysfs」を見る。", {}, {{2065, 2}}, {}},
    // The length of a sentence: ASCII letters are measured; a command line is notation; a question mark
    // before a blank ends the sentence only when no particle goes on with it.
    {"ab.", {{45, 1}, {46, 1}}, {}, {"«ab.»"}},
    {"OK.", {{45, 1}, {46, 1}}, {}, {"«OK.»"}},
    {"O", {{45, 1}, {46, 1}}, {}, {}},
    {"$ ls -l /usr/share/doc", {{45, 1}, {46, 1}}, {}, {}},
    {"chfn(1), chsh(1), passwd(1)", {{45, 1}, {46, 1}}, {}, {}},
    {"これで設定は本当に正しく反映されるのですか? と何度も聞かれたので、念のためにもう一度最初から設定を確かめ直しました。",
     {{45, 1}, {46, 50}},
     {},
     {"«これで設定は本当に正しく反映されるのですか? と何度も聞かれたので、念のためにもう一度最初から設定を確かめ直しました。»"}},
    {"これで設定は本当に正しく反映されるのですか? はい、再起動すれば新しい設定が確かに反映されます。",
     {{45, 1}, {46, 30}},
     {},
     {}},
    // Hard-wrapped lines: a line that begins with 第 3 章 in the middle of a sentence goes on with it; a line
    // that ends in a comma joins a plain line of like width.
    {"この設定の手順は、インストール作業全体のうちの後半にあたる\n第 3 章 以降で説明する内容とすべてのシステムに共通するもの\nではありませんので、作業の前に必ず確認してください。",
     {{45, 1}, {46, 60}},
     {},
     {"«この設定の手順は、インストール作業全体のうちの後半にあたる\n第 3 章 以降で説明する内容とすべてのシステムに共通するもの\n"
      "ではありませんので、作業の前に必ず確認してください。»"}},
    {"この設定の手順は、インストール作業全体のうちの後半にあたるので、\n第 3 章 でも説明するとおりすべてのシステムで同じ手順になります。",
     {{45, 1}, {46, 60}},
     {},
     {"«この設定の手順は、インストール作業全体のうちの後半にあたるので、\n第 3 章 でも説明するとおりすべてのシステムで同じ手順になります。»"}},
    {"この設定の手順はインストール作業全体のうちの後半にあたり、\nすべてのシステムに共通する手順として次の節で説明します。",
     {{45, 1}, {46, 50}},
     {},
     {"«この設定の手順はインストール作業全体のうちの後半にあたり、\nすべてのシステムに共通する手順として次の節で説明します。»"}},
    // Roundabout: ということになる after a noun is となる, after a verb, an adjective or a past form ことになる;
    // after the copula だ neither reads.
    {"明日から私が担当するということになります。", {{28, 1}}, {}, {"明日から私が担当することになります。"}},
    {"彼が来るということになった。", {{28, 1}}, {}, {"彼が来ることになった。"}},
    {"本を読んだということになる。", {{28, 1}}, {}, {"本を読んだことになる。"}},
    {"費用が高いということになる。", {{28, 1}}, {}, {"費用が高いことになる。"}},
    {"これは違反ということになる。", {{28, 1}}, {}, {"これは違反となる。"}},
    {"それは違反だということになる。", {{28, 1}}, {}, {"«ということになる»"}},
    // Commands: a statement ending in こと and a relative clause order no one; a te-form prohibition of any
    // verb and a five-step サ行 verb before こと are orders.
    {"大切なのは毎日練習すること。", {{32, 1}}, {}, {}},
    {"ここで言う変更とは設定ファイルを更新すること。", {{32, 1}}, {}, {}},
    {"毎日練習すること。", {{32, 1}}, {}, {"毎日練習してください。"}},
    {"押してはいけないボタンがある。", {{32, 1}}, {}, {}},
    {"設定を確認するべきであることに注意してください。", {{32, 1}}, {}, {}},
    {"子供に教えてはいけません。", {{32, 1}}, {}, {"子供に教えないでください。"}},
    {"ここに名前を書いてはいけない。", {{32, 1}}, {}, {"ここに名前を書かないでください。"}},
    {"その本を読んではいけません。", {{32, 1}}, {}, {"その本を読まないでください。"}},
    {"必ず確認しなくてはいけません。", {{32, 1}}, {}, {}},
    {"データに重複があってはいけません。", {{32, 1}}, {}, {}},
    {"これらのオプションは引き数をとってはならない。", {{32, 1}}, {}, {}},
    {"グループはコンマで区切り、間に空白を入れてはならない。", {{32, 1}}, {},
     {"グループはコンマで区切り、間に空白を入れないでください。"}},
    {"NIS のグループにユーザを加えてはならない。", {{32, 1}}, {}, {"NIS のグループにユーザを加えないでください。"}},
    {"プログラムは、システムに懸念を招いてはいけません。", {{32, 1}}, {}, {}},
    {"時間スタイル値を設定するべきです (ls(1) を参照下さい)。", {{32, 1}}, {},
     {"時間スタイル値を設定することをお勧めします (ls(1) を参照下さい)。"}},
    {"借りた本は必ず返すこと。", {{32, 1}}, {}, {"借りた本は必ず返してください。"}},
    {"借りた本はなくさないこと。", {{32, 1}}, {}, {"借りた本はなくさないでください。"}},
    // Double negation: one negation and 否定 in the next phrase; ないでもない.
    {"彼は関与していないと否定した。", {{27, 1}}, {}, {"«関与していないと否定した»"}},
    {"その気持ちはわからないでもない。", {{27, 1}}, {}, {"«わからないでもない»"}},
    {"明日までに出さないといけない。", {{27, 1}}, {}, {}},
    {"行かないとならない。", {{27, 1}}, {}, {}},
    // Modifier chains: one that opens with a set phrase of its own (を始めとする) is a chain too.
    {"東京を始めとする大きな都市が栄えた。", {{29, 1}}, {}, {"«東京を始めとする大きな都市が»"}},
    {"大きな黒い犬が走った。", {{29, 1}}, {}, {"«大きな黒い犬が»"}},
};

class OwnCasesThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("own-cases-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    // The findings as {start, end, candidates} in UTF-16 units of the whole text (end exclusive).
    json hostFindings(const OwnCase& c, const std::u16string& text) {
        json options = json::array();
        for (const auto& [id, value] : c.options) options.push_back({{"id", id}, {"value", value}});
        const json answer = host_.ask({{"text", c.text}, {"options", options}});
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        // Line starts in the text, for the host's line and column.
        std::vector<std::size_t> lines{0};
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'\n') lines.push_back(i + 1);
        }
        json out = json::array();
        for (const auto& f : answer["findings"]) {
            const std::size_t start = lines.at(f["startLine"].get<std::size_t>()) + f["startPos"].get<std::size_t>();
            const std::size_t end = lines.at(f["endLine"].get<std::size_t>()) + f["endPos"].get<std::size_t>() + 1;
            out.push_back({start, end, f["candidates"]});
        }
        return out;
    }

    json serviceFindings(const OwnCase& c) {
        json request = {{"text", c.text}, {"properties", json::array()}};
        for (const auto& [id, value] : c.properties) request["properties"].push_back({id, value});
        ferro::testing::PipeRunOptions options;
        options.environment = host_.environment();
        options.args = {(host_.root() / "lib").string()};
        const auto result = ferro::testing::runWithPipes(FERROLINT_SERVICE_PROBE, request.dump(), options);
        EXPECT_EQ(result.exitCode, 0) << c.text;
        const json found = json::parse(result.output, nullptr, false);
        json out = json::array();
        if (!found.is_array()) {
            ADD_FAILURE() << "no answer from the checking service: " << result.output;
            return out;
        }
        for (const auto& f : found) {
            const std::size_t start = f["start"].get<std::size_t>();
            out.push_back({start, start + f["length"].get<std::size_t>(), f["candidates"]});
        }
        return out;
    }

    // Every text the findings' candidates make, in order; «text» for a finding without one.
    std::vector<std::string> repaired(const OwnCase& c) {
        const std::u16string text = ferro::platform::fromUtf8(c.text);
        const json found = c.options.empty() ? serviceFindings(c) : hostFindings(c, text);
        std::vector<std::string> out;
        for (const auto& f : found) {
            const std::size_t start = f[0].get<std::size_t>();
            const std::size_t end = f[1].get<std::size_t>();
            if (start >= end || end > text.size()) {
                ADD_FAILURE() << "finding outside the text: " << f.dump() << " in " << c.text;
                continue;
            }
            if (f[2].empty()) out.push_back("«" + ferro::platform::toUtf8(text.substr(start, end - start)) + "»");
            for (const auto& candidate : f[2]) {
                const std::u16string word = ferro::platform::fromUtf8(candidate.get<std::string>());
                out.push_back(ferro::platform::toUtf8(text.substr(0, start) + word + text.substr(end)));
            }
        }
        return out;
    }

    ferro::testing::InstalledHost host_;
};

TEST_F(OwnCasesThroughTheHost, EveryCaseAndEveryCandidateInItsText) {
    for (const OwnCase& c : kCases) EXPECT_EQ(repaired(c), c.expected) << c.text;
}

}  // namespace
