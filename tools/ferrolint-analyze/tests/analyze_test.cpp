// ferrolint-analyze in process: sentence split, one line per morpheme with code name, reading,
// number string and word ids; clear errors for bad input.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "tools/ferrolint-analyze/analyze.h"

namespace ferro::tools {
namespace {

std::string systemDictionary() {
    const char* data = std::getenv("FERROLINT_DATA_DIR");
    return std::string(data ? data : "share/ferrolint") + "/ZMPRF4ST.DIC";
}

TEST(Analyze, PrintsEachSentenceAndItsMorphemes) {
    AnalyzeOptions options;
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
    EXPECT_NE(err.str().find("analyser error 3"), std::string::npos) << err.str();
}

} // namespace
} // namespace ferro::tools
