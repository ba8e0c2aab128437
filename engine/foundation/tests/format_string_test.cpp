/*
 * Checks the printf-like formatString on UTF-16 text, conversion by conversion, then its length
 * limit, which formatWide does not have. Arguments are matched by their real type, so a wrong or
 * missing one gives defined text.
 */
#include "engine/foundation/format_string.h"

#include <gtest/gtest.h>

#include <string>

namespace zmprf {
namespace {

enum class Colour { red, green, blue };

TEST(FormatString, Conversions) {
    const std::u16string wide = u"校正";
    const std::string narrow = "zmprf::MorphEngine";
    struct Case {
        std::u16string actual;
        std::u16string expected;
    };
    // Numbers are cut to the width the conversion names: -1 as %u is 4294967295, and 70000 as %hd
    // is 70000 - 65536 = 4464. A missing argument prints nothing, as does %n, and an unknown
    // conversion prints its letter.
    const Case cases[] = {
        {formatString(u"未知の校正コマンドID(%s)", u"頻出語"), u"未知の校正コマンドID(頻出語)"},
        {formatString(u"[%s]", wide), u"[校正]"},
        {formatString(u"辞書エンジン(%S)へのキャスト失敗", narrow),
         u"辞書エンジン(zmprf::MorphEngine)へのキャスト失敗"},
        {formatString(u"%S", "\x8d\x5a\x90\xb3"), u"校正"},  // narrow text is CP932
        {formatString(u"%d|%i|%d", 42, -7, -2147483647 - 1), u"42|-7|-2147483648"},
        {formatString(u"%u", -1), u"4294967295"},
        {formatString(u"%ld", 123456L), u"123456"},
        {formatString(u"%x|%X|%#x|%#X|%#x", 0xbeefu, 0xbeefu, 255, 255, 0), u"beef|BEEF|0xff|0XFF|0"},
        {formatString(u"%08x", 0x12ab), u"000012ab"},
        {formatString(u"%5d|%-5d|%05d|%+d|% d", 42, 42, -42, 42, 42), u"   42|42   |-0042|+42| 42"},
        {formatString(u"%.3d|%*d|%.*s", 7, 4, 9, 2, u"abcdef"), u"007|   9|ab"},
        {formatString(u"%lld|%I64u|%hd", -5000000000LL, 5000000000ULL, 70000), u"-5000000000|5000000000|4464"},
        {formatString(u"%c%C", u'字', 'A'), u"字A"},
        {formatString(u"%d|%d", Colour::blue, static_cast<uint8_t>(200)), u"2|200"},
        {formatString(u"%.2f|%e", 3.14159, 1.5), u"3.14|1.500000e+00"},
        {formatString(u"100%%"), u"100%"},
        {formatString(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {formatString(u"missing(%d)(%s)"), u"missing()()"},
        {formatString(u"%n|%q", 1), u"|q"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatString, CapsAt511Units) {
    std::u16string longText(600, u'あ');
    std::u16string out = formatString(u"%s", longText);
    EXPECT_EQ(out.size(), kFormatStringMaxUnits);
    EXPECT_EQ(out, longText.substr(0, 511));

    // A cut never leaves half a surrogate pair.
    std::u16string pairs;
    // Makes 600 units in 300 pairs. A cut at 511 would keep 255 pairs and half of the next, so
    // that half is dropped and 510 units remain, ending in a low surrogate.
    for (int i = 0; i < 300; ++i) pairs += u"\U0002000B";
    out = formatString(u"%s", pairs);  // unit 511 would be a high surrogate
    EXPECT_EQ(out.size(), 510u);
    EXPECT_TRUE(out.back() >= 0xDC00 && out.back() <= 0xDFFF);

    // formatWide has no limit.
    EXPECT_EQ(formatWide(u"%s%s", longText, longText).size(), 1200u);
}

}  // namespace
}  // namespace zmprf
