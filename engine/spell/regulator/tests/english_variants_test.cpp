// English spelling variants: the three modes, word shapes, hyphens, apostrophes and the packed word lists.
#include "engine/spell/regulator/english_variants.h"
#include "engine/spell/regulator/regulation_table.h"
#include "engine/spell/regulator/regulator_data.h"
#include "engine/spell/regulator/text_regulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zmprf::regulation {
namespace {

// Runs words and short phrases through a TextRegulator and compares the output and, where it
// matters, the position map. Tests that pass an empty table see the rules and endings at work with
// no list entry to interfere; tests that pass no table use the lists the regulator starts with.
// The table tests build small containers by hand, read them back, and feed shortened or altered
// bytes to the loader. Each call of the helper makes its own regulator, so cases there can't
// influence one another.
constexpr std::uint32_t kMode1 = 0x40000000;
constexpr std::uint32_t kMode2 = 0x80000000;
// The bits of modes 1 and 2 together, so inflections and spellings are both folded.
constexpr std::uint32_t kMode3 = 0xC0000000;

// A null table leaves the regulator's own table in place. The checks on setOptions and
// regulateWhole don't stop the test, so after a failure the caller still gets whatever was written
// and usually reports a second mismatch.
std::u16string regulated(std::uint32_t options, std::u16string_view text, std::vector<std::int32_t>* map = nullptr,
                         std::shared_ptr<const RegulationTable> table = nullptr) {
    TextRegulator regulator;
    if (table) regulator.useVariantTable(table);
    EXPECT_TRUE(regulator.setOptions(400, options));
    std::u16string out;
    EXPECT_TRUE(regulator.regulateWhole(text, out, map));
    return out;
}

// A table with no words, so that only the rules and endings act.
std::shared_ptr<const RegulationTable> emptyTable() {
    // The result can be null when the container is rejected, hence the ASSERT_TRUE in callers
    // before they use it.
    return RegulationTable::load(RegulationTable::buildContainer({}, {}, {}));
}

TEST(EnglishVariants, RulesOfModeTwoOnWordsInNoList) {
    const auto table = emptyTable();
    ASSERT_TRUE(table);
    struct Case {
        std::u16string in, out;
    };
    // The rules go by letters, not by meaning: plough loses its u just as colour does. The result
    // is a meeting point for comparison, not correct spelling, which is why organize turns into
    // organise while organise stays. Full-width letters stay full-width, an initial or full
    // capital is kept, and a word with irregular capitals such as ColoUr passes unchanged.
    const Case cases[] = {
        {u"colour", u"color"},         {u"centre", u"center"},     {u"connection", u"connexion"},
        {u"judgement", u"judgment"},   {u"programme", u"program"}, {u"travelled", u"traveled"},
        {u"plough", u"plogh"},         {u"Colour", u"Color"},      {u"COLOUR", u"COLOR"},
        {u"organize", u"organise"},    {u"organise", u"organise"}, {u"ｃｏｌｏｕｒ", u"ｃｏｌｏｒ"},
        {u"well-known", u"wellknown"}, {u"ColoUr", u"ColoUr"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(regulated(kMode2, c.in, nullptr, table), c.out);
    }
}

TEST(EnglishVariants, InflectionsOfModeOne) {
    const auto table = emptyTable();
    struct Case {
        std::u16string in, out;
    };
    // Outputs are stems and need not be words: studies and studied both end as stud, with no y put
    // back. In stopped the doubled p is reduced as well, so that it meets stop.
    const Case cases[] = {
        {u"zorbies", u"zorb"}, {u"walked", u"walk"},  {u"walks", u"walk"},   {u"walking", u"walk"},
        {u"studies", u"stud"}, {u"studied", u"stud"}, {u"stopped", u"stop"}, {u"Walking", u"Walk"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(regulated(kMode1, c.in, nullptr, table), c.out);
    }
}

TEST(EnglishVariants, BritishAndAmericanSpellingsMeetInEveryMode) {
    // Pairs from the project's word list, and inflected forms of one word.
    const std::vector<std::vector<std::u16string>> groups2 = {
        {u"colour", u"color"},      {u"organise", u"organize"}, {u"organisation", u"organization"},
        {u"tyre", u"tire"},         {u"grey", u"gray"},         {u"aluminium", u"aluminum"},
        {u"catalogue", u"catalog"}, {u"cheque", u"check"},      {u"defence", u"defense"},
        {u"analyse", u"analyze"},   {u"licence", u"license"},
    };
    // Just the two outputs are compared, so the lists may choose either spelling, or a third, as
    // the common form.
    for (const auto& g : groups2) {
        EXPECT_EQ(regulated(kMode2, g[0]), regulated(kMode2, g[1])) << std::string(g[1].begin(), g[1].end());
    }
    const std::vector<std::vector<std::u16string>> groups3 = {
        {u"colour", u"color", u"colours", u"colors", u"coloured", u"colored", u"colouring"},
        {u"organise", u"organize", u"organised", u"organized", u"organising", u"organizing"},
        {u"travelled", u"traveled", u"travelling", u"traveling"},
        {u"centre", u"center", u"centres", u"centers"},
        {u"tyre", u"tire"},
        {u"went", u"go", u"goes"},
    };
    // Comparing each form with the first one is enough, because equality with one common output
    // makes all forms of the group equal.
    for (const auto& g : groups3) {
        for (const auto& w : g) {
            EXPECT_EQ(regulated(kMode3, w), regulated(kMode3, g[0])) << std::string(w.begin(), w.end());
        }
    }
    // No ending rule leads from children to child or from went to go; these need list entries, so
    // the default table is used here.
    EXPECT_EQ(regulated(kMode1, u"children"), regulated(kMode1, u"child"));
    EXPECT_EQ(regulated(kMode1, u"went"), regulated(kMode1, u"go"));
}

TEST(EnglishVariants, EveryListedPairMeetsInModesTwoAndThree) {
    TextRegulator spellings(400, kMode2), both(400, kMode3);
    // Without this bound an empty or truncated row table would let the loop pass with little or
    // nothing checked.
    ASSERT_GT(data::kEnglishSpellingRowsCount, 1000u);
    for (std::size_t row = 0; row < data::kEnglishSpellingRowsCount; ++row) {
        const std::u16string british = data::kEnglishSpellingRows[row][0];
        const std::u16string american = data::kEnglishSpellingRows[row][1];
        std::u16string a, b;
        ASSERT_TRUE(spellings.regulateWhole(british, a) && spellings.regulateWhole(american, b));
        EXPECT_EQ(a, b) << std::string(american.begin(), american.end());
        ASSERT_TRUE(both.regulateWhole(british, a) && both.regulateWhole(american, b));
        EXPECT_EQ(a, b) << std::string(american.begin(), american.end());
    }
}

TEST(EnglishVariants, PositionMapOfRewrittenWords) {
    const auto table = emptyTable();
    std::vector<std::int32_t> map;
    // colour -> color: c o l o u r; the rule ou writes one o, u joins it.
    EXPECT_EQ(regulated(kMode2, u"a colour.", &map, table), u"a color.");
    // One entry per input unit: nine in, eight out. From the joined u onwards the entries run one
    // behind, so r at 7 maps to 6 and the full stop at 8 maps to 7.
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 5, 6, 7}));
    // The hyphen of well-known vanishes with code -101.
    EXPECT_EQ(regulated(kMode2, u"well-known", &map, table), u"wellknown");
    // Negative entries are codes, not positions, so a reader of the map must test the sign before
    // using an entry as an index.
    EXPECT_EQ(map[4], -101);
    // zorbies: the ending ies has no stem, so its units map to the b before it.
    EXPECT_EQ(regulated(kMode1, u"zorbies", &map, table), u"zorb");
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, 1, 2, 3, 3, 3, 3}));
}

