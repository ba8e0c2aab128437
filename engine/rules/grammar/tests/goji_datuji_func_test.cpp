#include "engine/rules/grammar/goji_datuji_func.h"

#include <gtest/gtest.h>

#include "engine/core/command_manager.h"
#include "rule_fixture.h"

namespace zmprf {
namespace {

using grammartest::runRule;

struct Case {
    const char16_t* notation;
    const char* expected;
};

const Case kCases[] = {
    // A phrase that is a lone へ (a one-step stem as the analyser reads it); inside a longer phrase it is not.
    {u"学校:1 / へ:147 / 行:720 く:778", "2+1 へ | 誤字脱字の可能性があります | | "},
    {u"へ:147 る:250 / 道:1", ""},
    // Doubled で: the case particle and the copula; not before かけ or an unknown word.
    {u"車:1 で:499 で:385 / 行:720 く:778", "2+1 で | 誤字脱字の可能性があります | | "},
    {u"車:1 で:499 で:385 / かけ:149 る:250", ""},
    {u"車:1 で:499 で:385 / ほげ:680", ""},
    // Doubled の in the analysis the fixed shapes name, and as the analyser gives it (both halves alike).
    {u"私:24 の:512 の:502 / 本:1", "2+1 の | 誤字脱字の可能性があります | | "},
    {u"私:24 の:493 の:493 / 本:1", "2+1 の | 誤字脱字の可能性があります | | "},
    {u"車:1 で:499 で:499 / 行:720 く:778", "2+1 で | 誤字脱字の可能性があります | | "},
    {u"の:502 / 本:1", ""},
    // 車ででかける is 車で出かける with one で too many for the analyser, not a doubled particle.
    {u"車:1 で:499 で:499 / かける:149", ""},
    // The same suffix twice; once is right.
    {u"田中:23 さん:115 さん:115 が:502", "4+2 さん | 誤字脱字の可能性があります | | "},
    {u"田中:23 さん:115 が:502", ""},
    // Particles in a row: も after a particle, then は.
    {u"私:24 が:502 も:525 は:514", "2+1 も | 誤字脱字の可能性があります | | "},
    {u"私:24 も:525 は:514", ""},
    // One finding per phrase: the first check that holds.
    {u"田中:23 さん:115 さん:115 の:493 の:493 / 本:1", "7+1 の | 誤字脱字の可能性があります | | "},
};

TEST(GojiDatujiFuncTest, SentencesFlaggedAndNot) {
    GojiDatujiFunc rule;
    OptionMap options;
    options[u"誤字脱字"] = OptionValue{OptionValue::integer, 1, {}};
    ProofCommandManager manager;
    rule.configure(*manager.getCommand(kBuntaiCommandName), options);
    for (const Case& c : kCases)
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
}

TEST(GojiDatujiFuncTest, OptionZeroClearsTheChecks) {
    GojiDatujiFunc rule;
    ProofCommandManager manager;
    rule.configure(*manager.getCommand(kBuntaiCommandName), OptionMap{});
    EXPECT_FALSE(rule.isEnabled());
    EXPECT_EQ(rule.checkFlags(), 0u);
    // Even when called, the rule reports nothing without its check flag.
    EXPECT_EQ(runRule(rule, u"田中:23 さん:115 さん:115 が:502"), "");
}

}  // namespace
}  // namespace zmprf
