// Pattern expressions: compilation, errors, initial states, three-valued evaluation and the tables.
#include "engine/spell/regulator/search_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zmprf::regulation {
namespace {

TEST(SearchPattern, CompilesToPostfix) {
    struct Case {
        std::u16string pattern;
        std::vector<std::int32_t> program;
    };
    // Operands are term indexes from 0 and operators come after what they apply to: -1 stands in
    // the place of \&, -2 of \|, -3 of \~ and -4 of \, while -5 ends each program. In the second
    // case the bracketed b\|c yields 1 2 -2 before -1 joins it to term 0.
    const Case cases[] = {
        {u"a\\&b\\|c", {0, 1, -1, 2, -2, -5}},
        {u"a\\&\\(b\\|c\\)", {0, 1, 2, -2, -1, -5}},
        {u"\\~a", {0, -3, -5}},
        {u"\\{head\\:x\\|y\\,z\\}", {0, 1, -2, 2, -4, -5}},
        {u"\\{head\\}\\&b", {0, 1, -1, -5}},
        {u"a&b", {0, -5}},
    };
    for (const auto& c : cases) {
        SearchPattern p(c.pattern.c_str(), 400, 2);
        ASSERT_EQ(p.status(), kReady) << p.errorCode();
        EXPECT_EQ(p.program(), c.program);
    }
    SearchPattern plain(u"a&b", 400, 2);
    ASSERT_EQ(plain.terms().size(), 1u);
    EXPECT_EQ(plain.terms()[0].source, u"a&b");  // a bare & is literal text
}

TEST(SearchPattern, SyntaxErrorsWithPositions) {
    struct Case {
        std::u16string pattern;
        std::int32_t code;
        std::int32_t position;
    };
    // Positions are UTF-16 offsets from 0. They point at the backslash of the operator that cannot
    // stand there, as in a\) with 1, or at the pattern's length when something is missing at the
    // end, as in \(a with 3. An empty pattern and a trailing \& share code -17, since both end
    // where an operand is due.
    const Case cases[] = {
        {u"", -17, 0},         {u"a\\*\\*b", -9, 1},   {u"\\{\\:x\\}", -13, 2},        {u"\\(a", -16, 3},
        {u"\\{a\\:b", -15, 6}, {u"\\{a b\\|", -11, 5}, {u"\\{a\\:\\{b\\}\\}", -12, 5}, {u"a\\)", -14, 1},
        {u"\\&a", -18, 0},     {u"a\\&", -17, 3},
    };
    for (const auto& c : cases) {
        SearchPattern p(c.pattern.c_str(), 400, 2);
        EXPECT_EQ(p.status(), kPatternInvalid) << std::string(c.pattern.begin(), c.pattern.end());
        EXPECT_EQ(p.errorCode(), c.code) << std::string(c.pattern.begin(), c.pattern.end());
        EXPECT_EQ(p.errorPosition(), c.position) << std::string(c.pattern.begin(), c.pattern.end());
    }
    // A null pattern is reported like a malformed one, while a code set outside the supported
    // values has a status of its own even for a well-formed pattern.
    SearchPattern null(nullptr, 400, 2);
    EXPECT_EQ(null.status(), kPatternInvalid);
    SearchPattern badCodeSet(u"a", 401, 2);
    EXPECT_EQ(badCodeSet.status(), kCodeSetUnsupported);
    SearchPattern zero(u"a", 0, 2);
    EXPECT_EQ(zero.status(), kCodeSetUnsupported);
}

// The third constructor argument chooses the starting state. In mode 0 a plain term starts false
// and a negated one true, so the example as a whole starts as not (true or true) and false, which
// is false. Mode 1 swaps the states of the terms checked, and mode 2 leaves them undecided.
TEST(SearchPattern, InitialStatesFollowModeAndNegation) {
    SearchPattern mode0(u"\\~\\(a\\|b\\)\\&c", 400, 0);
    EXPECT_EQ(mode0.terms()[0].initialState, kTrue);
    EXPECT_EQ(mode0.terms()[1].initialState, kTrue);
    EXPECT_EQ(mode0.terms()[2].initialState, kFalse);
    SearchPattern mode1(u"\\~\\(a\\|b\\)\\&c", 400, 1);
    EXPECT_EQ(mode1.terms()[0].initialState, kFalse);
    EXPECT_EQ(mode1.terms()[2].initialState, kTrue);
    SearchPattern mode2(u"\\~\\(a\\|b\\)", 400, 2);
    EXPECT_EQ(mode2.terms()[0].initialState, kUndecided);
    // Two negations cancel, so the term starts like a plain one: what counts is whether the number
    // of negations above it is odd.
    SearchPattern twice(u"\\~\\~a", 400, 0);
    EXPECT_EQ(twice.terms()[0].initialState, kFalse);
}

TEST(SearchPattern, ThreeValuedEvaluation) {
    SearchPattern p(u"a\\&\\~b", 400, 2);
    EXPECT_EQ(p.evaluate(), 4);
    // setState() numbers terms from 1, unlike terms(), which is indexed from 0. Here 1 is a and 2
    // is b.
    ASSERT_TRUE(p.setState(1, kTrue));
    EXPECT_EQ(p.evaluate(), 5);  // undecided, true once b counts as false
    ASSERT_TRUE(p.setState(2, kFalse));
    // With both terms decided the result is plain: a true and b false give 1, and b true gives 0
    // through the negation.
    EXPECT_EQ(p.evaluate(), 1);
    ASSERT_TRUE(p.setState(2, kTrue));
    EXPECT_EQ(p.evaluate(), 0);
    // The pattern has two terms, so 3 is refused and recorded in status(). Reading a state with
    // the number 0 gives -1 instead.
    EXPECT_FALSE(p.setState(3, kTrue));
    EXPECT_EQ(p.status(), kOutOfRange);
    EXPECT_EQ(p.state(0), -1);
    p.resetStates();
    EXPECT_TRUE(p.hasUndecided());
}

TEST(SearchPattern, TermGroupAndAlternativeTables) {
    SearchPattern p(u"x\\&\\{fruit\\:apple\\|pear\\,ripe\\}\\&\\{tag\\}\\&a\\?c", 400, 2);
    ASSERT_EQ(p.status(), kReady);
    const TermTable& terms = p.termTable();
    // The six terms are x, apple, pear, ripe, tag and a\?c, in pattern order. A heading such as
    // fruit is no term of its own, but tag, which has nothing after it, is one and carries
    // kHeadOnlyTerm.
    ASSERT_EQ(terms.count, 6);
    EXPECT_EQ(std::u16string(terms.entries[1].text), u"apple");
    EXPECT_EQ(std::u16string(terms.entries[1].head), u"fruit");
    // Group numbers start at 1 while the entries are indexed from 0: x is group 1 and the fruit
    // braces are group 2, found in groups.entries[1].
    EXPECT_EQ(terms.entries[1].group, 2);
    EXPECT_EQ(terms.entries[1].kind, 6);
    EXPECT_EQ(terms.entries[5].wildcards, 1);
    EXPECT_EQ(p.terms()[4].flags, kHeadOnlyTerm);
    const GroupTable& groups = p.groupTable();
    ASSERT_EQ(groups.count, 4);
    EXPECT_EQ(groups.entries[1].alternatives, 2);
    EXPECT_EQ(groups.entries[1].terms, 3);
    // firstTerm also counts from 1: apple, at index 1 of the term table, is term 2.
    EXPECT_EQ(groups.entries[1].firstTerm, 2);
    EXPECT_EQ(groups.entries[0].kind, 1);
    const AlternativeList* alternatives = p.alternativeList(2);
    ASSERT_NE(alternatives, nullptr);
    ASSERT_EQ(alternatives->count, 2);
    // Alternatives are separated by \, only. The \| stays inside the text, so three terms make two
    // alternatives.
    EXPECT_EQ(std::u16string(alternatives->entries[0].text), u"apple\\|pear");
    EXPECT_EQ(std::u16string(alternatives->entries[1].text), u"ripe");
    EXPECT_EQ(p.alternativeList(5), nullptr);
}

TEST(SearchPattern, TokenClasses) {
    std::vector<std::int32_t> classes;
    // The list has one class for each of the pattern's 12 units, with the backslash counted
    // separately from the unit it escapes, and a thirteenth entry at the end.
    const std::uint32_t flags = patternTokenFlags(u"a\\&\\{b\\}\\n\\x", &classes);
    EXPECT_EQ(classes, (std::vector<std::int32_t>{32768, 16384, 1, 16384, -994, 32768, 16384, 128, 16384, 8192, 16384,
                                                  32768, -985}));
    // The flags are not simply the union of the list: the negative entries are not merged in, and
    // 64 appears here though no entry holds it.
    EXPECT_EQ(flags, 32768u | 1u | 64u | 128u | 8192u | 0x4000u | 0x2000u);
}

}  // namespace
}  // namespace zmprf::regulation
