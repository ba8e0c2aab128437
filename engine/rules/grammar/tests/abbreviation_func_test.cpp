#include "engine/rules/grammar/abbreviation_func.h"

#include <gtest/gtest.h>

#include "rule_fixture.h"

namespace zmprf {
namespace {

using testsupport::SentenceBuilder;

// Runs the rule over the sentences of one paragraph, one after another, each dropped before the next is
// checked, then ends the run; the findings in the order they were reported.
std::string runDocument(AbbreviationFunc& rule, std::initializer_list<const char16_t*> sentences) {
    EventManager events;
    auto* collector = new grammartest::Collector;
    events.addListener(counted_ptr<EventListener>(collector));
    rule.setEnabled(true);
    uint32_t offset = 0;
    for (const char16_t* notation : sentences) {
        SentenceBuilder builder(notation);
        counted_ptr<ConstructionImpl> sentence = builder.build(offset);
        rule.checkSentence(sentence.get(), events);
        offset += static_cast<uint32_t>(builder.text().size());
    }
    rule.notify(events);
    std::string out;
    for (const auto& e : collector->elements) out += (out.empty() ? "" : "\n") + grammartest::dump(*e);
    return out;
}

constexpr char16_t kDefinition[] =
    u"当社:1 は:514 / 株式会社:1 ＡＢＣ:19 / （:676 / 以下:26 / 「:676 / ＡＢＣ:19 / 」:677 と:504 / い:695 う:771 / "
    u"。:668";
constexpr char16_t kClosing[] = u"）:677 と:504 / 契約:29 し:169 た:400 / 。:668";

TEST(AbbreviationFuncTest, DefinitionNeverUsedIsReportedAtTheEnd) {
    AbbreviationFunc rule;
    EXPECT_EQ(runDocument(rule, {kDefinition, kClosing}),
              "10+13 （以下「ＡＢＣ」という。） | 略称が見つかりません | | ");
    // Nothing carries over to the next run.
    EXPECT_TRUE(rule.formalNames().empty());
    EXPECT_EQ(runDocument(rule, {u"ＡＢＣ:19 は:514 / 大阪:20 に:495 / あ:711 る:827 / 。:668"}), "");
}

TEST(AbbreviationFuncTest, DefinitionEndingInTheNextSentenceKeepsItsPositionsAndFormalName) {
    AbbreviationFunc rule;
    // The sentence of the opening bracket is gone when the closing bracket is read.
    EXPECT_EQ(runDocument(rule, {kDefinition, kClosing,
                                 u"先月:1 、:669 / 株式会社:1 ＡＢＣ:19 は:514 / 移転:29 し:169 た:400 / 。:668"}),
              "32+7 株式会社ＡＢＣ | 略称を定義したあとに、正式名称が使われています | ＡＢＣ | 株式会社ＡＢＣ");
}

TEST(AbbreviationFuncTest, SecondDefinitionIsReportedAtOnce) {
    AbbreviationFunc rule;
    EXPECT_EQ(runDocument(rule, {kDefinition, kClosing, kDefinition, kClosing}),
              "32+7 株式会社ＡＢＣ | 略称を定義したあとに、正式名称が使われています | ＡＢＣ | 株式会社ＡＢＣ\n"
              "39+13 （以下「ＡＢＣ」という。） | 同じ略称が再定義されています | | ");
}

TEST(AbbreviationFuncTest, QuotesSharingAMorphemeDefineWithoutStoppingTheRun) {
    AbbreviationFunc rule;
    // 「株式会社 and ＡＢＣ」 each share a morpheme with a quote, and 「ＡＢＣ」 is one morpheme.
    EXPECT_EQ(
        runDocument(rule, {u"当社:1 は:514 / 「株式会社:1 ＡＢＣ」:19 （:676 以下:26 「ＡＢＣ」:19 ）:677 と:504 / "
                           u"契約:29 し:169 た:400 。:668"}),
        "12+9 （以下「ＡＢＣ」） | 略称が見つかりません | | ");
    EventManager events;
    rule.setEnabled(true);
    auto sentence =
        SentenceBuilder(u"当社:1 は:514 / 「株式会社:1 ＡＢＣ」:19 （:676 以下:26 「ＡＢＣ」:19 ）:677").build();
    rule.checkSentence(sentence.get(), events);
    ASSERT_EQ(rule.formalNames().size(), 1u);
    EXPECT_EQ(rule.formalNames().begin()->first, u"株式会社ＡＢＣ");
    rule.notify(events);
}

TEST(AbbreviationFuncTest, UnquotedAbbreviationNeedsTheComma) {
    AbbreviationFunc rule;
    EXPECT_EQ(runDocument(rule, {u"当社:1 は:514 / 株式会社:1 ＡＢＣ:19 / （:676 以下:26 ＡＢＣ:19 ）:677 と:504 / "
                                 u"契約:29 し:169 た:400 。:668"}),
              "");
    EXPECT_EQ(
        runDocument(rule, {u"当社:1 は:514 / 株式会社:1 ＡＢＣ:19 / （:676 以下:26 、:669 ＡＢＣ:19 ）:677 と:504 / "
                           u"契約:29 し:169 た:400 。:668"}),
        "10+8 （以下、ＡＢＣ） | 略称が見つかりません | | ");
}

TEST(AbbreviationFuncTest, BracketInTheFirstPhraseStartsNoDefinition) {
    AbbreviationFunc rule;
    EXPECT_EQ(runDocument(rule, {u"（:676 以下:26 「:676 ＡＢＣ:19 」:677 ）:677 / 契約:29 し:169 た:400 。:668"}), "");
}

}  // namespace
}  // namespace zmprf
