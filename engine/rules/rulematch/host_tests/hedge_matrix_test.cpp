// The vague sentence-end rule (あいまいな文末表現, host option 38) as a matrix of endings × the words before them ×
// positions through the host (host_tests/matrix/hedge), written apart from the rule: a candidate must be one of
// the assertive forms the cell lists, or the finding has none.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/matrix/rule_matrix.h"

namespace {

const std::string kFolder = std::string(FERROLINT_SOURCE_DIR) + "/engine/rules/rulematch/host_tests/matrix/";

TEST(RuleDictionaryMatrix, VagueSentenceEnds) {
    ferro::matrix::expectMatrixRight(kFolder + "hedge", "あいまいな表現［文末］", "38=1", ferro::matrix::Answers::Listed);
}

// The hedges the rule's readers reported missing and their kind (とみられる, と予想される, と言えよう, ではないか after a
// noun), each in every position, as a matrix of our own (host_tests/matrix/hedge-own).
TEST(RuleDictionaryMatrix, ReportedHedges) {
    ferro::matrix::expectMatrixRight(kFolder + "hedge-own", "あいまいな表現［文末］", "38=1", ferro::matrix::Answers::Listed);
}

// だろう, でしょう and であろう in statements against questions and exclamations, written apart from the rule
// (host_tests/matrix/hedge-questions).
TEST(RuleDictionaryMatrix, QuestionsAndStatements) {
    ferro::matrix::expectMatrixRight(kFolder + "hedge-questions", "あいまいな表現［文末］", "38=1", ferro::matrix::Answers::Listed);
}

// 〜ことでしょう after every form, でしょう that asks for agreement, and the dictionary's other hedges at the
// sentence's end and inside it, written apart from the rule (host_tests/matrix/hedge-more).
TEST(RuleDictionaryMatrix, MoreHedges) {
    ferro::matrix::expectMatrixRight(kFolder + "hedge-more", "あいまいな表現［文末］", "38=1", ferro::matrix::Answers::Listed);
}

// こと before でしょう, だろう and であろう (a strong guess without candidate, a noun clause with one) and でしょう or
// だろう that ask the hearer to agree (self-evidence, a denial, a reproach, an obvious reason, a call to the
// hearer) beside the conjectures that stay, in every position, as a matrix of our own
// (host_tests/matrix/hedge-agreement-own).
TEST(RuleDictionaryMatrix, AgreementAndStrongGuesses) {
    ferro::matrix::expectMatrixRight(kFolder + "hedge-agreement-own", "あいまいな表現［文末］", "38=1",
                                     ferro::matrix::Answers::Listed);
}

// でしょう and だろう that voice disbelief, a reproach or a call for agreement as often as a guess (嘘でしょう,
// そんなことしちゃダメでしょう, まさか、本気じゃないでしょう, 「嘘でしょう」と彼女は叫んだ) get no candidate; a topic, a
// subject, a reason or たぶん before the noun shows a guess and keeps です, as a matrix of our own
// (host_tests/matrix/hedge-disbelief-own).
TEST(RuleDictionaryMatrix, DisbeliefReproachAndAgreement) {
    ferro::matrix::expectMatrixRight(kFolder + "hedge-disbelief-own", "あいまいな表現［文末］", "38=1",
                                     ferro::matrix::Answers::Listed);
}

// みたいな: the colloquial simile before a noun after a noun, a na-adjective's stem or a predicate, beside the verb
// みる's たい and a continuative's たい before the final particle な, as a matrix of our own
// (host_tests/matrix/business-mitaina-own).
TEST(RuleDictionaryMatrix, BusinessStyleMitaina) {
    ferro::matrix::expectMatrixRight(kFolder + "business-mitaina-own", "ビジネス文注意", "31=1");
}

// でしょう and だろう that voice disbelief, a reproach or an exclamation beside guesses, in every position; written
// apart from the rule's code and tests.
TEST(RuleDictionaryMatrix, DisbeliefBeforeConjectures) {
    ferro::matrix::expectMatrixRight(kFolder + "hedge-disbelief", "あいまいな表現［文末］", "38=1");
}

// みたいな and みたいに of likeness after nouns and predicates, and みたい of みる after a te-form; written apart from
// the rule's code and tests.
TEST(RuleDictionaryMatrix, BusinessStyleSimiles) {
    ferro::matrix::expectMatrixRight(kFolder + "business-mitaina", "ビジネス文注意", "preset=2");
}

}  // namespace