TEST(EnglishVariants, ApostropheCutsTheWordAndLongWordsAreSplit) {
    const auto table = emptyTable();
    // The part before the apostrophe is reduced as a word of its own, and the rest is copied.
    EXPECT_EQ(regulated(kMode1, u"walked's", nullptr, table), u"walk's");
    // 30 letters: the first 23 are written as they are, the last 7 form a word of their own.
    const std::u16string longWord = u"aaaaaaaaaaaaaaaaaaaaaaawalking";
    EXPECT_EQ(regulated(kMode1, longWord, nullptr, table), u"aaaaaaaaaaaaaaaaaaaaaaawalk");
    // Width and case folding still apply to rewritten words.
    EXPECT_EQ(regulated(kMode2 | 0xC, u"colour", nullptr, table), u"ＣＯＬＯＲ");
}

TEST(EnglishVariants, PackedListsRoundTrip) {
    // The three arguments become lists 1, 2 and 3, with two, one and three columns. The last
    // argument of lookup picks the column, counting the key as column 0: for gaol, column 1 is "$"
    // and column 2 is jail.
    const auto table = RegulationTable::load(RegulationTable::buildContainer(
        {{{"went", "go"}}, {{"ran", "run"}}}, {{{"colour"}}}, {{{"tyre", "tire", "tire"}}, {{"gaol", "$", "jail"}}}));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->entryCount(1), 2u);
    EXPECT_EQ(table->lookup(1, "went", 1), "go");
    EXPECT_EQ(table->lookup(1, "ran", 1), "run");
    // Lookup goes by the first column alone; run appears just as the value of ran, so it isn't
    // found.
    EXPECT_FALSE(table->lookup(1, "run", 1));
    EXPECT_TRUE(table->contains(2, "colour"));
    EXPECT_EQ(table->lookup(3, "tyre", 2), "tire");
    EXPECT_EQ(table->lookup(3, "gaol", 1), "$");
    // "$" makes a word vanish; its units map to the output unit before it.
    std::vector<std::int32_t> map;
    EXPECT_EQ(regulated(kMode2, u"a gaol", &map, table), u"a ");
    EXPECT_EQ(map, (std::vector<std::int32_t>{0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(table->pack("abcdefghijklmnopqrstuvwxyzabcdefghij").size(), 0u);  // over 23 bytes
}

TEST(EnglishVariants, DamagedContainersAreRejected) {
    auto bytes = RegulationTable::buildContainer({{{"went", "go"}}}, {}, {});
    // The intact bytes must load first; otherwise the rejections below could come from a bad
    // container rather than from the damage.
    ASSERT_TRUE(RegulationTable::load(bytes));
    EXPECT_FALSE(RegulationTable::load(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 100)));
    EXPECT_FALSE(RegulationTable::load(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 1)));
    // Works on a copy so that the altered byte is the one difference from a container known to
    // load.
    auto badCount = bytes;
    badCount[300] = 0xFF;
    EXPECT_FALSE(RegulationTable::load(badCount));
}

TEST(EnglishVariants, BuiltInTableHoldsTheProjectLists) {
    const auto table = RegulationTable::builtIn();
    ASSERT_TRUE(table);
    // Lower bounds rather than exact counts let the lists grow without a change here.
    EXPECT_GT(table->entryCount(1), 200u);
    EXPECT_GT(table->entryCount(2), 1000u);
    EXPECT_GT(table->entryCount(3), 50u);
    EXPECT_TRUE(table->contains(2, "colour"));
}

}  // namespace
}  // namespace zmprf::regulation
