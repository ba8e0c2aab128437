/*
 * Checks the data a finding carries: its candidate words with their comments, its key, and the
 * text derived from it for replacing. Candidates are merged by word, so a list holds each word
 * once with the comments of all its additions. The key decides whether two findings are similar,
 * and the found text must agree as well for them to be the same. The key's byte form is checked
 * literally, since its field order and lengths are what keep different keys apart.
 */
#include "engine/core/proof_element.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/foundation/exception.h"
#include "engine/foundation/result_codes.h"

namespace zmprf {
namespace {

std::vector<std::u16string> commentsOf(const CandidateWord& word) {
    std::vector<std::u16string> out;
    std::u16string comment;
    for (uint32_t i = 0; i < word.commentCount(); ++i) {
        // The comment is written into the string passed in, which is reused on every pass, so a
        // copy goes into the list.
        word.commentAt(comment, i);
        out.push_back(comment);
    }
    return out;
}

TEST(CandidateWords, MergedByWordWithTheUnionOfComments) {
    CandidateList list;
    addCandidateWord(CandidateWordImpl(u"行う", u"A"), list);
    CandidateWordImpl second(u"行う", u"A");
    second.addComment(u"B");
    // The word is already listed, so only its comments are merged: A is known and B is new, which
    // gives A, B.
    addCandidateWord(second, list);
    addCandidateWord(CandidateWordImpl(u"おこなう", u"C"), list);
    CandidateWordImpl withEmpty(u"行う");
    // A word that is already listed and brings no comment changes nothing.
    addCandidateWord(withEmpty, list);

    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].getHyoki(), u"行う");
    EXPECT_EQ(commentsOf(list[0]), (std::vector<std::u16string>{u"A", u"B"}));
    EXPECT_EQ(list[1].getHyoki(), u"おこなう");
    EXPECT_EQ(commentsOf(list[1]), (std::vector<std::u16string>{u"C"}));
}

TEST(CandidateWords, EmptyAndRepeatedCommentsAreNotAdded) {
    CandidateWordImpl word(u"語", u"");
    // The constructor, too, drops an empty comment instead of storing it.
    EXPECT_EQ(word.commentCount(), 0u);
    EXPECT_TRUE(word.addComment(u"X"));
    EXPECT_FALSE(word.addComment(u"X"));
    EXPECT_FALSE(word.addComment(u""));
    EXPECT_EQ(word.commentCount(), 1u);
}

TEST(CandidateWords, JoinedCommentsPutTheSeparatorBetweenOnly) {
    CandidateWordImpl word(u"語");
    std::u16string joined = u"stale";
    // The output is overwritten even when there is nothing to join, so the old content must be
    // gone.
    word.joinedComments(joined, u'\n');
    EXPECT_EQ(joined, u"");
    word.addComment(u"A");
    word.addComment(u"B");
    word.joinedComments(joined, u'\n');
    EXPECT_EQ(joined, u"A\nB");
}

TEST(CandidateWords, CommentIndexOutOfRangeRaisesCode2) {
    CandidateWordImpl word(u"語", u"A");
    std::u16string out;
    try {
        // The word has one comment at index 0, so 1 is the first index out of range.
        word.commentAt(out, 1);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // getCode tells this failure apart from others of the class, while getErrorCode gives the
        // general result code.
        EXPECT_EQ(e.getCode(), 2);
        EXPECT_STREQ(e.getFunction(), "zmprf::CandidateWordImpl::commentAt");
        EXPECT_EQ(e.latestMessage(), u"CandidateWordImpl::commentAt(1)");
        EXPECT_EQ(e.getErrorCode(), kResultInternalError);
    }
}

