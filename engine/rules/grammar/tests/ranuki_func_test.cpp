#include "engine/rules/grammar/ranuki_func.h"

#include <gtest/gtest.h>

#include "engine/core/command_manager.h"
#include "rule_fixture.h"

namespace zmprf {
namespace {

using grammartest::runRule;

struct Case {
    const char16_t* notation;
    const char* expected;  // the findings' dumps; empty: no finding
};

// Morpheme codes are those the analyser gives for these sentences.
const Case kCases[] = {
    // Dropped ら: a one-step verb, くる, a one-step verb before ない.
    {u"見:147[ミ] れる:338[レル]", "0+3 見れる | ら抜き表現の可能性があります | 見られる | 見れる"},
    {u"来:158[コ] れる:338[レル]", "0+3 来れる | ら抜き表現の可能性があります | 来られる | 来れる"},
    {u"食べ:149[タベ] れ:336[レ] ない:351[ナイ] / 。:668",
     "0+5 食べれない | ら抜き表現の可能性があります | 食べられない | 食べれる"},
    // The right forms.
    {u"見:147[ミ] られる:344[ラレル]", ""},
    {u"来:158[コ] られる:344[ラレル]", ""},
    {u"行け:151[イケ]{0x2000} る:250[ル]", ""},
    // れ足す on a potential verb.
    {u"行け:151[イケ]{0x2000} れる:338[レル]", "0+4 行けれる | れ足す表現の可能性があります | 行ける | 行けれる"},
    // Both readings: ら first.
    {u"切れ:149[キレ]{0x2001} れる:338[レル]",
     "0+4 切れれる | ら抜き表現、れ足す表現の可能性があります | 切れられる 切れる | 切れれる"},
    // The largest deciding id wins; without a potential ending the edit point lies before the verb's last unit.
    {u"見れ:149[ミレ]{0x2003,0x2006} る:250[ル]", "0+3 見れる | ら抜き表現の可能性があります | 見られる | 見れる"},
    {u"行けれ:149[イケレ]{0x2005} る:250[ル]", "0+4 行けれる | れ足す表現の可能性があります | 行ける | 行けれる"},
    // A prefix stays out of the ignore key.
    {u"お:96[オ] 出:149[デ] れ:336[レ] に:495[ニ] / なる:827[ナル]",
     "0+4 お出れに | ら抜き表現の可能性があります | お出られに | 出れる"},
    // One morpheme without code between verb and ending is passed over (the empty ending after a one-step
    // stem is one); two are not.
    {u"来:158[コ] ・:0 れる:338[レル]", "0+4 来・れる | ら抜き表現の可能性があります | 来ら・れる | 来れる"},
    {u"見:147[ミ] ・:0 れる:338[レル]", ""},
    // One finding per phrase; each phrase is checked.
    {u"見:147[ミ] れる:338[レル] / 来:158[コ] れる:338[レル]",
     "0+3 見れる | ら抜き表現の可能性があります | 見られる | 見れる\n"
     "3+3 来れる | ら抜き表現の可能性があります | 来られる | 来れる"},
};

TEST(RanukiFuncTest, SentencesFlaggedAndNot) {
    RanukiFunc rule;
    for (const Case& c : kCases) {
        EXPECT_EQ(runRule(rule, c.notation), c.expected) << ferro::platform::toUtf8(c.notation);
    }
}

TEST(RanukiFuncTest, RangeIsInDocumentPositions) {
    RanukiFunc rule;
    EXPECT_EQ(runRule(rule, u"見:147[ミ] れる:338[レル]", 12),
              "12+3 見れる | ら抜き表現の可能性があります | 見られる | 見れる");
}

TEST(RanukiFuncTest, OptionBitsEnableAndSetThePostCheckKind) {
    ProofCommandManager manager;
    ProofCommand& command = *manager.getCommand(kBuntaiCommandName);
    RanukiFunc rule;
    const struct {
        uint32_t value;
        bool enabled;
        uint32_t postCheck;
    } rows[] = {{0x8001, true, 1}, {0x8000, false, 1}, {1, true, 0}, {2, false, 0}};
    for (const auto& row : rows) {
        OptionMap options;
        options[u"ら抜き表現"] = OptionValue{OptionValue::integer, row.value, {}};
        rule.configure(command, options);
        EXPECT_EQ(rule.isEnabled(), row.enabled) << row.value;
        EXPECT_EQ(rule.postCheckKind(), row.postCheck) << row.value;
    }
    rule.configure(command, OptionMap{});
    EXPECT_FALSE(rule.isEnabled());
}

}  // namespace
}  // namespace zmprf
