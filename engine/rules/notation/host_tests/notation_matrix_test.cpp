// The era-year, numeral-notation and school-grade kanji rules as matrices of cases × positions through the host
// (host_tests/matrix/): each case where it can stand in a sentence, written apart from the rules from their
// descriptions alone; the options are each cell's own.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/matrix/rule_matrix.h"

namespace {

const std::string kFolder = std::string(FERROLINT_SOURCE_DIR) + "/engine/rules/notation/host_tests/matrix/";

TEST(NotationMatrix, EraYears) { ferro::matrix::expectMatrixRight(kFolder + "era", "西暦和暦", "10=1,11=1"); }

TEST(NotationMatrix, NumeralNotation) {
    ferro::matrix::expectMatrixRight(kFolder + "numeral", "数字の書き方", "15=2");
}

TEST(NotationMatrix, SchoolGradeKanji) {
    ferro::matrix::expectMatrixRight(kFolder + "grade-kanji", "漢字配当", "14=4");
}

}  // namespace
