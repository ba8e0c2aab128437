#include "engine/foundation/text_file_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/text_reading.h"
#include "temp_folder.h"

namespace zmprf {
namespace {

using ferro::platform::Encoding;
using Lines = std::vector<std::u16string>;

std::string encoded(std::u16string_view text, Encoding encoding, bool bom) {
    std::string bytes = ferro::platform::encode(text, encoding).bytes;
    if (!bom) return bytes;
    switch (encoding) {
        case Encoding::utf8:
            return "\xEF\xBB\xBF" + bytes;
        case Encoding::utf16le:
            return "\xFF\xFE" + bytes;
        case Encoding::utf16be:
            return "\xFE\xFF" + bytes;
        default:
            return bytes;
    }
}

TEST(TextFileReader, EveryEncodingAndLineEnd) {
    testing::TempFolder folder;
    // Hiragana-rich lines so that the scores tell the encodings apart; CP932's own characters included.
    const Lines expected = {u"これはひらがなのぶんです", u"かたかなテストと①㈱～", u"さいごのぎょうです"};
    struct EncodingCase {
        Encoding encoding;
        bool bom;
        TextEncoding detected;
    };
    const EncodingCase encodings[] = {
        {Encoding::utf16le, true, kTextEncodingUtf16Le}, {Encoding::utf16le, false, kTextEncodingUtf16Le},
        {Encoding::utf16be, true, kTextEncodingUtf16Be}, {Encoding::utf16be, false, kTextEncodingUtf16Be},
        {Encoding::utf8, true, kTextEncodingUtf8},       {Encoding::utf8, false, kTextEncodingUtf8},
        {Encoding::cp932, false, kTextEncodingShiftJis}, {Encoding::eucJp, false, kTextEncodingEucJp},
    };
    const std::u16string ends[] = {u"\r\n", u"\r", u"\n"};
    int n = 0;
    for (const EncodingCase& e : encodings) {
        for (const std::u16string& end : ends) {
            Lines lines = expected;
            if (e.encoding == Encoding::eucJp) lines[1] = u"かたかなテストと漢字";  // EUC-JP lacks ① and ㈱
            std::u16string text = lines[0] + end + lines[1] + end + lines[2] + end;
            std::string path = folder.write("f" + std::to_string(n++) + ".txt", encoded(text, e.encoding, e.bom));
            UnicodeTextReader reader;
            Lines got;
            ASSERT_TRUE(reader.readLines(DualString(ferro::platform::fromUtf8(path)), got)) << path;
            EXPECT_EQ(reader.encoding(), e.detected) << path;
            EXPECT_EQ(got, lines) << path;
            EXPECT_FALSE(reader.failed());
            EXPECT_EQ(reader.errorCode(), 0u);
        }
    }
}

// Bytes that are well-formed UTF-8 are read as UTF-8, however few and whatever they score in EUC-JP or
// Shift-JIS; EUC-JP and Shift-JIS are taken only for bytes that are no UTF-8.
TEST(TextFileReader, WellFormedUtf8IsReadAsWritten) {
    testing::TempFolder folder;
    const std::string asciiHead = std::string(ferro::platform::kTextDecidingBytes + 10, 'a') + "\n";
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        Lines lines;
    };
    const Case cases[] = {
        // Latin letters alone beyond ASCII: a tie with EUC-JP, which read café as caf辿.
        {"cafe", "caf\xC3\xA9 au lait\r\n", kTextEncodingUtf8, {u"café au lait"}},
        {"latin", "na\xC3\xAFve r\xC3\xA9sum\xC3\xA9 \xC3\xBC\xC3\x9F\r\n", kTextEncodingUtf8, {u"naïve résumé üß"}},
        // Symbols: dashes, quotation marks, signs, the euro, an arrow, and a character beyond the BMP.
        {"symbols",
         "\xE2\x80\x94 \xE2\x80\x9Cq\xE2\x80\x9D \xC2\xA9\xC2\xAE\xE2\x84\xA2 \xE2\x82\xAC"
         "5 \xE2\x86\x92",
         kTextEncodingUtf8,
         {u"— “q” ©®™ €5 →"}},
        {"dash alone", "\xE2\x80\x94", kTextEncodingUtf8, {u"—"}},
        {"beyond the BMP", "x \xF0\x9F\x98\x80", kTextEncodingUtf8, {u"x \U0001F600"}},
        // Under the symbol, control bytes that give every score less than nothing.
        {"controls", "\x01\x02\x03\x04\xC3\xA9", kTextEncodingUtf8, {u"\u0001\u0002\u0003\u0004é"}},
        // A head of ASCII longer than the sample: the bytes after it decide.
        {"ascii head, UTF-8",
         asciiHead + "caf\xC3\xA9\n",
         kTextEncodingUtf8,
         {ferro::platform::fromUtf8(asciiHead.substr(0, asciiHead.size() - 1)), u"café"}},
        {"ascii head, Shift-JIS",
         asciiHead + "\x82\xB1\x82\xEA\x82\xCD\n",
         kTextEncodingShiftJis,
         {ferro::platform::fromUtf8(asciiHead.substr(0, asciiHead.size() - 1)), u"これは"}},
        // A character cut by the end of the sample.
        {"cut at the sample's end",
         std::string(ferro::platform::kTextDecidingBytes - 1, 'a') + "\xC3\xA9",
         kTextEncodingUtf8,
         {std::u16string(ferro::platform::kTextDecidingBytes - 1, u'a') + u"é"}},
        // Bytes that are no UTF-8 keep the scores' decision.
        {"EUC-JP", encoded(u"これは漢字 abc\n", Encoding::eucJp, false), kTextEncodingEucJp, {u"これは漢字 abc"}},
        {"Shift-JIS", encoded(u"これは漢字\n", Encoding::cp932, false), kTextEncodingShiftJis, {u"これは漢字"}},
        {"short Shift-JIS", encoded(u"ひ", Encoding::cp932, false), kTextEncodingShiftJis, {u"ひ"}},
        {"overlong", "caf\xC0\xA9 \xA4\xB3\xA4\xEC", kTextEncodingEucJp, {}},
        {"surrogate", "\xED\xA0\x80 \xA4\xB3\xA4\xEC", kTextEncodingNone, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(detectTextEncoding(c.bytes), c.encoding) << c.name;
        UnicodeTextReader reader;
        Lines lines;
        ASSERT_TRUE(reader.readLines(DualString(folder.write("case.txt", c.bytes).c_str()), lines)) << c.name;
        EXPECT_EQ(reader.encoding(), c.encoding) << c.name;
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, c.lines) << c.name;
        }
    }
}

