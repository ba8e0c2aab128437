// Properties over many values and texts: a value written in any layout reads back as the same value, and no
// text, however mixed, breaks the analyser, the formatter, the converter or the lenient scan.
#include <gtest/gtest.h>

#include <random>

#include "engine/rules/notation/numeral/lenient_numeral_scanner.h"
#include "engine/rules/notation/numeral/numeral_converter.h"
#include "engine/rules/notation/numeral/numeral_expression.h"
#include "numeral_test_support.h"

namespace zmprf::numeraltest {
namespace {

using namespace numeral_format;

// Each random number is analysed once, and the parts recorded from it are then written in twelve
// layouts, each of which is read back and compared with the decimal string. A failure message
// carries the value together with the layout's flags or the written text, enough to repeat the
// case alone.
TEST(NumeralRoundTrip, EveryLayoutReadsBackAsTheSameValue) {
    // The seed is fixed and digits are taken with % from the raw engine output, whose sequence the
    // C++ standard defines, so a failing value comes up again on every run.
    std::mt19937_64 random(20240601);
    const std::uint32_t layouts[] = {
        kAscii | kPlain,
        kAscii | kSeparated,
        kFullwidth | kSeparated,
        kAscii | kGroups,
        kKanji | kGroups,
        kKanji | kUnitWords,
        kDaiji | kUnitWords,
        kAscii | kUnitWords,
        kAscii | kSeparatedGroups,
        kAscii | kPaddedGroups,
        kAscii | kSeparatedPaddedGroups,
        kKanji | kPlain,
    };
    for (int i = 0; i < 3000; ++i) {
        // Values of every size up to 16 digits, with many zeros.
        const int digits = 1 + static_cast<int>(random() % 16);
        std::string value;
        for (int d = 0; d < digits; ++d) {
            const auto r = random() % 10;
            // Of ten equally likely remainders, 0 to 3 all become the digit 0, so about four
            // digits in ten are zero and the digits 1, 2 and 3 do not occur.
            value += static_cast<char>('0' + (r < 4 ? 0 : r));
        }
        // Leading zeros go, but the cap at size() - 1 keeps one digit: "0040" becomes "40", and
        // "000", where the search gives npos, loses two characters and stays "0".
        value.erase(0, std::min(value.find_first_not_of('0'), value.size() - 1));
        NumberAnalizer source;
        const std::u16string sourceText = u16(value);
        ASSERT_TRUE(source.analyze(NumeralCursor(CharIterator(0, sourceText, 0)), true)) << value;
        ASSERT_EQ(valueOf(source), value);
        NumeralExpression expression;
        expression.setSource(source.start(), source.integerEnd(), &source.parts(), &source.fractionDigits());
        for (const std::uint32_t flags : layouts) {
            std::u16string written;
            expression.format(flags, written);
            ASSERT_FALSE(written.empty()) << value << " " << std::hex << flags;
            NumberAnalizer reader;
            std::u16string normalized;
            // The returned length must equal the whole written text, so a reader that stops early
            // fails even when the digits it did read look right.
            const std::int32_t length = reader.analyzeText(written, 0, normalized);
            EXPECT_EQ(length, static_cast<std::int32_t>(written.size())) << value << " as " << u8(written);
            std::u16string stripped = normalized;
            stripped.erase(0, std::min(stripped.find_first_not_of(u'0'), stripped.size() - 1));
            EXPECT_EQ(u8(stripped), value) << value << " as " << u8(written);
        }
    }
}

// One analyser, one converter and one scanner serve all 20000 texts, so state left over from one
// text would meet the next. Texts have 0 to 13 characters, the empty one included.
TEST(NumeralRoundTrip, MixedTextsBreakNothing) {
    const std::u16string alphabet = u"0123456789０１２〇零一壱二弐三参四五九十拾百千万萬億兆,，、､.．・･年円約 ";
    std::mt19937 random(7);
    NumberAnalizer analyser;
    NumeralConverter converter;
    NumberAnalizerForSuusiAyamari scanner;
    scanner.allowedSeparators = {u',', u'、'};
    for (int i = 0; i < 20000; ++i) {
        std::u16string text;
        const int size = static_cast<int>(random() % 14);
        for (int k = 0; k < size; ++k) text.push_back(alphabet[random() % alphabet.size()]);
        std::u16string normalized;
        const std::int32_t length = analyser.analyzeText(text, 0, normalized);
        ASSERT_GE(length, 0);
        ASSERT_LE(length, static_cast<std::int32_t>(text.size()));
        if (length > 0) {
            ASSERT_FALSE(normalized.empty()) << u8(text);
            for (char16_t c : normalized) ASSERT_TRUE((c >= u'0' && c <= u'9') || c == u'.') << u8(text);
            NumeralExpression expression;
            expression.setSource(analyser.start(), analyser.end(), &analyser.parts(), &analyser.fractionDigits());
            for (std::uint32_t bit = 19; bit <= 28; ++bit) {
                std::u16string out;
                // One bit from 19 to 28 is set at a time, with random lower bits cut to the mask
                // 0x1E8F. The output is not compared with anything; the call only has to return.
                expression.format((1u << bit) | (random() & 0x1E8F), out, u'万', 4);
            }
        }
        std::vector<std::u16string> forms;
        converter.convert(text, static_cast<std::uint32_t>(random()), forms);
        // The converter may return no form at all, but it must not offer the text it was given.
        for (const std::u16string& form : forms) ASSERT_NE(form, text);
        if (scanner.analyze(NumeralCursor(CharIterator(0, text, 0)))) {
            ASSERT_LE(scanner.end().position(), text.size());
            scanner.computeAttributes(false);
            CharIterator first, last;
            scanner.getNumeralRange(first, last);
            scanner.hasUnitOrderError(first, last);
        }
    }
}

}  // namespace
}  // namespace zmprf::numeraltest
