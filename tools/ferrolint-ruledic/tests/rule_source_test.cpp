// The rule dictionary text source: parsing (steps, context steps, optional steps, sentence marks, flags and
// errors), a dictionary compiled from it, changed through the update interface and read back, and the six
// built-in sources.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/codec.h"
#include "tools/ferrolint-ruledic/rule_source.h"

using namespace zmprf;
using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;
using ferrolint::ruledic::compileRuleDictionary;
using ferrolint::ruledic::parseRuleSource;

namespace {

const char kSource[] =
    "# a comment\n"
    "steps\treason\tdetail\tcandidates\tflags\n"
    "することができる\t回りくどい\t一行目\\n二行目\tできる\t-\n"
    "[検討] する\t文脈\t-\t-\tsecondary,level=3\n"
    "ご? 確認\t省略可\t-\t確認|ご確認\t-\n"
    "^ はい\t文頭\t-\t-\tsuppress\n"
    "[<29>] を行う\tサ変\t-\tする\t-\n";

std::vector<R_LOCATION> lookup(RuleDic& dic, const std::u16string& notation) {
    std::vector<R_LOCATION> out;
    // The bounds 0 and 0xFFFF leave the range as wide as 16 bits allow. A location reads as rule
    // number and step number, both from 0.
    dic.findStepsByNotation(out, notation.c_str(), 0, 0xFFFF);
    return out;
}

TEST(RuleSource, LinesBecomeRules) {
    const auto rules = parseRuleSource(kSource, "test.tsv");
    ASSERT_EQ(rules.size(), 5u);
    ASSERT_EQ(rules[4].rule.unspecifics[0]->size(), 1u);
    EXPECT_EQ((*rules[4].rule.unspecifics[0])[0].requiredPos, 29);
    // The bracketed step has lost its text span bit and has no other, hence 0x0000. The last step
    // has 0x0100 for the span and 0x8000 for being last.
    EXPECT_EQ(rules[4].rule.stepValues, (std::vector<uint16_t>{0x0000, 0x8100}));
    EXPECT_EQ(rules[0].line, 3);
    // A rule of one step is first and last at once, so its single value carries the last-step bit.
    EXPECT_EQ(rules[0].rule.stepValues, std::vector<uint16_t>{0x8100});
    EXPECT_EQ(rules[0].rule.texts[1], u"一行目\n二行目");
    EXPECT_EQ(rules[1].rule.stepValues, (std::vector<uint16_t>{0x0000, 0x8100}));
    EXPECT_EQ(rules[1].rule.attribute1, 2);
    EXPECT_EQ(rules[1].rule.attribute2, 3);
    // An optional step adds 0x0004 to the span bit, giving 0x0104; the question mark is no longer
    // in its notation.
    EXPECT_EQ(rules[2].rule.stepValues, (std::vector<uint16_t>{0x0104, 0x8100}));
    EXPECT_EQ(rules[2].rule.itemTexts1, (std::vector<std::u16string>{u"確認", u"ご確認"}));
    EXPECT_TRUE(rules[3].rule.notations[0]->empty());
    ASSERT_EQ(rules[3].rule.unspecifics[0]->size(), 1u);
    // The caret leaves the notation list empty and puts one condition into the other list.
    EXPECT_EQ((*rules[3].rule.unspecifics[0])[0].posCondition, 0xa008);
    EXPECT_EQ(rules[3].rule.attribute1, 1);
}

// Excluding steps (first or last, `!`) and numeral-conversion candidates (`<numeral:…>`, the request's bytes from
// the notation up; fields left out are 0, as written).
TEST(RuleSource, ExcludingStepsAndNumeralCandidates) {
    const auto rules = parseRuleSource(
        "steps\treason\tdetail\tcandidates\tflags\n"
        "!する|させる ことができる\t可能\t-\t-\t-\n"
        "することができ !る|ます\t語幹\t-\tでき\t-\n"
        "<57> [円]\t金額\t-\t<numeral:half,digits,commas>|<numeral:kanji>|千円\t-\n"
        "<57> [％]\t割合\t-\t<numeral:full,same,none,．>|<numeral:formal,units>\t-\n",
        "test.tsv");
    ASSERT_EQ(rules.size(), 4u);
    // An excluding first step has 0x0008 without the span bit. In the next rule the exclusion
    // stands last, so 0x8000 joins it and gives 0x8008.
    EXPECT_EQ(rules[0].rule.stepValues, (std::vector<uint16_t>{0x0008, 0x8100}));
    EXPECT_EQ(rules[0].rule.notations[0]->size(), 2u);
    EXPECT_EQ(rules[1].rule.stepValues, (std::vector<uint16_t>{0x0100, 0x8008}));
    EXPECT_EQ(rules[2].rule.itemTexts1, (std::vector<std::u16string>{u"", u"", u"千円"}));
    // The first request is 0x11 for half, 0x40 shifted by 8 for digits and 0x10 shifted by 16 for
    // commas, together 0x00104011. The plain word keeps request 0.
    EXPECT_EQ(rules[2].rule.itemValues, (std::vector<uint32_t>{0x00104011, 33, 0}));
    // In the second request formal gives 0x22 and units gives 1 shifted by 8, together 0x122.
    EXPECT_EQ(rules[3].rule.itemValues, (std::vector<uint32_t>{0x12400012, 0x00000122}));
}

TEST(RuleSource, MalformedLinesNameTheirLine) {
    const std::string header = "steps\treason\tdetail\tcandidates\tflags\n";
    const std::pair<std::string, std::string> bad[] = {
        {"steps\treason\n", "test.tsv:1: unexpected header line"},
        {header + "語\t理由\t-\t-\n", "test.tsv:2: expected 5 columns, found 4"},
        {header + "語\t\t-\t-\t-\n", "test.tsv:2: a rule needs a reason"},
        {header + "語||語\t理由\t-\t-\t-\n", "test.tsv:2: an empty notation in step 1"},
        {header + "語\t理由\t-\t-\tloud\n", "test.tsv:2: unknown flag loud"},
        {header + "<837> 語\t理由\t-\t-\t-\n", "test.tsv:2: a part of speech is a code from 1 to 836"},
        {header + "語 !あ 語\t理由\t-\t-\t-\n", "test.tsv:2: an excluding step stands first or last, beside another step"},
        {header + "!語\t理由\t-\t-\t-\n", "test.tsv:2: an excluding step stands first or last, beside another step"},
        {header + "![語] 語\t理由\t-\t-\t-\n", "test.tsv:2: an excluding step is plain text"},
        {header + "語\t理由\t-\t<numeral:roman>\t-\n", "test.tsv:2: unknown value roman in a numeral candidate"},
        {header + "語\t理由\t-\t<numeral:half,digits,none,.,x>\t-\n",
         "test.tsv:2: a numeral candidate has at most four fields"},
        {"# only a comment\n", "test.tsv:1: no header line"},
    };
    for (const auto& [text, message] : bad) {
        try {
            parseRuleSource(text, "test.tsv");
            // Reached when no exception came, so a source accepted by mistake fails the test and
            // the loop goes on to the next pair.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// Built from the source, opened, changed (a rule deleted and one added), committed and read back.
TEST(RuleSource, CompiledDictionaryIsChangedAndReadBack) {
    // The process number in the name keeps test runs going on at the same time from sharing one
    // file.
    const std::u16string path =
        fromUtf8(::testing::TempDir() + "ruledic_source_" + std::to_string(::getpid()) + ".dic");
    compileRuleDictionary(path, "SOURCE TEST", parseRuleSource(kSource, "test.tsv"));
    auto dic = RuleDic::create();
    ASSERT_TRUE(dic->open(path));
    EXPECT_EQ(dic->getRuleCount(), 5);
    // 確認 is the second step of the third rule, after the optional ご, so its location is rule 2,
    // step 1.
    EXPECT_EQ(lookup(*dic, u"確認"), (std::vector<R_LOCATION>{{2, 1}}));
    EXPECT_EQ(dic->getProofInfo(1)->level(), 3u);
    EXPECT_TRUE(dic->getProofInfo(1)->secondary());
    dic->close();

    ASSERT_TRUE(dic->openForUpdate(path));
    // Rule 1 is [検討] する. Taking it out leaves rules 0 to 3, so the rule added next becomes number
    // 4.
    EXPECT_TRUE(dic->deleteRule(1));
    EXPECT_TRUE(
        dic->addRule(parseRuleSource("steps\treason\tdetail\tcandidates\tflags\n新しい 規則\t追加\t-\t規則|ルール\t-\n",
                                     "added.tsv")[0]
                         .rule));
    EXPECT_TRUE(dic->commit());
    RRuleData added;
    // Read through the update session, before the close; the checks after the next open read the
    // file again.
    ASSERT_TRUE(dic->getRule(4, added));
    EXPECT_EQ(added.texts[0], u"追加");
    EXPECT_EQ(added.itemTexts1, (std::vector<std::u16string>{u"規則", u"ルール"}));
    ASSERT_EQ(added.notations.size(), 2u);
    EXPECT_EQ((*added.notations[1])[0].notation, u"規則");
    dic->close();

    ASSERT_TRUE(dic->open(path));
    EXPECT_EQ(dic->getRuleCount(), 5);
    EXPECT_TRUE(lookup(*dic, u"検討").empty()) << "the deleted rule's notations are gone";
    // The notation was in rule 2 before the deletion and is now in rule 1, with its step number
    // unchanged.
    EXPECT_EQ(lookup(*dic, u"確認"), (std::vector<R_LOCATION>{{1, 1}})) << "the rule after it moved down";
    EXPECT_EQ(lookup(*dic, u"規則"), (std::vector<R_LOCATION>{{4, 1}}));
    EXPECT_EQ(dic->getProofInfo(1)->reason(), u"省略可");
    dic->close();
    std::remove(toUtf8(path).c_str());
}

TEST(RuleSource, TheBuiltInSourcesParse) {
    const char* root = std::getenv("FERROLINT_SOURCE_DIR");
    // Stops the test here when the variable is not set, since a path cannot be built from a null
    // pointer.
    ASSERT_NE(root, nullptr);
    for (const char* name : {"business.tsv", "corporate.tsv", "roundabout.tsv", "imperative.tsv", "vague-degree.tsv",
                             "vague-ending.tsv"}) {
        std::ifstream in(std::filesystem::path(root) / "data/rule-dictionaries" / name);
        std::stringstream text;
        text << in.rdbuf();
        // A file that cannot be opened gives empty text, which the parser refuses for want of a
        // header, so a missing source fails the test.
        const auto rules = parseRuleSource(text.str(), name);
        // The bounds catch a source that was cut short or has grown far beyond the expected size.
        EXPECT_GE(rules.size(), 40u) << name;
        EXPECT_LE(rules.size(), 300u) << name;
    }
}

}  // namespace
