// The address sources reader: prefectures in code order, municipalities with their flags, and each fault
// with its file and line.
#include <gtest/gtest.h>

#include <sstream>

#include "tools/tolbrin-dic/address_sources.h"

namespace {

using namespace ferro::tools::tolbrindic;

// Gives 47 distinct names, 県 followed by successive kana from あ. With 県 in front rather than at
// the end, the reader's stem rule leaves them whole.
std::vector<std::u16string> prefectures() {
    std::vector<std::u16string> names(47, u"");
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = u"県" + std::u16string(1, static_cast<char16_t>(u'あ' + i));
    // Index 21 is code 22, the number the flags test expects for 静岡県.
    names[21] = u"静岡県";
    return names;
}

TEST(AddressSources, PrefecturesMustBeTheFortySevenInOrder) {
    std::string text = "code\tname\n";
    // Names such as P1 will do, because the reader checks the codes and the length of a name, not
    // whether the prefecture exists.
    for (int i = 1; i <= 47; ++i) text += std::to_string(i) + "\tP" + std::to_string(i) + "\n";
    std::istringstream good(text);
    std::vector<std::u16string> names;
    std::string error;
    EXPECT_TRUE(readPrefectures(good, "p.tsv", names, error)) << error;
    EXPECT_EQ(names.size(), 47u);

    // Reuses the vector that still holds 47 names: the reader must clear it, or code 1 would be
    // refused where 48 is expected.
    std::istringstream shortList("code\tname\n1\t北海道\n");
    EXPECT_FALSE(readPrefectures(shortList, "p.tsv", names, error));
    EXPECT_EQ(error, "p.tsv: 1 prefectures instead of 47");
    std::istringstream outOfOrder("code\tname\n2\t青森県\n");
    EXPECT_FALSE(readPrefectures(outOfOrder, "p.tsv", names, error));
    EXPECT_EQ(error, "p.tsv:2: codes must run from 1 in order; expected 1");
}

TEST(AddressSources, MunicipalitiesGetTheirFlags) {
    std::istringstream in(
        "prefecture\tdistrict\tname\tdesignated\tcapital\n"
        "静岡県\t\t静岡市\t1\t1\n"
        "静岡県\t\t静岡市葵区\t1\t0\n"
        "静岡県\t周智郡\t森町\t0\t0\n");
    std::vector<tolbrin::Municipality> municipalities;
    std::string error;
    ASSERT_TRUE(readMunicipalities(in, "m.tsv", prefectures(), municipalities, error)) << error;
    ASSERT_EQ(municipalities.size(), 3u);
    EXPECT_EQ(municipalities[0].prefecture, 22u);
    // 7 is all three flags at once: designated and capital from the columns, shares-name because
    // 静岡市 begins with 静岡.
    EXPECT_EQ(municipalities[0].flags, 7u);
    EXPECT_EQ(municipalities[1].flags, tolbrin::kFlagDesignatedCity | tolbrin::kFlagSharesName);
    EXPECT_EQ(municipalities[2].district, u"周智郡");
    // 森町 has 0 in both columns and does not begin with 静岡, so no flag is set.
    EXPECT_EQ(municipalities[2].flags, 0u);
}

TEST(AddressSources, MunicipalityFaultsNameFileAndLine) {
    const std::string header = "prefecture\tdistrict\tname\tdesignated\tcapital\n";
    struct Case {
        std::string row;
        const char* error;
    };
    const Case cases[] = {
        {"火星県\t\t市\t0\t0\n", "m.tsv:2: unknown prefecture \"火星県\""},
        {"静岡県\t\t静岡\t0\t0\n", "m.tsv:2: \"静岡\" does not end in 市, 区, 町 or 村"},
        {"静岡県\t周智\t森町\t0\t0\n", "m.tsv:2: district \"周智\" must end in 郡"},
        {"静岡県\t\t静岡市\t2\t0\n", "m.tsv:2: designated and capital are 0 or 1"},
        {"静岡県\t\t静岡市\t0\n", "m.tsv:2: expected 5 columns, found 4"},
        {"静岡県\t\t静岡市\t0\t0\n静岡県\t\t静岡市\t0\t0\n", "m.tsv:3: \"静岡市\" given twice"},
    };
    for (const Case& c : cases) {
        std::istringstream in(header + c.row);
        // A fresh vector for each case, since the reader appends and a row kept from an earlier
        // case could count as a duplicate.
        std::vector<tolbrin::Municipality> municipalities;
        std::string error;
        EXPECT_FALSE(readMunicipalities(in, "m.tsv", prefectures(), municipalities, error)) << c.row;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
