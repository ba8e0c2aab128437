// The homophone rule on real sentences through the whole chain: the normal proofreading command splits the
// text, the analyser and the system dictionary give morphemes and phrases, the co-occurrence library answers
// from the dictionary compiled from data/cooccurrence/examples.tsv, the rule reports.
#include <gtest/gtest.h>

#include "homophone_fixture.h"

namespace zmprf::homophonetest {
namespace {

struct Case {
    const char* text;
    uint32_t option;
    const char* expected;  // the findings' dumps (see dumpWithComments); empty: no finding
};

const Case kCases[] = {
    {"彼は意思が強い。", 2, "?"},
    {"意志が強い。", 2, ""},
    {"意思を確認する。", 2, ""},
    {"会議で意義を唱えた。", 2, "?"},
};

TEST(HomophoneEndToEnd, RealSentences) {
    HomophoneEngine engine;
    for (const Case& c : kCases) EXPECT_EQ(engine.run(c.text, c.option), c.expected) << c.text;
}

}  // namespace
}  // namespace zmprf::homophonetest
