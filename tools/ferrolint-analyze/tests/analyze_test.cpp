// ferrolint-analyze in process: through the engine, one line per morpheme with code name, reading and
// word ids, then the sentence's phrases; the analyser's own output with --raw; clear errors for bad input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/ferrolint-analyze/analyze.h"

namespace ferro::tools {
namespace {

std::string systemDictionary() {
    const char* data = std::getenv("FERROLINT_DATA_DIR");
    return std::string(data ? data : "share/ferrolint") + "/ZMPRF4ST.DIC";
}

TEST(Analyze, PrintsTheEnginesMorphemesAndPhrasesOfEachSentence) {
    AnalyzeOptions options;
    options.dictionaries.push_back(systemDictionary());
    std::ostringstream out, err;
    // Two paragraphs; the first holds two sentences. The one-step stem gets the empty ending the phrase
    // grouping inserts (∅); the numeral's reading is its number string.
    ASSERT_EQ(analyzeText(u"雨らしい。見ない。\n約5kg", options, out, err), 0) << err.str();
    EXPECT_EQ(out.str(),
              "# 1 雨らしい。\n"
              "0\t1\t雨\t1\t#1100\tアメ\n"
              "1\t3\tらしい\t364\t&1704\tラシイ\tids=0x1000\n"
              "4\t1\t。\t668\t\\1200\t。\n"
              "=\t0\t4\t雨+らしい\t1\n"
              "=\t4\t1\t。\t39\n"
              "# 2 見ない。\n"
              "0\t1\t見\t147\t#5J00\tミ\n"
              "1\t2\tない\t351\t&1504\tナイ\tids=0x1000,0x1104,0x2545,0x2547,0x254C\n"
              "3\t1\t。\t668\t\\1200\t。\n"
              "=\t0\t3\t見+∅+ない\t29\n"
              "=\t3\t1\t。\t39\n"
              "# 3 約5kg\n"
              "0\t1\t約\t104\t#4200\tヤク\tids=0x3300\n"
              "1\t1\t5\t57\t#2100\t5\talt=57:ゴ\n"
              "2\t2\tkg\t687\t@1800\tkg\n"
              "=\t0\t2\t約+5\t11\n"
              "=\t2\t2\tkg\t48\n");
}

TEST(Analyze, RawPrintsTheAnalysersOwnMorphsWithNumberStrings) {
    AnalyzeOptions options;
    options.raw = true;
    options.dictionaries.push_back(systemDictionary());
    std::ostringstream out, err;
    ASSERT_EQ(analyzeText(u"雨らしい。\n約5kg", options, out, err), 0) << err.str();
    EXPECT_EQ(out.str(),
              "# 1 雨らしい。\n"
              "0\t1\t雨\t1\t#1100\tアメ\n"
              "1\t3\tらしい\t364\t&1704\tラシイ\tids=0x1000\n"
              "4\t1\t。\t668\t\\1200\t。\n"
              "# 2 約5kg\n"
              "0\t1\t約\t104\t#4200\tヤク\tids=0x3300\n"
              "1\t1\t5\t57\t#2100\t5\tnum=5\n"
              "2\t2\tkg\t687\t@1800\tkg\n");
}

TEST(Analyze, CommandLineErrorsAreReported) {
    std::ostringstream out, err;
    const char* missingFile[] = {"ferrolint-analyze", "--no-dic", "/nonexistent/text.txt"};
    EXPECT_EQ(analyzeMain(3, const_cast<char**>(missingFile), out, err), 1);
    EXPECT_NE(err.str().find("cannot open /nonexistent/text.txt"), std::string::npos);
    err.str("");
    const char* noFile[] = {"ferrolint-analyze"};
    EXPECT_EQ(analyzeMain(1, const_cast<char**>(noFile), out, err), 2);
    EXPECT_NE(err.str().find("usage:"), std::string::npos);
    err.str("");
    AnalyzeOptions options;
    options.dictionaries.push_back("/nonexistent/x.dic");
    EXPECT_EQ(analyzeText(u"雨。", options, out, err), 1);
    EXPECT_NE(err.str().find("cannot open dictionary /nonexistent/x.dic"), std::string::npos) << err.str();
    err.str("");
    options.raw = true;
    EXPECT_EQ(analyzeText(u"雨。", options, out, err), 1);
    EXPECT_NE(err.str().find("analyser error 3"), std::string::npos) << err.str();

    // A file that is not a dictionary: the engine's error, reported.
    const std::string broken = ::testing::TempDir() + "analyze_test_broken.dic";
    std::ofstream(broken) << "not a dictionary";
    AnalyzeOptions brokenOptions;
    brokenOptions.dictionaries.push_back(broken);
    err.str("");
    EXPECT_EQ(analyzeText(u"雨。", brokenOptions, out, err), 1);
    EXPECT_NE(err.str().find("engine error"), std::string::npos) << err.str();
    std::remove(broken.c_str());
}

}  // namespace
}  // namespace ferro::tools