TEST(TextFileReader, LineSplitting) {
    struct Case {
        std::u16string text;
        Lines lines;
    };
    const Case cases[] = {
        {u"X\r\nY\rZ", {u"X", u"Y", u"Z"}},
        {u"X\r\n", {u"X"}},
        {u"a\nb\n", {u"a", u"b"}},  // a lone LF ends a line too
        {u"a\n\nb", {u"a", u"", u"b"}},
        {u"\r\n", {u""}},
        {u"", {}},
        {u"\uFEFF", {}},
        {u"\uFEFFx\r\r\ny", {u"x", u"", u"y"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitTextLines(c.text), c.lines);
    EXPECT_EQ(normalizeLineEnds(u"\uFEFFa\r\nb\rc\n"), u"a\nb\nc\n");
}

TEST(TextFileReader, ReadLineProtocolAndRemainingLines) {
    testing::TempFolder folder;
    std::string path = folder.write("two.txt", "one\r\ntwo\r\n");
    UnicodeTextReader reader;
    ASSERT_TRUE(reader.open(DualString(path.c_str())));
    std::u16string line;
    int got = -1;
    EXPECT_TRUE(reader.readLine(line, got));
    EXPECT_EQ(got, 1);
    EXPECT_EQ(line, u"one");
    EXPECT_FALSE(reader.readLine(line, got));
    EXPECT_EQ(got, 1);
    EXPECT_EQ(line, u"two");
    EXPECT_FALSE(reader.readLine(line, got));
    EXPECT_EQ(got, 0);
    EXPECT_EQ(line, u"");

    reader.rewind();
    ASSERT_TRUE(reader.readLine(line, got));
    Lines rest{u"stale"};
    EXPECT_TRUE(reader.readRemainingLines(rest));
    EXPECT_EQ(rest, Lines{u"two"});
    EXPECT_FALSE(reader.readRemainingLines(rest));
    EXPECT_TRUE(rest.empty());

    std::u16string text;
    EXPECT_TRUE(reader.readText(DualString(path.c_str()), text));
    EXPECT_EQ(text, u"one\ntwo\n");
}

TEST(TextFileReader, SpecialFilesAndFailures) {
    testing::TempFolder folder;
    UnicodeTextReader reader;
    Lines lines{u"old"};
    ASSERT_TRUE(reader.readLines(DualString(folder.write("bom.txt", "\xFF\xFE").c_str()), lines));
    EXPECT_TRUE(lines.empty());

    // UTF-8 beyond the BMP decodes to a surrogate pair.
    ASSERT_TRUE(
        reader.readLines(DualString(folder.write("u8.txt", "\xEF\xBB\xBF\xC3\xA9\xF0\xA0\x80\x8B").c_str()), lines));
    EXPECT_EQ(lines, Lines{u"\u00E9\U0002000B"});

    // Control bytes that every encoding reads alike and none as a text are read as they are.
    ASSERT_TRUE(reader.readLines(DualString(folder.write("ctl.txt", std::string("\x01\x02\x03", 3)).c_str()), lines));
    EXPECT_EQ(reader.encoding(), kTextEncodingUtf8);
    EXPECT_EQ(lines, Lines{u"\u0001\u0002\u0003"});

    EXPECT_FALSE(reader.open(DualString(folder.file("missing.txt").c_str())));
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.errorCode(), static_cast<uint32_t>(kTextReaderCannotOpen));
    std::u16string line;
    int got = -1;
    EXPECT_FALSE(reader.readLine(line, got));  // the earlier file is gone
    EXPECT_EQ(got, 0);

    EXPECT_FALSE(reader.open(DualString(folder.path().string().c_str())));  // a folder
    EXPECT_EQ(reader.errorCode(), static_cast<uint32_t>(kTextReaderCannotOpen));

    std::string longPath = "/" + std::string(300, 'a') + ".txt";
    EXPECT_FALSE(reader.open(DualString(longPath.c_str())));
    EXPECT_EQ(reader.errorCode(), static_cast<uint32_t>(kTextReaderBadPath));
    EXPECT_FALSE(reader.open(DualString("")));
    EXPECT_EQ(reader.errorCode(), static_cast<uint32_t>(kTextReaderBadPath));

    // A good open clears the failure.
    ASSERT_TRUE(reader.open(DualString(folder.write("ok.txt", "ok\n").c_str())));
    EXPECT_FALSE(reader.failed());
    EXPECT_EQ(reader.errorCode(), 0u);
}

// Unmarked files are read in the encoding whose reading reads as Japanese text; where two readings stay plausible
// the file is refused (error code 4) rather than read as a text it may not hold. NUL bytes never make UTF-16.
TEST(TextFileReader, UnmarkedFilesAreReadAsWrittenOrRefused) {
    testing::TempFolder folder;
    const auto bytes = [](std::u16string_view text, Encoding encoding) { return encoded(text, encoding, false); };
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;  // kTextEncodingNone: refused
        Lines lines;
    };
    const Case cases[] = {
        // Level-2 kanji in UTF-16 without a mark were read as Shift-JIS (「|_o0啓ｧt`0」).
        {"完璧 in UTF-16LE", bytes(u"彼は完璧だ", Encoding::utf16le), kTextEncodingUtf16Le, {u"彼は完璧だ"}},
        {"曖昧 in UTF-16LE", bytes(u"曖昧な表現です", Encoding::utf16le), kTextEncodingUtf16Le, {u"曖昧な表現です"}},
        {"語彙 in UTF-16BE, a line end", bytes(u"語彙が豊かだ\n", Encoding::utf16be), kTextEncodingUtf16Be, {u"語彙が豊かだ"}},
        {"a line end's NUL", bytes(u"彼は完璧な人です\n", Encoding::utf16le), kTextEncodingUtf16Le, {u"彼は完璧な人です"}},
        // Short EUC-JP was read as half-width katakana (「､ｳ､ﾋ､ﾁ､ﾏ」).
        {"short EUC-JP", bytes(u"こんにちは", Encoding::eucJp), kTextEncodingEucJp, {u"こんにちは"}},
        {"short EUC-JP, a line end", bytes(u"こんにちは\n", Encoding::eucJp), kTextEncodingEucJp, {u"こんにちは"}},
        {"two kanji in EUC-JP", bytes(u"完了", Encoding::eucJp), kTextEncodingEucJp, {u"完了"}},
        // A NUL in a UTF-8 file was taken for UTF-16 and the file read as garbage; one at the end is padding.
        {"UTF-8 and a NUL at its end", bytes(u"ドキドキ\nワクワク\n", Encoding::utf8) + '\0', kTextEncodingUtf8,
         {u"ドキドキ", u"ワクワク"}},
        {"UTF-8 and NULs at its end", bytes(u"ドキドキ", Encoding::utf8) + std::string(3, '\0'), kTextEncodingUtf8,
         {u"ドキドキ"}},
        {"UTF-8 and a NUL within", bytes(u"これは\nです", Encoding::utf8).insert(3, 1, '\0'), kTextEncodingUtf8,
         {std::u16string(u"こ\0れは", 4), u"です"}},
        // Bytes that read as Japanese in two encodings: 一 alone is N the other way round; level-2 kanji alone are
        // level-2 kanji in both Shift-JIS and EUC-JP.
        {"一 in UTF-16LE", bytes(u"一", Encoding::utf16le), kTextEncodingNone, {}},
        {"level 2 alone", std::string("\xE0\xA1"), kTextEncodingNone, {}},
        // é alone in UTF-8 is 辿 in EUC-JP; in a word it is UTF-8's (café, above).
        {"one letter", "\xC3\xA9", kTextEncodingNone, {}},
        {"one letter and a line end", "\xC3\xBC\n", kTextEncodingNone, {}},
    };
    for (const Case& c : cases) {
        const TextDetection detection = detectText(c.bytes);
        UnicodeTextReader reader;
        Lines lines;
        const bool read = reader.readLines(DualString(folder.write("case.txt", c.bytes).c_str()), lines);
        if (c.encoding == kTextEncodingNone) {
            EXPECT_TRUE(detection.ambiguous) << c.name;
            EXPECT_FALSE(read) << c.name;
            EXPECT_EQ(reader.errorCode(), static_cast<uint32_t>(kTextReaderUnknownEncoding)) << c.name;
            continue;
        }
        EXPECT_EQ(detection.encoding, c.encoding) << c.name << ": " << detection.readings;
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(reader.encoding(), c.encoding) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
    EXPECT_EQ(detectText(encoded(u"一", Encoding::utf16le, false)).readings,
              "read as UTF-16BE it is 「N」 and as UTF-16LE 「一」");
    EXPECT_EQ(detectTextEncoding(""), kTextEncodingUtf8);
    EXPECT_EQ(decodeTextBytes("\xC3\xA9", kTextEncodingUtf8), u"\u00E9");
    EXPECT_EQ(decodeTextBytes("A\x82", kTextEncodingShiftJis), u"A");  // cut lead byte dropped
}

}  // namespace
}  // namespace zmprf
