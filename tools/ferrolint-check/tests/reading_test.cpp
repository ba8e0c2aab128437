// Reading texts in their encodings, and placing findings in characters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/foundation/tests/japanese_samples.h"
#include "platform/codec.h"
#include "platform/text_reading.h"
#include "tools/ferrolint-check/input_text.h"
#include "tools/ferrolint-check/preset_table.h"
#include "tools/ferrolint-check/report.h"

namespace {

using ferro::check::decodeText;
using ferro::check::InputText;
using ferro::platform::Encoding;

const std::string kText = "今日は、晴れ。\r\nＡＢＣ 𠮟る\n";

std::string encoded(Encoding encoding) {
  return ferro::platform::encode(ferro::platform::fromUtf8(kText), encoding).bytes;
}

TEST(Reading, EveryEncodingGivesTheSameText) {
  struct Case {
    std::string bytes;
    const char* encoding;
  };
  const std::string sjisText = "今日は、晴れ。\n";
  const Case cases[] = {
      {kText, "UTF-8"},
      {"\xEF\xBB\xBF" + kText, "UTF-8 with BOM"},
      {"\xFF\xFE" + encoded(Encoding::utf16le), "UTF-16LE"},
      {"\xFE\xFF" + encoded(Encoding::utf16be), "UTF-16BE"},
      {encoded(Encoding::utf16le), "UTF-16LE"},  // no mark: told by its zero bytes
      {"\xFF\xFE\xFF\xFE" + encoded(Encoding::utf16le), "UTF-16LE"},  // a mark written twice counts once
      {"\xEF\xBB\xBF\xEF\xBB\xBF" + kText, "UTF-8 with BOM"},
  };
  for (const Case& c : cases) {
    InputText input;
    std::string error;
    ASSERT_TRUE(decodeText(c.bytes, input, error)) << c.encoding << ": " << error;
    EXPECT_EQ(input.utf8, kText) << c.encoding;
    EXPECT_EQ(input.encoding, c.encoding);
  }
  // Shift_JIS and EUC-JP (without the character outside JIS).
  for (Encoding encoding : {Encoding::cp932, Encoding::eucJp}) {
    InputText input;
    std::string error;
    const std::string bytes = ferro::platform::encode(ferro::platform::fromUtf8(sjisText), encoding).bytes;
    ASSERT_TRUE(decodeText(bytes, input, error)) << error;
    EXPECT_EQ(input.utf8, sjisText);
    EXPECT_EQ(input.encoding, ferro::platform::encodingName(encoding));
  }
}

TEST(Reading, WhatCannotBeReadSaysWhy) {
  InputText input;
  std::string error;
  EXPECT_FALSE(decodeText("\xFF\xFF\xFF\x80", input, error));
  EXPECT_NE(error.find("Shift_JIS"), std::string::npos) << error;
  EXPECT_FALSE(decodeText("\xEF\xBB\xBF\xFF", input, error));
  EXPECT_FALSE(decodeText(std::string("ab\0cd", 5), input, error));
  EXPECT_NE(error.find("zero"), std::string::npos) << error;
  // Bytes a byte-order mark names are refused in its name; unmarked bytes that no encoding reads are no text.
  EXPECT_FALSE(decodeText(std::string("\xFF\xFE\x00\xD8\x41\x00", 6), input, error));
  EXPECT_EQ(error, "not valid UTF-16LE");
  EXPECT_FALSE(decodeText(std::string("\x00\xD8\x41\x00\xFF\xFF\x00\x00", 8), input, error));
  EXPECT_EQ(error, "not a text in UTF-8, UTF-16, Shift_JIS (CP932) or EUC-JP");

  EXPECT_FALSE(ferro::check::readText("/nonexistent/file.txt", input, error));
  EXPECT_EQ(error, "no such file");
  EXPECT_FALSE(ferro::check::readText("/", input, error));
  EXPECT_EQ(error, "is a folder, not a file");
}

// Unmarked bytes are read in the encoding whose reading reads as Japanese text (platform/text_reading.h); where two
// readings stay plausible the text is refused with both named, never checked as a text the file does not hold. A
// zero byte is no sign of UTF-16: a stray one in a text in another encoding is a zero character there.
TEST(Reading, UnmarkedTextIsReadAsWrittenOrRefusedWithItsReadings) {
  const std::u16string indented = u"\u3000これは文です。\n\u3000二つ目の段落です。\n";
  const std::u16string oneLine = u"これは一つの例です";
  for (const std::u16string& text : {indented, oneLine, std::u16string(u"Plain English text.\n"),
                                     std::u16string(u"一\n"), std::u16string(u"一二三"), std::u16string(u"東京")}) {
    for (Encoding encoding : {Encoding::utf16le, Encoding::utf16be}) {
      InputText input;
      std::string error;
      ASSERT_TRUE(decodeText(ferro::platform::encode(text, encoding).bytes, input, error)) << error;
      EXPECT_EQ(input.utf8, ferro::platform::toUtf8(text));
      EXPECT_EQ(input.encoding, ferro::platform::encodingName(encoding));
    }
  }
  // What was misread or wrongly refused: level-2 kanji in UTF-16 read as Shift_JIS (「|_o0啓ｧt`0」, with a finding
  // on ｧ), UTF-16 refused as no text or for the zero byte of its line end, short EUC-JP read as half-width katakana
  // (「､ｳ､ﾋ､ﾁ､ﾏ」), a UTF-8 text with a NUL read as UTF-16.
  const struct {
    std::u16string text;
    Encoding encoding;
  } read[] = {
      {u"彼は完璧だ", Encoding::utf16le},     {u"彼は完璧だ", Encoding::utf16be},
      {u"曖昧な表現です", Encoding::utf16le}, {u"語彙が豊かだ", Encoding::utf16le},
      {u"彼は完璧な人です\n", Encoding::utf16le}, {u"彼は完璧な人です\r\n", Encoding::utf16be},
      {u"こんにちは", Encoding::eucJp},       {u"こんにちは\n", Encoding::eucJp},
      {u"今日は良い天気です。", Encoding::cp932}, {u"完了", Encoding::eucJp},
  };
  for (const auto& c : read) {
    InputText input;
    std::string error;
    ASSERT_TRUE(decodeText(ferro::platform::encode(c.text, c.encoding).bytes, input, error))
        << ferro::platform::toUtf8(c.text) << ": " << error;
    EXPECT_EQ(input.utf8, ferro::platform::toUtf8(c.text));
    EXPECT_EQ(input.encoding, ferro::platform::encodingName(c.encoding));
  }

  const struct {
    std::string bytes;
    std::string said;
  } ambiguous[] = {
      // 一 alone (U+4E00) is 00 4E in UTF-16LE, which is N in UTF-16BE.
      {ferro::platform::encode(u"一", Encoding::utf16le).bytes, "read as UTF-16BE it is 「N」 and as UTF-16LE 「一」"},
      // gq is 東 in UTF-16BE and 照 in UTF-16LE; a bare word of ASCII and kanji alone both read as text.
      {"gq", "read as UTF-8 it is 「gq」, as UTF-16LE 「照」 and as UTF-16BE 「東」"},
      // Level-2 kanji alone are level-2 kanji in both Shift_JIS and EUC-JP.
      {"\xE0\xA1", "read as Shift_JIS (CP932) it is 「爍」 and as EUC-JP 「燹」"},
  };
  for (const auto& c : ambiguous) {
    InputText input;
    std::string error;
    EXPECT_FALSE(decodeText(c.bytes, input, error)) << input.utf8;
    EXPECT_EQ(error, "cannot tell its encoding: " + c.said +
                         ": not checked (save it in UTF-8 or with a byte-order mark, and check it again)");
  }

  std::vector<std::string> stray = {std::string("This is a sentense with a mistake.\n\0", 36),
                                    ferro::platform::encode(u"これは文です。\n", Encoding::utf8).bytes + '\0',
                                    ferro::platform::encode(u"ドキドキ", Encoding::utf8).bytes + '\0'};
  const std::string eucJp = ferro::platform::encode(u"私は行なうと思った。\n", Encoding::eucJp).bytes;
  const std::string cp932 = ferro::platform::encode(u"私は行なうと思った。\n", Encoding::cp932).bytes;
  const std::string utf8 = ferro::platform::encode(u"私は行なうと思った。\n", Encoding::utf8).bytes;
  for (std::size_t at = 0; at <= eucJp.size(); at += 2) stray.push_back(eucJp.substr(0, at) + '\0' + eucJp.substr(at));
  for (std::size_t at = 0; at <= cp932.size(); at += 2) stray.push_back(cp932.substr(0, at) + '\0' + cp932.substr(at));
  for (std::size_t at = 0; at <= utf8.size(); at += 3) stray.push_back(utf8.substr(0, at) + '\0' + utf8.substr(at));
  for (const std::string& bytes : stray) {
    InputText input;
    std::string error;
    EXPECT_FALSE(decodeText(bytes, input, error)) << input.encoding << ": " << input.utf8;
    EXPECT_EQ(error, "holds a zero character (is it a text file?)") << input.encoding;
  }
}

// Generated: Japanese texts (short ones from JIS X 0208's rows, lines of the lexicon's words) saved in every
// encoding and form are checked as written or refused with their own reading named; a NUL after a text is refused.
TEST(Reading, GeneratedTextsInEveryFormAreReadAsWrittenOrRefused) {
  std::vector<zmprf::samples::Sample> texts = zmprf::samples::shortTexts(250, 20261218);
  const std::vector<zmprf::samples::Sample> lines = zmprf::samples::lexiconLines(FERROLINT_IPADIC_SOURCE_DIR, 400, 20261218);
  texts.insert(texts.end(), lines.begin(), lines.end());
  ASSERT_EQ(texts.size(), 1400u);
  std::size_t forms = 0, read = 0, refused = 0, zero = 0;
  for (const auto& sample : texts) {
    for (const auto& form : zmprf::samples::savedForms(sample.text)) {
      ++forms;
      InputText input;
      std::string error;
      const std::string label = ferro::platform::toUtf8(sample.text) + " as " + form.name;
      if (decodeText(form.bytes, input, error)) {
        ++read;
        EXPECT_EQ(input.utf8, ferro::platform::toUtf8(form.expected)) << label;
      } else if (error.rfind("cannot tell its encoding: ", 0) == 0) {
        ++refused;
        EXPECT_FALSE(form.marked) << label;
        // The reading as written, as the message shows it.
        const std::string own = ferro::platform::describeReadings({{Encoding::utf8, form.expected}});
        EXPECT_NE(error.find(own.substr(own.find("「"))), std::string::npos) << label << ": " << error;
      } else {
        ++zero;
        EXPECT_EQ(error, "holds a zero character (is it a text file?)") << label;
        EXPECT_EQ(form.expected.back(), u'\0') << label;
      }
    }
  }
  std::printf("check command's reader: %zu texts, %zu forms: %zu read as written, %zu refused with their readings, "
              "%zu refused for a zero character\n", texts.size(), forms, read, refused, zero);
}

TEST(Placing, ColumnsCountCharactersNotUtf16Units) {
  // 𠮟 is two UTF-16 units: る is unit 6 of line 2 but its sixth character.
  ferro::check::Finding finding;
  finding.line = finding.endLine = 1;
  finding.startPos = 6;
  finding.endPos = 6;
  auto placed = ferro::check::place(kText, finding);
  EXPECT_EQ(placed.line, 2);
  EXPECT_EQ(placed.column, 6);
  EXPECT_EQ(placed.flagged, "る");
  finding.startPos = 4;  // a finding that ends on the first unit of 𠮟 still flags it whole
  finding.endPos = 4;
  placed = ferro::check::place(kText, finding);
  EXPECT_EQ(placed.column, 5);
  EXPECT_EQ(placed.flagged, "𠮟");

  EXPECT_EQ(ferro::check::displayWidth("ＡＢＣ a𠮟る"), 6u + 1 + 1 + 2 + 2);
}

TEST(Placing, RuleIdentifiers) {
  EXPECT_EQ(ferro::check::ruleIdOf("ら抜き表現", "見れる", {"見られる"}), 265);
  EXPECT_EQ(ferro::check::ruleIdOf("常用漢字", "x", {}), 512);
  EXPECT_EQ(ferro::check::ruleIdOf("字種［カタカナ］", "ｶﾀｶﾅ", {"カタカナ"}), 2050);
  // One display name, two rules: the one that inserts a space and the one that deletes it.
  EXPECT_EQ(ferro::check::ruleIdOf("約物（空白）", "a。", {"a。 "}), 2067);
  EXPECT_EQ(ferro::check::ruleIdOf("約物（空白）", "a。 ", {"a。"}), 2068);
  EXPECT_EQ(ferro::check::ruleIdOf("スペルチェック", "recieve", {"receive"}), 32768);
  EXPECT_EQ(ferro::check::ruleIdOf("no such rule", "", {}), std::nullopt);
}

TEST(Listing, FlaggedWordsAreMarkedAndCountedPerRule) {
  ferro::check::FileReport file;
  file.label = "a.txt";
  file.result.text = "前の行\nＡＢ見れる。\n";
  ferro::check::Finding f;
  f.line = f.endLine = 1;
  f.startPos = 2;
  f.endPos = 4;
  f.reason = "ら抜き表現";
  f.detail = "ら抜き表現です。";
  f.candidates = {"見られる"};
  file.result.findings = {f, f};
  file.result.findings[1].reason = "別の規則";
  std::string warnings;
  const std::string listing = ferro::check::formatListing({file}, 2, warnings);
  EXPECT_EQ(listing,
            "a.txt:2:3: ら抜き表現: ら抜き表現です。\n"
            "  2 | ＡＢ見れる。\n"
            "    |     ^^^^^^\n"
            "    candidates: 見られる\n"
            "a.txt:2:3: 別の規則: ら抜き表現です。\n"
            "  2 | ＡＢ見れる。\n"
            "    |     ^^^^^^\n"
            "    candidates: 見られる\n"
            "2 findings: ら抜き表現 1, 別の規則 1; 2 findings not shown because you ignored them earlier "
            "(./ferrolint ignores list)\n");
  // A finding past the end of its line (on the line end) is marked after the line.
  file.result.findings.resize(1);
  file.result.findings[0].startPos = file.result.findings[0].endPos = 9;
  EXPECT_NE(ferro::check::formatListing({file}, std::nullopt, warnings).find("a.txt:2:7: "), std::string::npos);
}

}  // namespace

