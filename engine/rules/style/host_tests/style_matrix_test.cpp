// The ambiguous-modification (修飾関係, host option 29) and repeated-particle (同一助詞の連続, 26) rules as
// matrices of cases × positions through the host (host_tests/matrix/), written apart from the rules from their
// descriptions alone.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/matrix/rule_matrix.h"

namespace {

const std::string kFolder = std::string(FERROLINT_SOURCE_DIR) + "/engine/rules/style/host_tests/matrix/";

TEST(StyleMatrix, AmbiguousModification) {
    ferro::matrix::expectMatrixRight(kFolder + "modification", "修飾関係", "29=1");
}

TEST(StyleMatrix, RepeatedParticles) {
    ferro::matrix::expectMatrixRight(kFolder + "particle", "同一助詞の連続", "26=1");
}

}  // namespace
