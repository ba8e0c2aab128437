// The candidate guard: how it reads a mended sentence, the sentences documentation readers reported as plainly
// wrong (each through the host, every candidate put back, read by the analyser and checked again), and the
// guard over its fixed corpus against the accepted exceptions.
#include "tools/candidate-guard/guard.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/pipe_run.h"
#include "host/tests/private_home.h"
#include "outside/morvane/text_util.h"
#include "tools/ferrolint-analyze/analyze.h"
#include "tools/ferrolint-corpus/corpus.h"

namespace {

using ferro::guard::Morph;
using nlohmann::json;

TEST(Reading, UnknownWordsAndBrokenConjugations) {
    // 選び + て: the plain continuative of a five-step verb before て (its te-form is 選んで).
    const std::vector<Morph> broken = {{u"選", 707}, {u"び", 812}, {u"て", 591}, {u"い", 215}, {u"る", 251}};
    const std::vector<Morph> whole = {{u"選", 707}, {u"ん", 833}, {u"で", 595}, {u"い", 215}, {u"る", 251}};
    // 話し + て: the サ row keeps its continuative; 目立 without an ending is broken.
    const std::vector<Morph> sa = {{u"話", 701}, {u"し", 793}, {u"て", 591}};
    const std::vector<Morph> bare = {{u"目立", 703}, {u"たづな", 1}};
    const std::vector<Morph> unknown = {{u"ほげ", 680}, {u"。", 668}};
    EXPECT_EQ(ferro::guard::readMorphs(broken).broken.size(), 1u);
    EXPECT_TRUE(ferro::guard::readMorphs(whole).broken.empty());
    EXPECT_TRUE(ferro::guard::readMorphs(sa).broken.empty());
    EXPECT_EQ(ferro::guard::readMorphs(bare).broken.count(u"目立+たづな"), 1u);
    const auto faults = ferro::guard::newFaults(ferro::guard::readMorphs(whole), ferro::guard::readMorphs(unknown));
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0], "unknown word ほげ");
    // An unknown word whose text the sentence held, cut another way, is none either.
    EXPECT_TRUE(
        ferro::guard::newFaults(ferro::guard::readMorphs(whole), ferro::guard::readMorphs(unknown), u"ほげ。").empty());
    // お, a continuative and する: the humble form.
    const std::vector<Morph> humble = {{u"お", 96}, {u"勧め", 149}, {u"し", 169}, {u"ます", 392}};
    EXPECT_TRUE(ferro::guard::readMorphs(humble).broken.empty());
    // The stem い of いる before のみ, and いる twice: 終わりでいのみ, 突き出ていている; 見ていて is whole.
    const std::vector<Morph> iNomi = {{u"で", 595}, {u"い", 215}, {u"のみ", 519}};
    const std::vector<Morph> twice = {{u"て", 591}, {u"い", 215}, {u"て", 591}, {u"い", 215}, {u"る", 251}};
    const std::vector<Morph> once = {{u"見", 147}, {u"て", 591}, {u"い", 215}, {u"て", 591}};
    EXPECT_EQ(ferro::guard::readMorphs(iNomi).broken.size(), 1u);
    EXPECT_EQ(ferro::guard::readMorphs(twice).broken.size(), 1u);
    EXPECT_TRUE(ferro::guard::readMorphs(once).broken.empty());
    // What the sentence held already is no new fault.
    EXPECT_TRUE(ferro::guard::newFaults(ferro::guard::readMorphs(broken), ferro::guard::readMorphs(broken)).empty());
}

TEST(Reading, TheSentenceAroundAFinding) {
    const std::u16string line = u"前の文です。ここを直す。 次の文. Next one.";
    std::size_t offset = 0;
    EXPECT_EQ(ferro::guard::sentenceAround(line, 8, 10, offset), u"ここを直す。");
    EXPECT_EQ(offset, 2u);
    EXPECT_EQ(ferro::guard::sentenceAround(line, 14, 15, offset), u"次の文.");
    EXPECT_EQ(offset, 1u);
    EXPECT_EQ(ferro::guard::sentenceAround(u"終わりのない文", 0, 2, offset), u"終わりのない文");
}

