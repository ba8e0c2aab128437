/*
 * Checks that a misspelt loanword is reported unless a neighbouring word is short katakana or
 * unknown katakana. A helper builds a sentence of one to three morphemes, attaches a replacement
 * record to the loanword and returns the rule's findings as text. The second test puts single
 * morphemes straight to the predicate for short katakana words.
 */
#include "engine/rules/grammar/gairaigo_func.h"

#include <gtest/gtest.h>

#include "rule_fixture.h"

namespace zmprf {
namespace {

using grammartest::replaceRecord;
using grammartest::runRule;
using testsupport::SentenceBuilder;

// Each expectation puts position and text in front; the start is the preceding word's length, so 新
// gives 1+8 and ガガガ 3+8.
constexpr char kFound[] = "| 外来語の表記がまちがっています | シミュレーション | シュミレーション";

// The misspelt loanword between two neighbours (code 0: none).
std::string check(const std::u16string& before, uint32_t beforeCode, const std::u16string& after, uint32_t afterCode) {
    const AddInfoSystemReplace record = replaceRecord(166, {{29, u"シミュレーション"}});
    SentenceBuilder b;
    if (beforeCode != 0) b.add(before, beforeCode);
    b.add({u"シュミレーション", 29, u"シュミレーション"}, {&record});
    if (afterCode != 0) b.add(after, afterCode);
    GairaigoFunc rule;
    rule.loadMessageTable();
    return runRule(rule, b.build());
}

TEST(GairaigoFuncTest, ShortKatakanaNeighboursKeepTheWordFromBeingReported) {
    EXPECT_EQ(check(u"", 0, u"を", 494), std::string("0+8 シュミレーション ") + kFound);
    EXPECT_EQ(check(u"", 0, u"", 0), std::string("0+8 シュミレーション ") + kFound);
    EXPECT_EQ(check(u"新", 1, u"", 0), std::string("1+8 シュミレーション ") + kFound);
    EXPECT_EQ(check(u"ガガガ", 1, u"", 0), std::string("3+8 シュミレーション ") + kFound);
    // One or two katakana on either side suppress the finding, while the three of ガガガ with the
    // same code do not.
    EXPECT_EQ(check(u"ガ", 1, u"", 0), "");
    EXPECT_EQ(check(u"", 0, u"ズー", 1), "");
    // An unknown katakana word (unknown-word bits 0x4000) disqualifies whatever its length.
    EXPECT_EQ(check(u"ガガガ", 681, u"", 0), "");
}

TEST(GairaigoFuncTest, ShortKatakanaWord) {
    const struct {
        const char16_t* text;
        uint32_t code;
        bool shortWord;
    } rows[] = {
        {u"ガ", 1, true},      {u"ガー", 1, true}, {u"ｶﾞ", 1, true},   {u"ガ―", 1, true},
        {u"ガーガ", 1, false}, {u"が", 1, false},  {u"ガ1", 1, false}, {u"ガガガ", 681, true},
    };
    for (const auto& row : rows) {
        SentenceBuilder b;
        b.add(row.text, row.code);
        // The iterator takes a raw pointer, so this local keeps the sentence alive during the
        // check.
        const counted_ptr<ConstructionImpl> sentence = b.build();
        EXPECT_EQ(isShortKatakanaWord(*PhraseIterator(sentence.get(), 0).firstMorpheme()), row.shortWord)
            << ferro::platform::toUtf8(row.text);
    }
}

}  // namespace
}  // namespace zmprf