TEST(Findings, CandidatesOfBothListsAreNumberedInOrder) {
    ProofElementImpl element(7, u"誤字脱字");
    element.candidates.emplace_back(u"一");
    element.candidates.emplace_back(u"二");
    element.furtherCandidates.emplace_back(u"三");
    ASSERT_EQ(element.candidateCount(), 3u);
    EXPECT_EQ(element.candidateAt(0)->getHyoki(), u"一");
    // Numbering goes on from the first list into the second: with two candidates in the first,
    // index 2 is the first of the further ones.
    EXPECT_EQ(element.candidateAt(2)->getHyoki(), u"三");
    // Past both lists the answer is null, unlike the comment index, which raises an exception.
    EXPECT_EQ(element.candidateAt(3), nullptr);
    EXPECT_EQ(element.getKey()->getFunctionName(), u"誤字脱字");
    EXPECT_EQ(element.getFunctionId(), 7);
}

TEST(Findings, KeyBytesFollowTheFieldOrder) {
    ProofElementKeyImpl key;
    key.functionName = u"F";
    key.textKey = u"ab";
    key.value = 0x1234;
    key.recordText = u"";
    // Each text is written as its length in units followed by the units, low byte first, so "ab"
    // becomes 2, 'a', 0, 'b', 0. The value takes two bytes, low byte first, and an empty text is a
    // single 0.
    EXPECT_EQ(key.toBytes(), (std::vector<uint8_t>{1, 'F', 0, 2, 'a', 0, 'b', 0, 0x34, 0x12, 0}));
    // Field boundaries are kept: moving a unit from one text to the next changes the bytes.
    ProofElementKeyImpl shifted = key;
    shifted.functionName = u"Fa";
    shifted.textKey = u"b";
    // Without the lengths, "F" with "ab" and "Fa" with "b" would both run together as "Fab".
    EXPECT_NE(key.toBytes(), shifted.toBytes());
}

TEST(Findings, SameNeedsEqualTextsSimilarOnlyEqualKeys) {
    ProofElementImpl a(1, u"句読点");
    ProofElementImpl b(1, u"句読点");
    a.key.textKey = b.key.textKey = u"、、";
    a.text = b.text = u"、、";
    EXPECT_TRUE(a.isIgnorable());
    EXPECT_TRUE(a.isSimilarTo(b));
    EXPECT_TRUE(a.isSameAs(b));

    // Only the found text differs now while the keys are still equal, so the two stay similar but
    // are no longer the same.
    b.text = u"。";
    EXPECT_TRUE(a.isSimilarTo(b));
    EXPECT_FALSE(a.isSameAs(b));

    b.key.value = 1;
    EXPECT_FALSE(a.isSimilarTo(b));

    ProofElementImpl noTextKey(1, u"句読点");
    // Without a text key the finding cannot be ignored, although its function name is set.
    EXPECT_FALSE(noTextKey.isIgnorable());
}

TEST(Findings, TextForReplaceIsTheFirstLineBreakWithItsBlanks) {
    // Blanks on both sides of the break belong to the result, the ideographic space included. Only
    // the first break counts, so "語\n語\n語" gives one "\n", and a text without a break gives the
    // empty text.
    struct Case {
        std::u16string document;
        std::u16string expected;
    } cases[] = {
        {u"語と語", u""},       {u"語\r\n\u3000語", u"\r\n\u3000"},       {u"語 \t\n語", u" \t\n"}, {u"\n語", u"\n"},
        {u"語\n語\n語", u"\n"}, {u"語\u3000\n\u3000", u"\u3000\n\u3000"},
    };
    for (const Case& c : cases) {
        ProofElementImpl element(1, u"f");
        element.documentText = c.document;
        element.text = c.document;
        std::u16string out = u"stale";
        element.makeTextForReplace(out);
        EXPECT_EQ(out, c.expected) << "document size " << c.document.size();
    }
}

TEST(Findings, StringMatcherStaysMatched) {
    std::vector<std::u16string> words{u"甲", u"乙", u"丙"};
    // for_each works on its own copy of the matcher and returns it, so the state has to be read
    // from the result. The match comes second of three, and the word after it must not clear it
    // again.
    StringMatcher matcher = std::for_each(words.begin(), words.end(), StringMatcher(u"乙"));
    EXPECT_TRUE(matcher.matched);
    matcher = std::for_each(words.begin(), words.end(), StringMatcher(u"丁"));
    EXPECT_FALSE(matcher.matched);
}

}  // namespace
}  // namespace zmprf
