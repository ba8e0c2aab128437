// The style conversion rows of 文体の統一 (host option 24) as matrices of forms × neighbours through the host: the
// plain-to-polite rows with です・ます chosen (matrix/conversion-to-polite) and the polite-to-plain rows with だ・である
// chosen (matrix/conversion-to-plain), each row's surface in every form before every neighbour it takes, written
// apart from the rule from its table alone; judged.tsv and left.tsv beside them hold our own answers. The forms the
// readers of the rule reported, and their neighbours, are a matrix of our own (matrix/conversion-own): questions
// with かい and かしら, a na-adjective before か, the written imperative in よ alone, and a ます-stem two verbs
// share (降ります after 雨が, 駅で).
#include <gtest/gtest.h>

#include <string>

#include "host/tests/matrix/rule_matrix.h"

namespace {

const std::string kFolder = std::string(FERROLINT_SOURCE_DIR) + "/engine/rules/style/host_tests/matrix/";

TEST(ConversionMatrix, PlainToPolite) {
    ferro::matrix::expectMatrixRight(kFolder + "conversion-to-polite", "文体の統一", "24=1");
}

TEST(ConversionMatrix, PoliteToPlain) {
    ferro::matrix::expectMatrixRight(kFolder + "conversion-to-plain", "文体の統一", "24=2");
}

TEST(ConversionMatrix, ReportedForms) {
    ferro::matrix::expectMatrixRight(kFolder + "conversion-own", "文体の統一", "24=1");
}

// Requests with an お-word and negatives in ない after a noun, written apart from the rule
// (host_tests/matrix/conversion-nai-requests; each cell names its setting).
TEST(ConversionMatrix, RequestsAndNegativesAfterNouns) {
    ferro::matrix::expectMatrixRight(kFolder + "conversion-nai-requests", "文体の統一", "24=1");
}

// Negatives with a contracted ん or a misspelt stem (考えらんない, 来てくんない, 気ずかなかった) made polite with です・ます
// chosen (preset 2) and their polite forms made plain with だ・である chosen (preset 1, each such cell names it), and
// nouns made of a verb stem in headings, lists and cells (左揃え, 申込), written apart from the rule
// (host_tests/matrix/conversion-contracted); judged.tsv and left.tsv beside them hold our own answers.
TEST(ConversionMatrix, ContractedNegativesAndStemNouns) {
    ferro::matrix::expectMatrixRight(kFolder + "conversion-contracted", "文体の統一", "preset=2");
}

// Readings the conversion must not choose for the writer, as a matrix of our own
// (host_tests/matrix/conversion-readings-own): a noun in a verb's continuative shape at the end of a compound is no
// imperative (左揃え。), なる's negative said ん keeps its ん-form with です (仕事になんないです), the kana いる after a noun
// that may be needed has no candidate that picks 居る, つまんない is つまらないです.
TEST(ConversionMatrix, ReadingsNotChosenForTheWriter) {
    ferro::matrix::expectMatrixRight(kFolder + "conversion-readings-own", "文体の統一", "24=1");
}

// Nouns in a verb's continuative shape, なる's contracted negative, いる that may be 要る and つまんない in every
// position; written apart from the conversion's code and tests.
TEST(ConversionMatrix, NounsContractionsAndUncertainReadings) {
    ferro::matrix::expectMatrixRight(kFolder + "conversion-more", "文体の統一", "24=1");
}

}  // namespace
