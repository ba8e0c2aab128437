// Part-of-speech names of user words.
#include <gtest/gtest.h>

#include "engine/userdic/pos_names.h"

namespace zmprf::userdic {
namespace {

TEST(PosNames, NumbersNamesAndCodes) {
    EXPECT_EQ(posCodeOfNumber(2), 23);
    EXPECT_EQ(posCodeOfNumber(41), 210);
    // Row 42 exists in the table but carries no number, so it gives 0 just as zero and negative
    // input do.
    for (int16_t n : {42, 0, -1}) EXPECT_EQ(posCodeOfNumber(n), 0) << n;

    std::u16string name;
    EXPECT_TRUE(posNameOfCode(28, name));
    EXPECT_EQ(name, u"形式名詞");  // through the group code 312
    EXPECT_TRUE(posNameOfCode(626, name));
    EXPECT_EQ(name, u"助詞");
    // name still holds the text of the lookup before, so a failed lookup has to clear it as well
    // as return false.
    EXPECT_FALSE(posNameOfCode(0, name));
    EXPECT_TRUE(name.empty());
    // Every code of the table is its own display code.
    for (size_t row = 1; row < kPartOfSpeechNameCount; ++row) {
        // Group codes are skipped, so the loop makes no claim about what posDisplayCode gives for
        // 300-312.
        if (!isPosGroupCode(kPartOfSpeechNames[row].code)) {
            EXPECT_EQ(posDisplayCode(kPartOfSpeechNames[row].code), kPartOfSpeechNames[row].code) << row;
        }
    }
    EXPECT_EQ(posDisplayCode(149), 147u);  // the lower one-step stem shows as 一段動詞
}

TEST(PosNames, LookupByNameTellsTableNamesFromAnalyserNames) {
    // Starts as true so that the table-name lookup has to write false and cannot pass by leaving
    // the flag alone.
    bool analyser = true;
    EXPECT_EQ(posCodeOfName(u"補助形容詞", &analyser), 310);
    EXPECT_FALSE(analyser);
    EXPECT_EQ(posCodeOfName(u"#1100", &analyser), 1);
    EXPECT_TRUE(analyser);
    // The flag is true from the lookup before; an unknown name must reset it.
    EXPECT_EQ(posCodeOfName(u"名詞もどき", &analyser), 0);
    EXPECT_FALSE(analyser);

    EXPECT_FALSE(isKnownPosName(u"名詞"));
    EXPECT_TRUE(isKnownPosName(u"サ変本体"));
    EXPECT_TRUE(isKnownPosName(u"#1100"));
    EXPECT_EQ(posGroupMembers(301), (std::vector<std::uint16_t>{735, 744}));
    EXPECT_TRUE(posGroupMembers(1).empty());
    EXPECT_EQ(ignoreEntryPosCode(), 211);
}

TEST(PosNames, IrregularVerbs) {
    std::vector<int> irregular;
    for (size_t row = 1; row < kPartOfSpeechNameCount; ++row) {
        const int code = kPartOfSpeechNames[row].code;
        // The bound is tested first, so a code above 836 is neither narrowed to int16_t nor passed
        // on. Codes are gathered in row order, which is why 170 comes after 245.
        if (code <= 836 && isIrregularVerbPos(static_cast<int16_t>(code))) irregular.push_back(code);
    }
    EXPECT_EQ(irregular, (std::vector<int>{160, 220, 245, 170}));
    EXPECT_FALSE(isIrregularVerbPos(0));
}

}  // namespace
}  // namespace zmprf::userdic
