// The agreement rule (呼応表現, host option 4) as a matrix of calling words × answers × positions through the host
// (host_tests/matrix/agreement), written apart from the rule from its description alone.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/matrix/rule_matrix.h"

namespace {

const std::string kFolder = std::string(FERROLINT_SOURCE_DIR) + "/engine/rules/grammar/host_tests/matrix/";

TEST(GrammarMatrix, Agreement) { ferro::matrix::expectMatrixRight(kFolder + "agreement", "呼応表現", "4=1"); }

// The calling words the rule's readers reported (なぜ before a negation without a question, 全然 and 決して before a
// negation inside a set word or before a noun), each in every position, as a matrix of our own
// (host_tests/matrix/agreement-own).
TEST(GrammarMatrix, ReportedAgreements) {
    ferro::matrix::expectMatrixRight(kFolder + "agreement-own", "呼応表現", "4=1");
}

// なぜ and どうして against a question, どうしても and なぜか, written apart from the rule
// (host_tests/matrix/agreement-questions).
TEST(GrammarMatrix, QuestionWords) {
    ferro::matrix::expectMatrixRight(kFolder + "agreement-questions", "呼応表現", "4=1");
}

// The negation adverbs (全然, 決して, 少しも, 到底 …) before a negation spoken ねえ (ねー, ねぇ) in every form, with
// ない and なかった and an affirmative as controls, written apart from the rule (host_tests/matrix/agreement-nee).
TEST(GrammarMatrix, NegationsSpokenNee) {
    ferro::matrix::expectMatrixRight(kFolder + "agreement-nee", "呼応表現", "4=1");
}

// ねえ, ねー and ね said for ない where the analyser or the sentence hides it (after a noun, が, に, じゃ, a te-form, られ
// said ん, verbs MeCab misreads) and the な that forbids, each in every position, with exclaiming ね and な as
// controls, as a matrix of our own (host_tests/matrix/agreement-nee-own).
TEST(GrammarMatrix, SpokenNegationsOfOurOwn) {
    ferro::matrix::expectMatrixRight(kFolder + "agreement-nee-own", "呼応表現", "4=1");
}

// A predicate negative in meaning (なし, 無し, 不可能, 無理, だめ, 駄目, ダメ, 未完成 …) answers an adverb that calls for a
// negation, and the kana spellings of the adverbs (かならずしも, すこしも) call as their kanji do; a na-adjective
// in its adverbial に (非常に, 無理に) answers nothing (host_tests/matrix/agreement-meaning, our own).
TEST(GrammarMatrix, PredicatesNegativeInMeaningAndKanaSpellings) {
    ferro::matrix::expectMatrixRight(kFolder + "agreement-meaning", "呼応表現", "4=1");
}

// Adverbs that call for a negation in kanji and kana before affirmative, negative and negative-in-meaning
// predicates; written apart from the rule's code and tests.
TEST(GrammarMatrix, NegativeMeaningWrittenApart) {
    ferro::matrix::expectMatrixRight(kFolder + "agreement-negative-meaning", "呼応表現", "4=1");
}

}  // namespace
