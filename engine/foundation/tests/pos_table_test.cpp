/*
 * Checks the table of part-of-speech codes from several sides: chosen rows spelled out here, rules
 * that hold over the whole table, and a row-by-row comparison with the data file. A code leads to
 * its row through posCodeInfo and to one of two name forms through posCodeName, while
 * posCodeFromName goes back from the plain form. Code 0 doubles as the answer for an unknown name,
 * which works because row 0 has no name. Codes past the end throw.
 */
#include "engine/foundation/pos_table.h"

#include <gtest/gtest.h>

#include "platform/codec.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace zmprf {
namespace {

// Turns a missing name into visible text, so that named and unnamed rows can be compared and
// printed alike. The cast keeps one byte of each unit, which would garble anything outside ASCII.
std::string nameOrNull(const char16_t* s) {
    if (!s) return "(null)";
    std::string out;
    for (; *s; ++s) out += static_cast<char>(*s);  // names are ASCII
    return out;
}

// One expected row: name is what posCodeName gives when its flag is true, spacedName when it is
// false. The text "(null)" stands for a null pointer.
struct RowCase {
    std::uint32_t code;
    std::array<std::uint16_t, 5> words;
    const char* name;
    const char* spacedName;
};

TEST(PosTable, RowsAcrossTheTable) {
    // The rows cover the three kinds: both names, a spaced name alone (158, 174, 249), and
    // neither. Rows with neither may still carry words, as 300 and 308 to 312 do.
    const RowCase cases[] = {
        {0, {0, 0, 0, 0, 0}, "(null)", "(null)"},
        {1, {0x8000, 0x8000, 0, 0, 0}, "#1100", "#11 00"},
        {5, {0x8000, 0x8800, 0, 0, 0}, "#1130", "#11 30"},
        {7, {0, 0, 0, 0, 0}, "(null)", "(null)"},
        {29, {0xc000, 0x8000, 0x0440, 0, 0}, "#1A00", "#1A 00"},
        {107, {0x4400, 0x8000, 0x0440, 0, 0}, "#4302", "#43 02"},
        {158, {0x1000, 0, 0x0200, 0, 0x0080}, "(null)", "#5L 01"},
        {174, {0x1000, 0, 0x0400, 0, 0x0020}, "(null)", "#5O 10"},
        {233, {0x2000, 0, 0x4010, 0, 0}, "$5K50", "$5K 50"},
        {249, {0x0004, 0, 0x0040, 0, 0x0020}, "(null)", "$5O 10"},
        {264, {0x1000, 0, 0x4000, 0, 0x0008}, "&3900", "&39 00"},
        {300, {0x2000, 0, 0x8000, 0x4000, 0}, "(null)", "(null)"},
        {308, {0x2000, 0, 0x8000, 0x8000, 0}, "(null)", "(null)"},
        {309, {0x2000, 0, 0x4000, 0, 0}, "(null)", "(null)"},
        {310, {0x2000, 0, 0x2000, 0, 0}, "(null)", "(null)"},
        {311, {0x0200, 0, 0, 0, 0}, "(null)", "(null)"},
        {312, {0x8000, 0x4000, 0, 0, 0}, "(null)", "(null)"},
        {471, {0x0100, 0, 0, 0, 0x0001}, "&3809", "&38 09"},
        {504, {0x0200, 0x2000, 0, 0, 0x00fc}, "=1112", "=11 12"},
        {551, {0x0200, 0x1000, 0, 0, 0x0054}, "=1339", "=13 39"},
        {587, {0x0200, 0x0600, 0, 0, 0x00fc}, "=1511", "=15 11"},
        {667, {0, 0, 0, 0, 0}, "\\1100", "\\11 00"},
        {685, {0x0088, 0x0400, 0, 0, 0}, "@1600", "@16 00"},
        {713, {0x4000, 0, 0x8000, 0x0080, 0}, "#5I10", "#5I 10"},
        {836, {0x1000, 0, 0x8000, 0, 0x0006}, "%5U06", "%5U 06"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        const PosCodeRow* row = posCodeInfo(c.code);
        ASSERT_NE(row, nullptr);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(row->word[i], c.words[i]) << "word " << i;
        EXPECT_EQ(nameOrNull(posCodeName(c.code, true)), c.name);
        EXPECT_EQ(nameOrNull(posCodeName(c.code, false)), c.spacedName);
    }
}

TEST(PosTable, NamesAndUnnamedRowsOverTheWholeTable) {
    int both = 0, spacedOnly = 0;
    for (std::uint32_t code = 0; code < kPosCodeCount; ++code) {
        const PosCodeRow* row = posCodeInfo(code);
        if (row->name) {
            ++both;
            ASSERT_NE(row->spacedName, nullptr) << code;
            // The spaced name is the plain name with one space after its third character.
            std::u16string plain(row->name), spaced(row->spacedName);
            EXPECT_EQ(plain.size(), 5u) << code;
            EXPECT_EQ(spaced, plain.substr(0, 3) + u" " + plain.substr(3)) << code;
            // The way back must give this very code, so no two rows can share a plain name. The
            // spaced form is not accepted for lookup.
            EXPECT_EQ(posCodeFromName(plain), static_cast<std::int32_t>(code));
            EXPECT_EQ(posCodeFromName(spaced), 0);
        } else if (row->spacedName) {
            ++spacedOnly;
            // Builds the plain name such a row would have, "#5L 01" giving "#5L01", and checks
            // that the lookup does not know it.
            std::u16string spaced(row->spacedName);
            EXPECT_EQ(posCodeFromName(spaced.substr(0, 3) + spaced.substr(4)), 0) << code;
        } else if (code < 300 || code > 312) {
            // Outside 300 to 312, a row without either name must be blank in its five words too.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(row->word[i], 0) << code;
        }
        EXPECT_EQ(row->word[0] & 0x0003, 0) << code;
    }
    // Together 585 named rows, which leaves 252 of the 837 with neither name. Adding or removing a
    // name in the table means changing these totals.
    EXPECT_EQ(both, 555);
    EXPECT_EQ(spacedOnly, 30);
}

TEST(PosTable, CompiledTableEqualsTheDataFile) {
    // The test run must set this variable to the source root; without it the test fails instead of
    // being skipped.
    const char* source = std::getenv("FERROLINT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream in(std::string(source) + "/data/pos-codes.tsv");
    ASSERT_TRUE(in) << "data/pos-codes.tsv";
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "code\tword0\tword1\tword2\tword3\tword4\tname\tspaced_name\tconstant");
    std::uint32_t rows = 0;
    while (std::getline(in, line)) {
        std::istringstream cells(line);
        std::string code, w[5], name, spaced;
        std::getline(cells, code, '\t');
        for (auto& word : w) std::getline(cells, word, '\t');
        std::getline(cells, name, '\t');
        // The ninth column, constant, is left unread, so a difference there goes unnoticed.
        std::getline(cells, spaced, '\t');
        // Codes must count up from 0 without a gap, because the running number is also the index
        // into the compiled table.
        ASSERT_EQ(std::stoul(code), rows);
        const PosCodeRow* row = posCodeInfo(rows);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(row->word[i], std::stoul(w[i], nullptr, 16)) << rows;
        // A lone "-" in the file marks a missing name and must match a null pointer.
        EXPECT_EQ(nameOrNull(row->name), name == "-" ? "(null)" : name) << rows;
        EXPECT_EQ(nameOrNull(row->spacedName), spaced == "-" ? "(null)" : spaced) << rows;
        ++rows;
    }
    // Without this total, a file cut short after its heading would pass.
    EXPECT_EQ(rows, 837u);
}

TEST(PosTable, FromName) {
    // Lookup is exact: lower case, a full-width sign, a space, or one character too few or too
    // many gives 0.
    const std::pair<std::u16string, std::int32_t> cases[] = {
        {u"#1A00", 29}, {u"#1100", 1}, {u"%5U06", 836}, {u"\\2300", 679}, {u"#11 00", 0}, {u"#5L01", 0},
        {u"", 0},       {u"#1a00", 0}, {u"＃1100", 0},  {u"#110", 0},     {u"#11000", 0},
    };
    for (const auto& [name, code] : cases) {
        EXPECT_EQ(posCodeFromName(name), code) << std::string(name.begin(), name.end());
    }
}

TEST(PosTable, CodeOutOfRangeThrowsWithItsNumber) {
    // 837 is the first code past the end, since 836 is the last row.
    for (std::uint32_t code : {837u, 1000u}) {
        try {
            posCodeInfo(code);
            FAIL() << "no exception for " << code;
        } catch (const std::out_of_range& e) {
            // The message is CP932 bytes, so it is decoded before comparing. FAIL above returns
            // from the test and throws nothing, so it cannot land in this handler.
            EXPECT_EQ(ferro::platform::fromCp932(e.what()),
                      std::u16string(u"不正な形態素品詞コード(") + (code == 837 ? u"837" : u"1000") + u")");
        }
        EXPECT_THROW(posCodeName(code, true), std::out_of_range);
        EXPECT_THROW(posCodeName(code, false), std::out_of_range);
    }
    // Signed decimal, as the code is printed signed.
    try {
        // With its 32 bits set, the code reads as -1 when signed.
        posCodeInfo(0xFFFFFFFFu);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(ferro::platform::fromCp932(e.what()), u"不正な形態素品詞コード(-1)");
    }
}

}  // namespace
}  // namespace zmprf
