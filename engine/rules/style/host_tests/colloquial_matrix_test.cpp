// The colloquial-expression rule (くだけた表現, host options 33 and 34 on) as matrices of forms × neighbours through
// the host: the table's rows in every form before every neighbour (matrix/colloquial, written apart from the rule
// from its table alone) and the forms this project's readers reported (matrix/colloquial-own).
#include <gtest/gtest.h>

#include <string>

#include "host/tests/matrix/rule_matrix.h"

namespace {

const std::string kFolder = std::string(FERROLINT_SOURCE_DIR) + "/engine/rules/style/host_tests/matrix/";

TEST(ColloquialMatrix, EveryRowInEveryForm) {
    ferro::matrix::expectMatrixRight(kFolder + "colloquial", "くだけた表現", "33=1,34=1");
}

TEST(ColloquialMatrix, ReportedForms) {
    ferro::matrix::expectMatrixRight(kFolder + "colloquial-own", "くだけた表現", "33=1,34=1");
}

// The spoken forms of the table's rows (ちまう, じまう, ばっか, やっぱし, ねえ for ない after a noun) and the words
// that only look like them, written apart from the rule (host_tests/matrix/colloquial-spoken).
TEST(ColloquialMatrix, SpokenForms) {
    ferro::matrix::expectMatrixRight(kFolder + "colloquial-spoken", "くだけた表現", "33=1,34=1");
}

// The sentence-final じゃ of old speech, the negative ん after ら-less potentials and causatives (見れん, 行かせれん),
// ねえ for ない in every form and spelling, ん for る before の (やんの, 言ってんの) and the words that only look like
// them, written apart from the rule (host_tests/matrix/colloquial-forms); judged.tsv and left.tsv beside them hold
// our own answers.
TEST(ColloquialMatrix, ContractedForms) {
    ferro::matrix::expectMatrixRight(kFolder + "colloquial-forms", "くだけた表現", "33=1,34=1");
}

// じゃね, old speech's じゃ after nouns of a verb, the volitional said short, ちょっと in every use, 見てとる and とこや;
// written apart from the rule's code and tests.
TEST(ColloquialMatrix, ClassesWrittenApart) {
    ferro::matrix::expectMatrixRight(kFolder + "colloquial-more", "くだけた表現", "33=1,34=1");
}

}  // namespace
