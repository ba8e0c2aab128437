// The corpus tool: case files, scoring, the text helpers, and the project's own case files and replacement
// data measured through the real host.
#include "tools/ferrolint-corpus/corpus.h"
#include "host/tests/pipe_run.h"
#include "host/tests/private_home.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>

namespace {

namespace fs = std::filesystem;
using ferro::corpus::Case;
using ferro::corpus::CaseReport;
using ferro::corpus::Finding;

TEST(CaseFiles, RowsHeaderAndErrors) {
    std::vector<Case> cases;
    std::string error;
    ASSERT_TRUE(
        ferro::corpus::parseCases("# comment\ntext\texpected\tcandidate\tnote\n見れる。\tら抜き表現\t見られる\tら\n"
                                  "\n見られる。\t-\n行ける。\t-\t-\tpotential\r\n",
                                  cases, error))
        << error;
    ASSERT_EQ(cases.size(), 3u);
    EXPECT_EQ(cases[0].expected, "ら抜き表現");
    EXPECT_EQ(cases[0].candidate, "見られる");
    EXPECT_EQ(cases[0].line, 3);
    EXPECT_EQ(cases[1].expected, "");
    EXPECT_EQ(cases[2].note, "potential");

    for (const char* bad :
         {"", "text\texpected\n見る\t-\n", "text\texpected\tcandidate\tnote\n見る\n",
          "text\texpected\tcandidate\tnote\n\t-\n", "text\texpected\tcandidate\tnote\na\tb\tc\td\te\n"}) {
        cases.clear();
        EXPECT_FALSE(ferro::corpus::parseCases(bad, cases, error)) << bad;
    }
}

TEST(CaseFiles, RecallFalseAlarmsAndCandidates) {
    std::vector<Case> cases(5);
    cases[0] = {"見れる。", "ら抜き表現", "見られる", "", 2};
    cases[1] = {"来れる。", "ら抜き表現", "", "", 3};
    cases[2] = {"休まさせて。", "さ入れ表現", "休ませて", "", 4};
    cases[3] = {"流れる。", "", "", "", 5};
    cases[4] = {"晴れる。", "", "", "", 6};
    std::vector<Finding> findings = {
        {0, 0, 2, "ら抜き表現", {"見られる。"}},  // found, the candidate inside the offered text
        {2, 0, 4, "さ入れ表現", {"休まさせて"}},  // found, wrong candidate
        {2, 0, 4, "文体の統一", {"x"}},           // a rule the file does not measure: left out
        {3, 0, 2, "ら抜き表現", {"流られる"}},    // a false alarm
        {4, 0, 2, "文体の統一", {"晴れます"}},    // not measured: no false alarm
    };
    CaseReport report;
    ferro::corpus::scoreCases(cases, findings, "f.tsv", report);
    EXPECT_EQ(report.errorCases, 3u);
    EXPECT_EQ(report.found, 2u);
    EXPECT_EQ(report.correctCases, 2u);
    EXPECT_EQ(report.flagged, 1u);
    EXPECT_EQ(report.perRule["ら抜き表現"].found, 1u);
    EXPECT_EQ(report.perRule["ら抜き表現"].rightCandidate, 1u);
    EXPECT_EQ(report.perRule["ら抜き表現"].falseAlarms, 1u);
    EXPECT_EQ(report.perRule["さ入れ表現"].rightCandidate, 0u);
    ASSERT_EQ(report.misses.size(), 3u);
    EXPECT_EQ(report.misses[0], "f.tsv:3: missed ら抜き表現: 来れる。");
    const std::string text = ferro::corpus::formatCaseReport("f.tsv", report);
    EXPECT_NE(text.find("recall 2/3 (66.7 %), false alarms 1/2 (50.0 %)"), std::string::npos) << text;
}

TEST(Texts, TableRowsAreLeftOut) {
    EXPECT_EQ(ferro::corpus::dropTableRows("前文。\n  +--+--+\n  |表|す|\n\xC2\xA0|行|\n  + 項目\n後文。"),
              "前文。\n\n\n\n  + 項目\n後文。");
}

TEST(Texts, CharactersAndWrappedLines) {
    EXPECT_EQ(ferro::corpus::countCharacters("今日は 晴れ。\n\tab\xE3\x80\x80𠮟\r\n"), 9u);
    EXPECT_EQ(
        ferro::corpus::joinWrappedLines("本書は、読者が理解\n    するのに役立つ。\nIt is\nwrapped.\n\n  * 項目\n  * "
                                        "次の\n    項目\n1. 見出し\n  +--+\n  |表|\n一行\n\xC2\xA0\xC2\xA0 続き\n"),
        "本書は、読者が理解するのに役立つ。 It is wrapped.\n\n  * 項目\n  * 次の項目\n1. 見出し\n  +--+\n  "
        "|表|\n一行続き\n");
}

// The host with the engine registered in a private settings store.
class ThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.create("corpus-test", FERROLINT_REGISTER, FERROLINT_ORVIKA, FERROLINT_VANTREL));
        root_ = home_.root();
    }
    void TearDown() override { home_.remove(); }

    // The judged corpus checks its prose with seven presets.
    ferro::testing::PipeRunResult corpus(std::vector<std::string> args) {
        return home_.run(FERROLINT_CORPUS, std::move(args));
    }

    ferro::testing::PrivateHome home_;
    fs::path root_;
};

