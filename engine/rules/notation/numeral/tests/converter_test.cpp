// Conversion requests: every form a request asks for, following the writer's own style where it is open.
#include <gtest/gtest.h>

#include "engine/rules/notation/numeral/numeral_converter.h"
#include "numeral_test_support.h"

namespace zmprf::numeraltest {
namespace {

// notation | layout << 8 | separator << 16 | point << 24
constexpr std::uint32_t request(std::uint32_t notation, std::uint32_t layout = 0, std::uint32_t separator = 0,
                                std::uint32_t point = 0) {
    return notation | layout << 8 | separator << 16 | point << 24;
}

std::string converted(const char* utf8, std::uint32_t word) {
    NumeralConverter converter;
    std::vector<std::u16string> out;
    const bool any = converter.convert(u16(utf8), word, out);
    EXPECT_EQ(any, !out.empty()) << utf8;
    std::string joined;
    for (const std::u16string& s : out) joined += (joined.empty() ? "" : " | ") + u8(s);
    return joined;
}

TEST(NumeralConverter, RequestsAndTheWritersOwnStyle) {
    const std::tuple<const char*, std::uint32_t, const char*> cases[] = {
        // Kanji, the rest as in the source: one digit group without separator.
        {"2000", request(33), "二〇〇〇"},
        {"二千", request(17, 0x40), "2000"},
        {"2000", request(17, 0x40), ""},  // the only result equals the input
        {"1234567", request(17, 0x40, 0x11), "1,234,567"},
        {"1234567", request(17, 0x40, 0x13), "1,234,567 | 1，234，567"},
        {"1234567", request(17, 0x40, 0x10), "1,234,567"},
        {"1,234,567", request(18), "１,２３４,５６７"},           // the separator as in the source
        {"1,234,567", request(18, 0, 0x10), "１,２３４,５６７"},  // the comma family in the source's width
        {"1,234,567", request(18, 0, 0x12), "１，２３４，５６７"},
        {"1,234,567", request(17, 0x40, 0x40), "1234567"},
        {"二千三百", request(17), "2千3百"},  // the unit words stay
        {"二千三百", request(17, 0x40), "2300"},
        {"三億五千万", request(17), "3億5千万"},
        {"3億5000万", request(33, 0x01), "三億五千万"},
        {"1億2345万", request(17, 0x40), "123450000"},
        {"12345", request(34, 0x01), "壱萬弐千参百四拾五"},
        {"3.5", request(33, 0x40), "三.五"},
        {"3.5", request(17, 0x40, 0, 0x22), "3・5"},
        // No notation: no alphabet, so the expression's default, the formal numerals.
        {"12345", request(4, 0x40), "壱弐参四五"},
        {"12345", request(0x90, 0x40), "壱弐参四五"},
        // No layout.
        {"12345", request(17, 0x80), ""},
        // Not a numeral at the start.
        {"約300", request(33), ""},
    };
    for (const auto& [text, word, expected] : cases) {
        EXPECT_EQ(converted(text, word), expected) << text << " " << std::hex << word;
    }
}

TEST(NumeralConverter, TheConverterIsReusedCallAfterCall) {
    NumeralConverter converter;
    std::vector<std::u16string> out;
    EXPECT_TRUE(converter.convert(u"2020", request(33), out));
    EXPECT_EQ(out, std::vector<std::u16string>{u"二〇二〇"});
    EXPECT_TRUE(converter.convert(u"二〇二〇", request(17), out));
    EXPECT_EQ(out, std::vector<std::u16string>{u"2020"});
    EXPECT_FALSE(converter.convert(u"", request(17), out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace zmprf::numeraltest