TEST(Accepted, LinesReadBackAndErrors) {
    ferro::guard::Suspect s;
    s.rule = "くだけた表現";
    s.flagged = "選びとる";
    s.candidate = "選びている";
    s.mended = "選びているには";
    s.why = {"broken conjugation び+て"};
    std::map<ferro::guard::SuspectKey, std::string> accepted;
    std::string error;
    const std::string header = "rule\tflagged\tcandidate\tmended\twhy\treason\n";
    ASSERT_TRUE(ferro::guard::parseAccepted(
        "# read\n" + header + ferro::guard::acceptedLine(s, "left on purpose") + "\n", accepted, error))
        << error;
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted.begin()->first, ferro::guard::keyOf(s));
    EXPECT_FALSE(ferro::guard::parseAccepted(header + "a\tb\n", accepted, error));
    EXPECT_FALSE(ferro::guard::parseAccepted(header + "a\tb\tc\td\te\t\n", accepted, error));  // no reason
    EXPECT_FALSE(ferro::guard::parseAccepted("rule\tflagged\n", accepted, error));
}

// Sentences of edited documentation that drew a plainly wrong finding (a candidate that damages the text, or a
// reading of words that are right): with the preset they were read with, the rule and what accepting each
// candidate gives. An empty list: the rule reports nothing in the sentence.
struct ReportedCase {
    const char* text;
    int preset;
    const char* rule;
    std::vector<std::string> mended;
};

const ReportedCase kReported[] = {
    // Candidates that damaged the text.
    {"セグメントを選びとるには、ツールを使います。", 2, "くだけた表現", {}},
    {"小節の終わりでのみ発生する。", 2, "くだけた表現", {}},
    {"部品が目立たずなめらかに動く。", 2, "仮名遣い", {}},
    {"0.00 度 (右-東から) から 360.00 度 (同) まで", 2, "法人等略語", {}},
    {"長く突き出てている場合は切り取ります。", 2, "くだけた表現", {}},
    {"長く突き出てている場合は切り取ります。", 2, "誤字脱字", {"長く突き出ている場合は切り取ります。"}},
    {"画像ウィンドウいっぱいに広がって表示されます。", 2, "ビジネス文注意", {}},
    {"余った範囲いっぱいまで広げます。", 2, "ビジネス文注意", {}},
    // The same words where the rules are right, mended right.
    {"見てる人が多い。", 1, "くだけた表現", {"見ている人が多い。"}},
    {"本を読んでる。", 1, "くだけた表現", {"本を読んでいる。"}},
    {"あの人はまだ話しとる。", 1, "くだけた表現", {"あの人はまだ話している。"}},
    {"ケーキをいっぱい食べました。", 2, "ビジネス文注意", {"ケーキを多く食べました。", "ケーキをたくさん食べました。"}},
    {"（株）山田商店に発注した。", 2, "法人等略語", {"株式会社山田商店に発注した。"}},
    {"近ずいてきた。", 0, "仮名遣い", {"近づいてきた。"}},
    // Phrases misread as missing or wrong particles.
    {"進捗メッセージ、警告、エラーそれに追加の実行情報を出力します。", 0, "助詞抜け", {}},
    {"うんざりさせられたユーザーが大勢いました。", 0, "助詞抜け", {}},
    {"変更になりますことをご承知おきください。", 0, "助詞抜け", {}},
    {"お忙しいところ恐縮ですが、ご確認ください。", 0, "助詞抜け", {}},
    {"メニュー項目のありかです。", 0, "助詞誤り", {}},
    {"重い身体障がいを持つ人も使えます。", 0, "助詞抜け", {}},
    {"コーヒー飲みます。", 0, "助詞抜け", {"«コーヒー飲みます»"}},
    // Homophones: the right word.
    {"Shift キーとの組み合わせなら 25 ピクセルごとの移動になります。", 2, "同音語誤り", {}},
    {"期待どおりの成果を挙げてくれます。", 2, "同音語誤り", {}},
    {"実行速度が早い。", 2, "同音語誤り", {"実行速度が速い。"}},
    // です・ます: plain forms inside a sentence.
    {"その記号は音部記号よりも少し小さい – と同じであるということに注意してください。", 2, "文体の統一", {}},
    {"(レイヤーは変化なし)", 2, "文体の統一", {}},
    {"ファイルを開く。", 2, "文体の統一", {"ファイルを開きます。"}},
    // A spaced ellipsis.
    {"あと少し. . .", 0, "字種［句読点］", {}},
    {"あと少し...", 0, "字種［句読点］", {}},
    {"今日は晴れ.", 0, "字種［句読点］", {"今日は晴れ。"}},
};