// The grammar rules as the case files are measured (docs/QUALITY.md).
const char* const kGrammarOptions =
    R"([{"id":0,"value":1},{"id":2,"value":1},{"id":5,"value":1},{"id":7,"value":1},{"id":8,"value":1}])";

TEST_F(ThroughTheHost, TheProjectsCaseFilesMeetTheirTargets) {
    const std::string cases = FERROLINT_CASES_DIR;
    auto run = corpus({"--options", kGrammarOptions, "--cases", cases + "/grammar-errors.tsv", "--cases",
                       cases + "/lookalikes.tsv", "--min-recall", "97", "--max-false-alarms", "1", "--misses"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// The homophone sets: at least 90 % of the errors found at 多め, at most 1 % of the correct twins flagged.
TEST_F(ThroughTheHost, HomophoneCasesMeetTheirTargets) {
    const std::string cases = FERROLINT_CASES_DIR;
    for (const char* mode : {R"([{"id":9,"value":2}])", R"([{"id":9,"value":1}])"}) {
        auto run = corpus({"--options", mode, "--cases", cases + "/homophone-sets.tsv", "--min-recall", "90",
                           "--max-false-alarms", "1", "--misses"});
        EXPECT_EQ(run.exitCode, 0) << mode << "\n" << run.output;
    }
    // The commonly confused sets, written before their examples: at least 90 % found, at most 2 % of the
    // correct look-alikes flagged, with a preset of each level (0 少なめ, 2 多め).
    for (const char* preset : {"0", "2"}) {
        auto run = corpus({"--preset", preset, "--cases", cases + "/homophones-common.tsv", "--min-recall", "90",
                           "--max-false-alarms", "2", "--misses"});
        EXPECT_EQ(run.exitCode, 0) << "preset " << preset << "\n" << run.output;
    }
    // Held-out sentences of the common sets, written before the sets' examples and never tuned on: at most 2 %
    // of the look-alikes flagged; found, at least the 68 % they reach with clauses paired one or two apart
    // (docs/QUALITY.md, "Homophones: several hundred sets, measured on held-out sentences" and "The rules' own
    // cases kept through their narrowings").
    for (const char* preset : {"0", "2"}) {
        auto run = corpus({"--preset", preset, "--cases", cases + "/homophones-heldout.tsv", "--min-recall", "68",
                           "--max-false-alarms", "2", "--misses"});
        EXPECT_EQ(run.exitCode, 0) << "preset " << preset << "\n" << run.output;
    }
}

// Kana usage (ず/づ, じ/ぢ in words with kanji and their forms, づつ) and English spelling inside Japanese
// sentences, with the preset that switches both on: at least 90 % found, at most 2 % of the kana look-alikes
// flagged. The spelling check skips only capitalised words: a command in small letters that reads as two words
// (ifconfig, useradd) is flagged, 2 of the 64 look-alikes, so its bar is 5 %.
TEST_F(ThroughTheHost, KanaUsageAndEnglishSpellingCasesMeetTheirTargets) {
    const std::string cases = FERROLINT_CASES_DIR;
    for (const auto& [file, bar] : {std::pair{"/kana-usage.tsv", "2"}, std::pair{"/english-spelling.tsv", "5"}}) {
        auto run = corpus({"--preset", "1", "--cases", cases + file, "--min-recall", "90", "--max-false-alarms", bar,
                           "--misses"});
        EXPECT_EQ(run.exitCode, 0) << file << "\n" << run.output;
    }
}

// Idioms and agreement of expressions on their case file: at least 97 % found, at most 1 % false alarms.
TEST_F(ThroughTheHost, IdiomAndAgreementCasesMeetTheirTargets) {
    const std::string cases = FERROLINT_CASES_DIR;
    auto run = corpus({"--options", R"([{"id":3,"value":1},{"id":4,"value":1}])", "--cases",
                       cases + "/idioms-agreement.tsv", "--min-recall", "97", "--max-false-alarms", "1", "--misses"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Dropped particles and their look-alikes, with the preset of everyday writing (every preset switches the rule
// on): at least 90 % found, at most 2 % of the correct sentences flagged.
TEST_F(ThroughTheHost, MissingParticleCasesMeetTheirTargets) {
    const std::string cases = FERROLINT_CASES_DIR;
    auto run = corpus({"--preset", "0", "--cases", cases + "/missing-particles.tsv", "--min-recall", "90",
                       "--max-false-alarms", "2", "--misses"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Changed names with the preset of everyday writing (every preset switches the check on) and agreement of
// expressions with its option (no preset switches it on), each family on its own file: at least 90 % found, at
// most 2 % of the correct look-alikes flagged.
TEST_F(ThroughTheHost, ChangedNameAndAgreementCasesMeetTheirTargets) {
    const std::string cases = FERROLINT_CASES_DIR;
    auto names = corpus({"--preset", "0", "--cases", cases + "/changed-names.tsv", "--min-recall", "90",
                         "--max-false-alarms", "2", "--misses"});
    EXPECT_EQ(names.exitCode, 0) << names.output;
    auto agreement = corpus({"--options", R"([{"id":4,"value":1}])", "--cases", cases + "/agreement.tsv",
                             "--min-recall", "90", "--max-false-alarms", "2", "--misses"});
    EXPECT_EQ(agreement.exitCode, 0) << agreement.output;
}

// The word-list rules on their held-out sentences (docs/QUALITY.md, "Thin word lists").
TEST_F(ThroughTheHost, WordListCasesMeetTheirTargets) {
    const std::string cases = FERROLINT_CASES_DIR;
    auto run = corpus({"--options",
                       R"([{"id":4,"value":1},{"id":14,"value":1},{"id":16,"value":1},{"id":18,"value":1},)"
                       R"({"id":21,"value":1}])",
                       "--cases", cases + "/thin-data-heldout.tsv", "--min-recall", "90", "--max-false-alarms", "0",
                       "--misses"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

// Common-use kanji and difficult words with the preset of official documents, which switches both on: at least
// 90 % found, at most 2 % of the look-alikes flagged.
TEST_F(ThroughTheHost, CommonUseKanjiAndDifficultWordCasesMeetTheirTargets) {
    const std::string cases = FERROLINT_CASES_DIR;
    for (const char* file : {"/joyo-kanji.tsv", "/difficult-words.tsv"}) {
        auto run = corpus({"--preset", "3", "--cases", cases + file, "--min-recall", "90", "--max-false-alarms", "2",
                           "--misses"});
        EXPECT_EQ(run.exitCode, 0) << file << "\n" << run.output;
    }
}

// Every row of the replacement data is reported inside a sentence, where MeCab's segmentation around it
// differs from the word alone.
TEST_F(ThroughTheHost, EveryReplacementRowIsFoundInASentence) {
    std::string tsv = "text\texpected\tcandidate\tnote\n";
    int rows = 0;
    // The derived kana-usage forms (近ずか → 近づか) must also offer their correction.
    for (const char* name : {"system-replace.tsv", "kana-usage-forms.tsv"}) {
        std::ifstream in(std::string(std::getenv("FERROLINT_SOURCE_DIR")) + "/data/rules/" + name);
        ASSERT_TRUE(in) << name;
        const bool derived = std::string(name) == "kana-usage-forms.tsv";
        std::string line;
        bool header = false;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            if (!header) {
                header = true;
                continue;
            }
            std::vector<std::string> cells;
            std::stringstream ss(line);
            for (std::string cell; std::getline(ss, cell, '\t');) cells.push_back(cell);
            ASSERT_GE(cells.size(), 5u) << line;
            // Rows of the notation rules' messages are checked by the notation rules' own end-to-end test.
            if (cells[3] != "65" && cells[3] != "67" && cells[3] != "166" && cells[3] != "167") continue;
            const std::string rule = cells[3] == "65" ? "間違い熟語" : cells[3] == "67" ? "仮名遣い" : "間違い外来語";
            const std::string candidate = derived ? cells[4].substr(cells[4].find(':') + 1) : "-";
            tsv += "「" + cells[0] + "」について話した。\t" + rule + "\t" + candidate + "\t" + cells[0] + "\n";
            tsv += cells[0] + "について話した。\t" + rule + "\t" + candidate + "\t" + cells[0] + "\n";
            ++rows;
        }
    }
    EXPECT_GT(rows, 0);
    const fs::path file = root_ / "rows.tsv";
    std::ofstream(file) << tsv;
    auto run = corpus({"--options", kGrammarOptions, "--cases", file.string(), "--min-recall", "100", "--misses"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("found without the candidate"), std::string::npos) << run.output;
}

TEST_F(ThroughTheHost, FoldersGiveFindingsPerRule) {
    fs::create_directories(root_ / "texts" / "sub");
    std::ofstream(root_ / "texts" / "a.txt") << "見れる。\n流れる。\n";
    std::ofstream(root_ / "texts" / "sub" / "b.txt") << "こんにちわ。\n";
    auto run = corpus({"--options", kGrammarOptions, "--folder", (root_ / "texts").string(), "--findings"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("2 files, 14 characters"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("ら抜き表現\t1\t714.29"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("a.txt:1: ら抜き表現: 見れる。 → 見られる «見れる»"), std::string::npos) << run.output;

    EXPECT_EQ(corpus({"--folder", (root_ / "texts").string()}).exitCode, 2);
    EXPECT_EQ(corpus({"--preset", "2", "--folder", (root_ / "missing").string()}).exitCode, 1);
}

// The judged corpus: real prose checked with every preset against the committed verdicts. What it enforces is
// set at configure time (FERROLINT_CORPUS_ENFORCE); it always has to run and report. The English spelling check
// skips only capitalised words, so the commands and names this prose writes in small letters come back as the
// findings judged false that they are: its figures are reported (docs/QUALITY.md) but enforce nothing.
TEST_F(ThroughTheHost, JudgedProseAgainstItsVerdicts) {
    const std::string dir = FERROLINT_JUDGED_DIR;
    std::vector<std::string> args = {"--judge", dir + "/excerpts.tsv", "--verdicts", dir + "/verdicts.tsv",
                                     "--accept-rule", "スペルチェック"};
    const char* enforce = std::getenv("FERROLINT_CORPUS_ENFORCE");
    const std::string mode = enforce ? enforce : "report";
    if (mode == "targets") args.push_back("--targets");
    auto run = corpus(args);
    std::cout << run.output;
    EXPECT_NE(run.output.find("findings judged false that came back"), std::string::npos) << run.output;
    if (mode == "report") {
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 3 || run.exitCode == 4) << run.output;
    } else {
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
}

}  // namespace
