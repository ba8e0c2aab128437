// The matrix runner itself: how a folder of forms and neighbours becomes cells, how a malformed one is refused,
// the paradigm slots and the conjugator's forms, and a small matrix through the host (fixture/) with one cell
// right by its override, one judged, one left and one wrong on purpose.
#include "host/tests/matrix/rule_matrix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/tests/installed_host.h"
#include "platform/codec.h"
#include "tools/ferrolint-analyze/analyze.h"

namespace {

namespace fs = std::filesystem;
using ferro::matrix::Cell;
using ferro::matrix::Matrix;

const std::string kFixture = std::string(FERROLINT_SOURCE_DIR) + "/host/tests/matrix/fixture";

const Cell* findCell(const Matrix& m, const std::string& row, const std::string& form, const std::string& neighbour) {
    for (const Cell& c : m.cells) {
        if (c.row == row && c.form == form && c.neighbour == neighbour) return &c;
    }
    return nullptr;
}

TEST(RuleMatrixData, FormsTimesNeighboursWithOverridesExtrasJudgementsAndLeftCells) {
    Matrix m;
    std::string error;
    ASSERT_TRUE(ferro::matrix::loadMatrix(kFixture, m, error)) << error;
    EXPECT_EQ(m.table, "fixture");
    // 5 forms: plain and past (by its slot) before 。 and ので, the plain ones inside brackets too, the rest
    // before 。 only; 3 extra cells.
    EXPECT_EQ(m.cells.size(), 13u);
    const Cell* plain = findCell(m, "てる", "plain", "ので");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->sentence, "テレビを見てるので忙しい。");
    EXPECT_EQ(plain->expected, "テレビを見ているので忙しい。");
    EXPECT_EQ(plain->options, "");
    EXPECT_EQ(findCell(m, "てる", "negative", "ので"), nullptr);
    EXPECT_NE(findCell(m, "てる", "past.見てた", "ので"), nullptr);
    const Cell* quoted = findCell(m, "てる", "plain", "括弧");
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(quoted->sentence, "「テレビを見てる」と言った。");
    EXPECT_EQ(quoted->expected, "「テレビを見ている」と言った。");
    const Cell* kana = findCell(m, "てる", "plain-kana", "。");
    ASSERT_NE(kana, nullptr);
    EXPECT_EQ(kana->options, "33=1");
    const Cell* none = findCell(m, "正しい", "plain", "。");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->expected, "-");
    EXPECT_EQ(none->reason, "the written form already");
    const Cell* overridden = findCell(m, "てる", "negative", "。");
    ASSERT_NE(overridden, nullptr);
    EXPECT_EQ(overridden->expected, "テレビを見ていなかった。");
    const Cell* judged = findCell(m, "てる", "past.見てた", "ので");
    ASSERT_NE(judged, nullptr);
    EXPECT_TRUE(judged->judged);
    const Cell* left = findCell(m, "てる", "left", "。");
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->left);
    EXPECT_EQ(left->leftAnswer, "テレビを見ている。");
    EXPECT_EQ(findCell(m, "てる", "preset", "。")->options, "preset=0");
}

