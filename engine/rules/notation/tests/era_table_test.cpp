// The era table as compiled in: every row transcribed, the name and abbreviation lookups, the eras of a
// Western year and the abbreviation style carried from one era to another.
#include "engine/rules/notation/era_table.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/text/element_helpers.h"
#include "platform/codec.h"

namespace zmprf {
namespace {

using ferro::platform::toUtf8;

std::string names(std::int32_t year) {
    std::vector<const EraEntry*> out;
    erasForYear(year, out);
    std::string joined;
    for (const EraEntry* e : out) joined += (joined.empty() ? "" : " ") + toUtf8(e->name);
    return joined;
}

// The eras of a year come from a flat index by year: for every year they are the rows a scan of the table
// finds (the rows before the current era that contain it, in table order), the current era last from its
// first year on; and every name finds its own row.
TEST(EraTableTest, YearIndexAgreesWithAScanOfTheRows) {
    const auto& rows = eraTable();
    std::vector<const EraEntry*> got;
    for (std::int32_t year = 600; year <= 2100; ++year) {
        std::vector<const EraEntry*> want;
        const EraEntry* current = nullptr;
        if (year >= kFirstEraYear) {
            for (const EraEntry& e : rows) {
                if (e.lastYear == 0) {
                    current = &e;
                    break;
                }
                if (e.firstYear <= year && year <= e.lastYear) want.push_back(&e);
            }
            if (current != nullptr && year >= current->firstYear) want.push_back(current);
        }
        EXPECT_EQ(erasForYear(year, got), !want.empty()) << year;
        EXPECT_EQ(got, want) << year;
    }
    for (const EraEntry& e : rows) EXPECT_EQ(lookupEra(e.name), &e) << toUtf8(e.name);
}

TEST(EraTableTest, AllRowsWithUniqueNamesAndOneOpenEra) {
    const auto& rows = eraTable();
    ASSERT_EQ(rows.size(), 254u);
    std::set<std::u16string> unique;
    int open = 0;
    for (const EraEntry& e : rows) {
        unique.insert(e.name);
        if (e.lastYear == 0)
            ++open;
        else
            EXPECT_LE(e.firstYear, e.lastYear) << toUtf8(e.name);
    }
    EXPECT_EQ(unique.size(), rows.size());
    EXPECT_EQ(open, 1);
    EXPECT_EQ(toUtf8(rows.front().name), "大化");
    EXPECT_EQ(toUtf8(rows.back().name), "令和");
    // Every year from the first era on falls in at least one era.
    for (std::int32_t y = kFirstEraYear; y <= 2100; ++y) EXPECT_FALSE(names(y).empty()) << y;
}

TEST(EraTableTest, Lookups) {
    const struct {
        const char16_t* text;
        const char* era;  // empty: none
    } cases[] = {{u"天平", "天平"}, {u"天平勝宝", "天平勝宝"}, {u"天暦", "天暦"}, {u"西暦", ""},  {u"旧暦", ""},
                 {u"", ""},         {u"平成", "平成"},         {u"Ｈ", "平成"},   {u"H", "平成"}, {u"Ｈ．", "平成"},
                 {u"H.", "平成"},   {u"㍻", "平成"},           {u"平", "平成"},   {u"h", ""},     {u"㋿", "令和"}};
    // The second round is answered from what the first one remembered.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            const EraEntry* e = lookupEra(c.text);
            EXPECT_EQ(e != nullptr ? toUtf8(e->name) : "", c.era) << toUtf8(c.text) << " round " << round;
        }
    }
    for (const EraEntry& row : eraTable()) EXPECT_EQ(lookupEra(row.name), &row) << toUtf8(row.name);
    EXPECT_EQ(lookupEra(u"天平")->firstYear, 729);
    EXPECT_EQ(lookupEra(u"天平")->lastYear, 749);
}

// The era lookup and the corporate-abbreviation rule take a text of units from U+3000 to U+FEFF as its own
// full-width form: widening keeps every such unit, alone and before another one.
TEST(EraTableTest, WideningKeepsKanaAndKanji) {
    for (char32_t c = 0x3000; c < 0xFF00; ++c) {
        const std::u16string unit(1, static_cast<char16_t>(c));
        ASSERT_EQ(toFullWidth(unit), unit) << static_cast<int>(c);
    }
    for (const char16_t* text : {u"カ\u3099", u"か゛", u"ガッコウ", u"平成", u"（株）", u"\u3000\u30FC"}) {
        EXPECT_EQ(toFullWidth(std::u16string(text)), text);
    }
}

TEST(EraTableTest, ErasOfAYear) {
    EXPECT_EQ(names(645), "大化");
    EXPECT_EQ(names(644), "");
    EXPECT_EQ(names(1184), "寿永 元暦");
    EXPECT_EQ(names(1336), "建武 延元");
    EXPECT_EQ(names(1989), "昭和 平成");
    EXPECT_EQ(names(2019), "平成 令和");
    EXPECT_EQ(names(2030), "令和");
    EXPECT_EQ(names(1381), "天授 康暦 永徳 弘和");
    // A year beyond 16 bits is its own year, not 2019 (67555 − 65536).
    EXPECT_EQ(names(67555), "令和");
    EXPECT_EQ(names(-5), "");
}

TEST(EraTableTest, AbbreviationStyleCarriesOver) {
    const EraEntry& reiwa = *lookupEra(u"令和");
    const struct {
        const char16_t* written;
        const char* expected;
    } cases[] = {{u"平成", "令和"}, {u"Ｈ．", "Ｒ．"}, {u"H.", "R."},       {u"㍻", "㋿"},
                 {u"平", "令"},     {u"Ｒ", "Ｒ"},     {u"平成年", "令和"}, {u"X", "令和"}};
    for (const auto& c : cases)
        EXPECT_EQ(toUtf8(eraAbbreviationLike(reiwa, c.written)), c.expected) << toUtf8(c.written);
    EXPECT_EQ(toUtf8(eraAbbreviationLike(*lookupEra(u"慶応"), u"Ｈ")), "慶応");
}

}  // namespace
}  // namespace zmprf
