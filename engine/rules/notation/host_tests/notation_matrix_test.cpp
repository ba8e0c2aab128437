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

// Era years before every counter, unit and suffix a year takes (年版, 年産, 年度末, 年来 …), the first year in each
// notation under each setting of options 10 and 11 and in the presets, with the Western year beside them.
TEST(NotationMatrix, EraSuffixes) {
    ferro::matrix::expectMatrixRight(kFolder + "era-suffixes", "西暦和暦", "10=1,11=1");
}

// Numbers grouped with ASCII and full-width commas before units of every kind, rightly and wrongly, and lists of
// values that the sentence shows as lists: never a candidate that joins the values.
TEST(NotationMatrix, NumeralLists) {
    ferro::matrix::expectMatrixRight(kFolder + "numeral-lists", "数字の書き方", "15=2");
}

// Values listed with commas before every kind of count word, and amounts grouped wrongly before a choice: never a
// candidate that joins values, always the finding of a figure grouped wrongly.
TEST(NotationMatrix, NumeralValuesOfOurOwn) {
    ferro::matrix::expectMatrixRight(kFolder + "numeral-values-own", "数字の書き方", "15=2");
}

// 故 in the official notation: the prefix before a noun and names (故山田氏, 故宮博物院) are left alone, 故 read ゆえ is
// written ゆえ, in the presets that check it and with and without the setting for explanations (17).
TEST(NotationMatrix, OfficialNotationOfOurOwn) {
    ferro::matrix::expectMatrixRight(kFolder + "official-own", "公用文", "16=1");
}

// Compounds that the analyser cuts otherwise than the word, at every grade of option 14: the reading a kanji takes
// in the word where the analysis gives it, no reading where it does not.
TEST(NotationMatrix, SchoolGradeKanjiCompounds) {
    ferro::matrix::expectMatrixRight(kFolder + "grade-kanji-compounds", "漢字配当", "14=4");
}

// Kanji of compounds the analyser cuts, read where the word's reading is known (軸|目盛 もり, 県|沖 おき, 温泉|宿 やど) and left
// without a reading where it is not (受領|印, 補助|輪, 減|塩), at several grades of option 14.
TEST(NotationMatrix, SchoolGradeKanjiOfOurOwn) {
    ferro::matrix::expectMatrixRight(kFolder + "grade-kanji-own", "漢字配当", "14=4");
}

// Words with okurigana and a kanji outside the common-use list, in every form and as the end of a compound noun
// (左揃え → 左そろえ, 下拵え → 下ごしらえ, 綴じ込み → とじ込み, 揃えて → そろえて), and an old form (挾む → 挟む).
TEST(NotationMatrix, CommonUseKanjiOfOurOwn) {
    ferro::matrix::expectMatrixRight(kFolder + "common-kanji-own", "常用漢字", "14=1");
}

// Kanji of compounds written with a verb's stem and no okurigana (読取, 問合, 引落, 振込) before particles and nouns, and
// a lone kanji after a suffix (代表者印, 関係者席), at grades 1 to 6: a part only where a word that covers the kanji
// gives it; written apart from the rule's code and tests.
TEST(NotationMatrix, SchoolGradeKanjiOfCoveringWords) {
    ferro::matrix::expectMatrixRight(kFolder + "grade-kanji-covering", "漢字配当", "14=7");
}

// Lists of two to four values before counters and units of every kind and the words after them, beside amounts
// grouped wrongly in the same places: a list is never joined; written apart from the rule's code and tests.
TEST(NotationMatrix, ListedValuesBeforeEveryWord) {
    ferro::matrix::expectMatrixRight(kFolder + "numeral-value-lists", "数字の書き方", "15=2");
}

// 故 as the conjunction ゆえ, and inside words and names (故郷, 故障, 故宮博物院, 故・山田氏); written apart from the
// rule's code and tests.
TEST(NotationMatrix, OfficialNotationKo) {
    ferro::matrix::expectMatrixRight(kFolder + "official-ko", "公用文", "preset=3");
}

}  // namespace