namespace {

TEST(Reading, MarkupIsRecognisedByNameOrContent) {
  struct Case {
    const char* path;
    const char* text;
    const char* kind;
  };
  const Case cases[] = {
      {"page.html", "本文です。\n", "HTML"},
      {"NOTES.MD", "本文です。\n", "Markdown"},
      {"a.txt", "<p>本文です。</p>\n<p>次の段落。</p>\n", "HTML"},
      {"-", "# 見出し\n\n本文は[こちら](https://example.org)。\n\n## 次\n", "Markdown"},
      {"a.txt", "手順:\n```\nmake\n```\n", "Markdown"},
      // Plain texts: a lone closing tag, a number sign that starts no heading, brackets of prose.
      {"a.txt", "文中の</p>という文字列。\n#1 の件です。\n[注]（後述）\n", ""},
      {"a.txt", "# 一つだけの見出し\n本文です。\n", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ferro::check::markupKind(c.path, c.text), c.kind) << c.path << ": " << c.text;
  }
}

TEST(Reading, ThePresetPageIsTheHostsTable) {
  // docs/PRESETS.md carries the table between its markers as build/bin/ferrolint-presets prints it.
  const char* root = std::getenv("FERROLINT_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::ifstream in(std::string(root) + "/docs/PRESETS.md");
  ASSERT_TRUE(in);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string begin = "<!-- table: build/bin/ferrolint-presets -->\n", end = "<!-- end of table -->";
  const std::size_t from = page.find(begin), to = page.find(end);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(page.substr(from + begin.size(), to - from - begin.size()), ferro::check::presetTableMarkdown())
      << "regenerate the table with build/bin/ferrolint-presets";
  // What the page's own text says of preset 0 and preset 1.
  const std::string table = ferro::check::presetTableMarkdown();
  for (const char* option : {"| 3 | 誤りチェック | 慣用表現 | — | on |", "| 5 | 誤りチェック | ら抜き表現 | — | on |",
                             "| 33 | 表現洗練 | くだけた表現 | — | on |", "| 24 | 表現洗練 | 文体の統一 | — | だ・である |"}) {
    EXPECT_NE(table.find(option), std::string::npos) << option;
  }
}

}  // namespace
