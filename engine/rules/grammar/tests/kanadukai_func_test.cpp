/*
 * Checks the kana spelling rule on sentences whose words carry a replacement record, then asks it
 * directly which morpheme codes it accepts. Each sentence check uses a new rule with its message
 * table loaded before the run, so nothing carries over between sentences.
 */
#include "engine/rules/grammar/kanadukai_func.h"

#include <gtest/gtest.h>

#include "rule_fixture.h"

namespace zmprf {
namespace {

using grammartest::replaceRecord;
using grammartest::runRule;
using testsupport::SentenceBuilder;

std::string check(const SentenceBuilder& builder) {
    KanadukaiFunc rule;
    rule.loadMessageTable();
    return runRule(rule, builder.build());
}

TEST(KanadukaiFuncTest, MarkedSpellingsReported) {
    const AddInfoSystemReplace greeting = replaceRecord(67, {{85, u"こんにちは"}});
    SentenceBuilder b;
    b.add({u"こんにちわ", 83, u"コンニチワ"}, {&greeting});
    EXPECT_EQ(check(b), "0+5 こんにちわ | 仮名遣いが適切でありません | こんにちは | こんにちわ");

    // A spelling that is allowed as well is offered beside the candidate.
    const AddInfoSystemReplace lightning = replaceRecord(67, {{1, u"いなずま"}});
    SentenceBuilder allowed;
    // The code 0x2300 on the morpheme brings the written いなづま in as second candidate; the greeting
    // above has no such code and gets only its record's word.
    allowed.add({u"いなづま", 1, u"イナヅマ", {0x2300}}, {&lightning}).add(u"が", 502);
    EXPECT_EQ(check(allowed), "0+4 いなづま | 仮名遣いが適切でありません | いなずま いなづま | いなづま");
}

TEST(KanadukaiFuncTest, TargetsAreContentWordsAndMorphemesWithBase2000) {
    const struct {
        uint32_t code;
        bool target;
        bool contentTest;
    } rows[] = {{83, true, true}, {1, true, true}, {724, true, false}, {494, false, true}, {400, false, true}};
    KanadukaiFunc rule;
    for (const auto& row : rows) {
        SentenceBuilder b;
        b.add(u"語", row.code);
        const counted_ptr<ConstructionImpl> sentence = b.build();
        // Starts true, so only the 724 row proves that the call writes the flag: that word is
        // accepted with the flag cleared, while 494 and 400 are refused with it set.
        bool contentTest = true;
        EXPECT_EQ(rule.isTargetMorpheme(PhraseIterator(sentence.get(), 0).firstMorpheme(), contentTest), row.target)
            << row.code;
        EXPECT_EQ(contentTest, row.contentTest) << row.code;
    }
}

}  // namespace
}  // namespace zmprf