class ReportedSentences : public ::testing::Test {
protected:
    static void SetUpTestSuite() { chain_ = new ferro::tools::EngineChain; }
    static void TearDownTestSuite() {
        delete chain_;
        chain_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(host_.install("guard-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    json findings(const std::string& text, int preset) {
        const json answer = host_.ask({{"text", text}, {"presetID", preset}});
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        return answer["findings"];
    }

    static ferro::tools::EngineChain* chain_;
    ferro::testing::InstalledHost host_;
};

ferro::tools::EngineChain* ReportedSentences::chain_ = nullptr;

TEST_F(ReportedSentences, NoFindingOrAMendThatReadsRight) {
    for (const ReportedCase& c : kReported) {
        const std::u16string line = morvane::utf8ToUtf16(c.text);
        std::vector<std::string> got;
        for (const json& finding : findings(c.text, c.preset)) {
            if (finding["reason"] != c.rule) continue;  // the answer names the rule in "reason"
            const std::size_t start = finding["startPos"].get<std::size_t>();
            const std::size_t end = finding["endPos"].get<std::size_t>() + 1;
            ASSERT_LT(start, end) << c.text;
            ASSERT_LE(end, line.size()) << c.text;
            if (finding["candidates"].empty()) {
                got.push_back("«" + morvane::utf16ToUtf8(line.substr(start, end - start)) + "»");
                continue;
            }
            for (const json& candidate : finding["candidates"]) {
                const std::u16string mended =
                    line.substr(0, start) + morvane::utf8ToUtf16(candidate.get<std::string>()) + line.substr(end);
                got.push_back(morvane::utf16ToUtf8(mended));
                // Read by the analyser: nothing broken that the sentence did not break.
                EXPECT_TRUE(ferro::guard::judgeMending(*chain_, line, mended).empty())
                    << c.text << " → " << morvane::utf16ToUtf8(mended);
                // Checked again: the same rule says nothing of the mended sentence.
                for (const json& again : findings(morvane::utf16ToUtf8(mended), c.preset)) {
                    EXPECT_NE(again["reason"], c.rule) << c.text << " → " << morvane::utf16ToUtf8(mended);
                }
            }
        }
        EXPECT_EQ(got, c.mended) << c.text << " (preset " << c.preset << ", " << c.rule << ")";
    }
}

// Mendings rules have offered that damage the sentence, beside right mendings of the same words
// (tests/mendings.tsv): the guard's own judgement from the analyser's readings lists each damaging one and lets
// each right one pass.
TEST(Mendings, DamagingOnesListedRightOnesPass) {
    std::string tsv, error;
    ASSERT_TRUE(ferro::corpus::readFile(std::string(FERROLINT_GUARD_DIR) + "/mendings.tsv", tsv));
    std::vector<std::pair<int, std::string>> rows;
    ASSERT_TRUE(ferro::corpus::tsvRows(tsv, "sentence\tmended\texpected\tnote", rows, error)) << error;
    ASSERT_FALSE(rows.empty());
    ferro::tools::EngineChain chain;
    for (const auto& [line, text] : rows) {
        const std::vector<std::string> cells = ferro::corpus::splitTabs(text);
        ASSERT_GE(cells.size(), 3u) << "line " << line;
        ASSERT_TRUE(cells[2] == "suspect" || cells[2] == "sound") << "line " << line;
        const std::vector<std::string> why =
            ferro::guard::judgeMending(chain, morvane::utf8ToUtf16(cells[0]), morvane::utf8ToUtf16(cells[1]));
        std::string said;
        for (const std::string& w : why) said += "[" + w + "] ";
        if (cells[2] == "suspect") {
            EXPECT_FALSE(why.empty()) << "line " << line << ": not listed: " << cells[0] << " → " << cells[1];
        } else {
            EXPECT_TRUE(why.empty()) << "line " << line << ": listed: " << cells[0] << " → " << cells[1] << " " << said;
        }
    }
}

// The guard over its fixed corpus (excerpts of installed documentation, and sentences of the kinds whose
// candidates once damaged them with natural ones of our own beside them, tests/texts): every suspect it lists
// must be one of the accepted exceptions, read and judged (tests/accepted.tsv, whose count docs/QUALITY.md
// gives).
TEST(FixedCorpus, EverySuspectIsAnAcceptedException) {
    ferro::testing::PrivateHome home;
    ASSERT_TRUE(home.create("guard-corpus", FERROLINT_REGISTER, FERROLINT_ORVIKA, FERROLINT_VANTREL));
    const std::string dir = FERROLINT_GUARD_DIR;
    const auto run =
        home.run(FERROLINT_CANDIDATES,
                 {"--excerpts", dir + "/excerpts.tsv", "--folder", dir + "/texts", "--accepted", dir + "/accepted.tsv"},
                 "", 600000);
    // The same judgement from the command line on the file of mendings: each pair as expected.
    const auto pairs = home.run(FERROLINT_CANDIDATES, {"--mendings", dir + "/mendings.tsv"}, "", 600000);
    home.remove();
    std::cout << run.output << pairs.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(pairs.exitCode, 0) << pairs.output;
}

}  // namespace