// A copy of the fixture with one file replaced must be refused, naming the file.
TEST(RuleMatrixData, MalformedFilesAreRefused) {
    const fs::path dir = fs::temp_directory_path() / ("rule-matrix-" + std::to_string(::getpid()));
    struct Broken {
        const char* file;
        const char* text;
    };
    const Broken cases[] = {
        {"forms.tsv", "row\tform\tprefix\tsurface\tstandard\n"},  // a header without options and note
        {"overrides.tsv", "row\tform\tneighbour\texpected\treason\nてる\tfuture\t。\tx\tno such form\n"},
        {"judged.tsv", "row\tform\tneighbour\texpected\treason\nてる\tplain\t。\tx\t\n"},  // no reason
        {"left.tsv", "row\tform\tneighbour\tgot\treason\nない\tplain\t。\tx\ty\n"},
        // A cell without a sentence (beside the cell left.tsv names).
        {"extra.tsv",
         "row\tform\tneighbour\toptions\tsentence\texpected\treason\nてる\tleft\t。\t-\tテレビを見てる。\tx\ty\n"
         "a\tb\tc\t-\t\tx\ty\n"},
        {"neighbours.tsv", "neighbour\tsuffix\tforms\tmore\n"},
    };
    for (const Broken& b : cases) {
        fs::remove_all(dir);
        fs::copy(kFixture, dir);
        std::ofstream(dir / b.file, std::ios::trunc) << b.text;
        Matrix m;
        std::string error;
        EXPECT_FALSE(ferro::matrix::loadMatrix(dir.string(), m, error)) << b.file;
        EXPECT_NE(error.find(b.file), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

// A neighbour names forms by pattern (* any run, ? one byte) between commas or blanks, a name may hold blanks; a
// standard lists alternatives between " | ", each put between prefix and suffix (or in the suffix's {}), and «»
// (the surface) or «text» stands for a finding without candidate.
TEST(RuleMatrixData, FormPatternsAndStandardsWithAlternatives) {
    const fs::path dir = fs::temp_directory_path() / ("rule-matrix-patterns-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "forms.tsv") << "row\tform\tprefix\tsurface\tstandard\toptions\tnote\n"
                                        "元年\tstart/令和元年\t\t令和元年\t令和１年 | 令和1年\t\t\n"
                                        "元年\tstart/平成元年\t\t平成元年\t«»\t\t\n"
                                        "元年\tverb long\t店を開いた\t令和元年\t«元» | 令和一年\t\t\n";
    std::ofstream(dir / "neighbours.tsv") << "neighbour\tsuffix\tforms\n"
                                             "年内\t内に。\tstart/*\n"
                                             "の\tの春。\tstart/令和?年, verb long\n"
                                             "、\t、\tstart/平成元年 start/令和元年\n"
                                             "括弧\t「{}」とある。\tverb long\n";
    Matrix m;
    std::string error;
    ASSERT_TRUE(ferro::matrix::loadMatrix(dir.string(), m, error)) << error;
    fs::remove_all(dir);
    // 年内 takes both start/ forms (*), の only "verb long" (? is one byte, 元 three), 、 both names between blanks,
    // 括弧 "verb long" inside its brackets.
    EXPECT_EQ(m.cells.size(), 6u);
    EXPECT_EQ(findCell(m, "元年", "start/令和元年", "の"), nullptr) << "? stands for one byte";
    struct Expected {
        const char* form;
        const char* neighbour;
        const char* sentence;
        const char* expected;
    };
    const Expected cells[] = {
        {"start/令和元年", "年内", "令和元年内に。", "令和１年内に。 | 令和1年内に。"},
        {"start/平成元年", "年内", "平成元年内に。", "«平成元年»"},
        {"start/平成元年", "、", "平成元年、", "«平成元年»"},
        {"verb long", "の", "店を開いた令和元年の春。", "«元» | 店を開いた令和一年の春。"},
        {"verb long", "括弧", "「店を開いた令和元年」とある。", "«元» | 「店を開いた令和一年」とある。"},
    };
    for (const Expected& e : cells) {
        const Cell* cell = findCell(m, "元年", e.form, e.neighbour);
        ASSERT_NE(cell, nullptr) << e.form << " before " << e.neighbour;
        EXPECT_EQ(cell->sentence, e.sentence);
        EXPECT_EQ(cell->expected, e.expected);
    }
}

// A judgement may name the options of the cell it holds for, where cells of one row, form and neighbour differ
// by their options.
TEST(RuleMatrixData, JudgementsOfOneOptionSet) {
    const fs::path dir = fs::temp_directory_path() / ("rule-matrix-judged-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(kFixture, dir);
    std::ofstream(dir / "judged.tsv", std::ios::trunc) << "row\tform\tneighbour\toptions\texpected\treason\n"
                                                          "てる\tplain-kana\t。\t33=1\tx\tits own options\n";
    Matrix m;
    std::string error;
    ASSERT_TRUE(ferro::matrix::loadMatrix(dir.string(), m, error)) << error;
    EXPECT_TRUE(findCell(m, "てる", "plain-kana", "。")->judged);
    std::ofstream(dir / "judged.tsv", std::ios::trunc) << "row\tform\tneighbour\toptions\texpected\treason\n"
                                                          "てる\tplain-kana\t。\t33=2\tx\tno such options\n";
    EXPECT_FALSE(ferro::matrix::loadMatrix(dir.string(), m, error));
    EXPECT_NE(error.find("judged.tsv"), std::string::npos) << error;
    fs::remove_all(dir);
}

TEST(RuleMatrixData, OptionsAndParadigmSlots) {
    std::string json, error;
    ASSERT_TRUE(ferro::matrix::requestOptions("33=1, 34=1", json, error)) << error;
    EXPECT_EQ(json, R"({"options":[{"id":33,"value":1},{"id":34,"value":1}]})");
    ASSERT_TRUE(ferro::matrix::requestOptions("preset=2", json, error)) << error;
    EXPECT_EQ(json, R"({"presetID":2})");
    for (const char* bad : {"33", "33=", "a=1", "33=1x", "=1"}) {
        EXPECT_FALSE(ferro::matrix::requestOptions(bad, json, error)) << bad;
    }
    const std::pair<const char*, const char*> slots[] = {
        {"plain", "plain"},          {"past", "past"},         {"te-form", "te"},
        {"te", "te"},                {"negative", "negative"}, {"negative-past", "negative-past"},
        {"neg_past", "negative-past"}, {"polite", "polite"}, {"polite-past", "polite-past"},
        {"conditional", "conditional"}, {"volitional", "volitional"}, {"Past-Kana", "past"},
        {"bare", ""},                {"tense", ""},            {"vol.待ってよう", "volitional"},
        {"politeneg.待ってません", "polite-negative"}, {"imp.待ってろ", "imperative"}, {"cond.x", "conditional"},
    };
    for (const auto& [name, slot] : slots) EXPECT_EQ(ferro::matrix::paradigmSlot(name), slot) << name;
    std::string rest;
    EXPECT_EQ(ferro::matrix::paradigmSlot("negative-past-kanji", &rest), "negative-past");
    EXPECT_EQ(rest, "kanji");
}

// Exact answers are the same sentences in order, but for a finding without a candidate, whose flagged phrase may
// be wider than the text the matrix names; listed answers take any listed candidate's sentence, or a finding
// without candidate.
TEST(RuleMatrixData, AnswersExactWithWiderFlaggedPhrasesOrListed) {
    using ferro::matrix::answerFits;
    using ferro::matrix::Answers;
    struct Case {
        const char* got;
        const char* expected;
        Answers answers;
        bool fits;
    };
    const std::string listed = "原因である。 | 原因だ。";
    const Case cases[] = {
        {"-", "-", Answers::Exact, true},
        {"«管理できんのだ»", "«できんのだ»", Answers::Exact, true},
        {"a | «見んのは»", "a | «見んの»", Answers::Exact, true},
        {"«できんのだ»", "«管理できんのだ»", Answers::Exact, false},
        {"それを管理できないのだ。", "«できんのだ»", Answers::Exact, false},
        {"a", "a | b", Answers::Exact, false},
        {"«x»", "«»", Answers::Exact, false},
        {"原因だ。", listed.c_str(), Answers::Exact, false},
        {"原因だ。", listed.c_str(), Answers::Listed, true},
        {"原因である。 | 原因だ。", listed.c_str(), Answers::Listed, true},
        {"«ではないだろうか»", listed.c_str(), Answers::Listed, true},
        {"原因です。", listed.c_str(), Answers::Listed, false},
        {"-", listed.c_str(), Answers::Listed, false},
        {"«だろう»", "-", Answers::Listed, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answerFits(c.got, c.expected, c.answers), c.fits) << c.got << " for " << c.expected;
    }
}

// The conjugator's forms of the written side: verbs of each class, an auxiliary verb after a te-form, the
// negative ない and an adjective.
TEST(RuleMatrixParadigm, TheConjugatorGivesEachSlot) {
    struct Case {
        const char16_t* plain;
        const char* slot;
        std::vector<std::u16string> forms;
    };
    const Case cases[] = {
        {u"テレビを見ている", "past", {u"テレビを見ていた"}},
        {u"テレビを見ている", "te", {u"テレビを見ていて"}},
        {u"テレビを見ている", "negative-past", {u"テレビを見ていなかった"}},
        {u"テレビを見ている", "polite-past", {u"テレビを見ていました"}},
        {u"テレビを見ている", "conditional", {u"テレビを見ていれば"}},
        {u"テレビを見ている", "volitional", {u"テレビを見ていよう"}},
        {u"テレビを見ている", "imperative", {u"テレビを見ていろ", u"テレビを見ていよ"}},
        {u"テレビを見ている", "polite-negative", {u"テレビを見ていません"}},
        {u"テレビを見ている", "tara", {u"テレビを見ていたら"}},
        {u"本を読んでいる", "negative", {u"本を読んでいない"}},
        {u"全部飲んでしまう", "past", {u"全部飲んでしまった"}},
        {u"全部飲んでしまう", "volitional", {u"全部飲んでしまおう"}},
        {u"水を泳ぐ", "past", {u"水を泳いだ"}},
        {u"手紙を書く", "te", {u"手紙を書いて"}},
        {u"毎日勉強する", "negative", {u"毎日勉強しない"}},
        {u"毎日勉強する", "conditional", {u"毎日勉強すれば"}},
        {u"明日は来る", "polite", {u"明日は来ます"}},
        {u"明日は行かない", "past", {u"明日は行かなかった"}},
        {u"明日は行かない", "te", {u"明日は行かなくて", u"明日は行かないで"}},
        {u"この家は大きい", "past", {u"この家は大きかった"}},
        {u"この家は大きい", "polite", {u"この家は大きいです"}},
        {u"この家は大きい", "negative", {u"この家は大きくない"}},
        {u"これは本です", "past", {}},  // no paradigm of a verb or an adjective
    };
    ferro::tools::EngineChain chain;
    for (const Case& c : cases) {
        EXPECT_EQ(ferro::matrix::conjugate(chain, c.plain, c.slot), c.forms)
            << ferro::platform::toUtf8(c.plain) << " " << c.slot;
    }
}

// The fixture through the host: the overridden cell is wrong (its answer is wrong on purpose), the left cell is
// counted apart, every other cell is right; the wrong cell is described with its sentence and answer.
TEST(RuleMatrixRun, CountsRightWrongAndLeftCells) {
    Matrix m;
    std::string error;
    ASSERT_TRUE(ferro::matrix::loadMatrix(kFixture, m, error)) << error;
    ferro::testing::InstalledHost host;
    ASSERT_TRUE(host.install("matrix-runner", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR));
    ferro::tools::EngineChain chain;
    const auto results = ferro::matrix::runMatrix(host, chain, m, "くだけた表現", "33=1,34=1");
    host.remove();
    const auto s = ferro::matrix::summarise(results);
    EXPECT_EQ(s.cells, 13u);
    EXPECT_EQ(s.right, 11u);
    EXPECT_EQ(s.wrong, 1u);
    EXPECT_EQ(s.left, 1u);
    EXPECT_EQ(s.judged, 1u);
    for (const auto& r : results) {
        if (r.right || r.cell->left) continue;
        EXPECT_EQ(r.cell->form, "negative");
        const std::string text = ferro::matrix::describe(r);
        EXPECT_NE(text.find("got:      テレビを見ていない。"), std::string::npos) << text;
        EXPECT_NE(text.find("expected: テレビを見ていなかった。"), std::string::npos) << text;
    }
}

}  // namespace
