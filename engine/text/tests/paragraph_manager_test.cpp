#include "engine/text/paragraph_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/exception.h"

namespace zmprf {
namespace {

constexpr std::uint32_t kNoLimit = 0xFFFFFFFFu;

std::u16string repeat(std::u16string_view unit, std::size_t times) {
    std::u16string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// Every paragraph of text, as delivered.
std::vector<std::u16string> paragraphsOf(LogicalParagraphManager& manager, const std::u16string& text) {
    manager.setText(text, kNoLimit);
    std::vector<std::u16string> out;
    std::u16string paragraph;
    bool atSeparator = false;
    for (int guard = 0; guard < 10000; ++guard) {
        const std::int32_t answer = manager.nextParagraph(paragraph, atSeparator);
        if (answer != ParagraphManager::kDelivered) {
            EXPECT_EQ(answer, ParagraphManager::kExhausted);
            break;
        }
        out.push_back(paragraph);
    }
    return out;
}

std::vector<std::u16string> paragraphsOf(const std::u16string& text, bool keepSpaces = true) {
    LogicalParagraphManager manager;
    OptionMap options = defaultOptionMap();
    setIntegerOption(options, u"文中空白を保持する", keepSpaces ? 1 : 0);
    manager.setOptions(options);
    return paragraphsOf(manager, text);
}

using Paragraphs = std::vector<std::u16string>;

TEST(ParagraphManager, LineBreaksAndEmptyText) {
    LogicalParagraphManager manager;
    manager.setText(u"", kNoLimit);
    std::u16string paragraph;
    bool atSeparator = true;
    EXPECT_EQ(manager.nextParagraph(paragraph, atSeparator), ParagraphManager::kExhausted);
    EXPECT_EQ(manager.progress(), 1.0);

    EXPECT_EQ(paragraphsOf(u"\r\n\r\n\r\n"), (Paragraphs{u"", u"", u"", u""}));
    EXPECT_EQ(paragraphsOf(u"a\r\n"), (Paragraphs{u"a", u""}));
    EXPECT_EQ(paragraphsOf(u"a\rb\nc\r\nd"), (Paragraphs{u"a", u"b", u"c", u"d"}));
    // The separating space appended after a final Latin word is not delivered.
    EXPECT_EQ(paragraphsOf(u"これは test"), (Paragraphs{u"これは test"}));
}

// Progress counts the text up to the start of the line after the paragraph last delivered, not the lines the
// joining module has read ahead of it; a paragraph joined from two lines counts both.
TEST(ParagraphManager, ProgressFollowsTheParagraphsDelivered) {
    const std::u16string joined = u"今日は朝から雨が降っていたので、傘を持って、\n駅まで歩いて行くことにしました。\n";
    const std::u16string text = joined + u"二。\n三。\n四。\n五。\n六。";
    LogicalParagraphManager manager;
    manager.setOptions(defaultOptionMap());
    manager.setText(text, kNoLimit);
    EXPECT_EQ(manager.progress(), 0.0);
    std::vector<double> reported;
    std::u16string paragraph;
    bool atSeparator = false;
    while (manager.nextParagraph(paragraph, atSeparator) == ParagraphManager::kDelivered)
        reported.push_back(manager.progress());
    const double size = static_cast<double>(text.size());
    std::vector<double> expected{joined.size() / size};
    for (std::size_t at = joined.size(); (at = text.find(u'\n', at)) != std::u16string::npos; ++at)
        expected.push_back((at + 1) / size);
    expected.push_back(1.0);
    EXPECT_EQ(reported, expected);
    EXPECT_EQ(manager.progress(), 1.0);
}

TEST(ParagraphManager, JoinsLinesBrokenByTheLayout) {
    // 20 and 18 full-width characters (widths 40 and 36), the first ending with a comma.
    const std::u16string first = u"今日は朝から雨が降っていたので、傘を持って、";
    const std::u16string second = u"駅まで歩いて行くことにしました。";
    const std::u16string third = u"次の段落です。";
    EXPECT_EQ(paragraphsOf(first + u"\n" + second + u"\n" + third), (Paragraphs{first + second, third}));

    // A line ending with a full stop ends its paragraph even when the next line could follow it.
    const std::u16string a = u"この文は句点で終わるので、ここで段落が終わります。";
    const std::u16string b = u"これは次の段落の始まりであり、前の行とは結ばれない。";
    EXPECT_EQ(paragraphsOf(a + u"\n" + b), (Paragraphs{a, b}));

    // Headings and field lines stand alone.
    EXPECT_EQ(paragraphsOf(u"１．はじめに\n本文がここから始まり、説明が続いていきます。"),
              (Paragraphs{u"１．はじめに", u"本文がここから始まり、説明が続いていきます。"}));
    EXPECT_EQ(paragraphsOf(u"名前：やまだ　たろう\n住所：とうきょう"),
              (Paragraphs{u"名前：やまだ　たろう", u"住所：とうきょう"}));

    // A line without Japanese text stands alone.
    EXPECT_EQ(paragraphsOf(u"The quick brown fox jumps\nover the lazy dog and runs"),
              (Paragraphs{u"The quick brown fox jumps", u"over the lazy dog and runs"}));

    // A short line is not joined to the next unless it ends with a comma.
    EXPECT_EQ(paragraphsOf(u"短い行です\n次の行は長めに書いてあって句読点がありません"),
              (Paragraphs{u"短い行です", u"次の行は長めに書いてあって句読点がありません"}));
}

TEST(ParagraphManager, OpenBracketKeepsJoiningUntilItCloses) {
    const std::u16string lines[] = {
        u"この説明（詳しくは後で", u"述べる", u"内容）について", u"最後の行", u"別の行",
    };
    std::u16string text;
    for (const auto& l : lines) text += l + u"\n";
    text.pop_back();
    const Paragraphs got = paragraphsOf(text);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0].substr(0, (lines[0] + lines[1] + lines[2]).size()), lines[0] + lines[1] + lines[2]);
}

// Lines after a line whose quotation marks are all closed stand on their own; an unclosed mark still joins
// the lines up to the one that closes it.
TEST(ParagraphManager, ClosedQuotationMarksJoinNothing) {
    const std::u16string list = u"\n* 原稿の作成者\n* 翻訳の担当者\n* 校正と査読の担当者\n* 組版の担当者";
    const struct {
        std::u16string first;
        std::size_t paragraphs;
    } cases[] = {
        {u"以前の \"第1版\" は次の人々によって作られました。", 5},
        {u"以前の「第1版」は次の人々によって作られました。", 5},
        {u"以前の \"第1版\" と \"第2版\" は次の人々によって作られました。", 5},
        {u"以前の 'First Edition' は次の人々によって作られました。", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paragraphsOf(c.first + list).size(), c.paragraphs) << &c - cases;
    }
    const Paragraphs open = paragraphsOf(u"以前の \"第1版 は次の人々によって作られました\n述べる内容\" について\n別の行");
    ASSERT_FALSE(open.empty());
    EXPECT_NE(open[0].find(u"述べる内容"), std::u16string::npos);
}

TEST(ParagraphManager, WideLinesAndColumns) {
    // A line wider than 256 never joins its neighbours.
    const std::u16string wide = repeat(u"あ", 129) + u"、";
    EXPECT_EQ(paragraphsOf(wide + u"\n続きの行です、\n"), (Paragraphs{wide, u"続きの行です、", u""}));

    // Without any comma or full stop, a line joins the next only when it, the next and the one after end
    // at the same column: the third line is compared with the blank after it and stays apart.
    const std::u16string same = repeat(u"か", 15);
    EXPECT_EQ(paragraphsOf(same + u"\n" + same + u"\n" + same + u"\n\n"), (Paragraphs{same + same, same, u"", u""}));
    EXPECT_EQ(paragraphsOf(same + u"\n" + same + u"\n" + same + u"\n" + same + u"。"),
              (Paragraphs{same + same + same + same + u"。"}));
    const std::u16string ragged[] = {repeat(u"か", 15), repeat(u"き", 14), repeat(u"く", 15)};
    const Paragraphs got = paragraphsOf(ragged[0] + u"\n" + ragged[1] + u"\n" + ragged[2] + u"\n\n");
    ASSERT_GE(got.size(), 1u);
    EXPECT_EQ(got[0], ragged[0]);
}

TEST(ParagraphManager, ConvertRangeBackToTheWholeText) {
    LogicalParagraphManager manager;
    manager.setOptions(defaultOptionMap());
    const std::u16string text =
        u"前書き\r\n　　本文が始まり、途中で改行されても\r\n　　同じ段落として読まれます。\r\n後書き";
    manager.setText(text, kNoLimit);
    std::u16string paragraph;
    bool atSeparator = false;
    ASSERT_EQ(manager.nextParagraph(paragraph, atSeparator), ParagraphManager::kDelivered);
    EXPECT_EQ(paragraph, u"前書き");
    EXPECT_EQ(manager.convertRange({1, 2}), (TextRange{1, 2}));
    ASSERT_EQ(manager.nextParagraph(paragraph, atSeparator), ParagraphManager::kDelivered);
    EXPECT_EQ(paragraph, u"本文が始まり、途中で改行されても同じ段落として読まれます。");
    // Every unit maps back to the same character of the whole text.
    for (std::uint32_t i = 0; i < paragraph.size(); ++i) {
        const TextRange r = manager.convertRange({i, 1});
        ASSERT_EQ(r.length, 1u) << i;
        EXPECT_EQ(text[r.start], paragraph[i]) << i;
    }
    // A range across the line break spans the break and the indentation in the whole text.
    const std::uint32_t joint = static_cast<std::uint32_t>(std::u16string(u"本文が始まり、途中で改行されても").size());
    const TextRange across = manager.convertRange({joint - 1, 2});
    EXPECT_EQ(manager.getText(across), u"も\r\n　　同");
    EXPECT_THROW(manager.convertRange({0, 0}), Exception);
    EXPECT_THROW(manager.convertRange({0xFFFFFFF0u, 0x20}), Exception);
    try {
        manager.convertRange({0, 0});
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 3);
        EXPECT_EQ(e.latestMessage(), u"不正な論理段落範囲");
    }
    EXPECT_EQ(manager.getText({static_cast<std::uint32_t>(text.size()) - 2, 10}), u"書き");
    EXPECT_THROW(manager.getText({static_cast<std::uint32_t>(text.size()) + 1, 1}), std::out_of_range);
    // Every line has been fed, but the paragraphs delivered cover the text up to the last line only.
    EXPECT_EQ(manager.progress(), static_cast<double>(text.find(u"後書き")) / static_cast<double>(text.size()));
    manager.setText(text, kNoLimit);
    EXPECT_EQ(manager.progress(), 0.0);
}

TEST(ParagraphManager, AppendedSpaceBetweenLatinLines) {
    LogicalParagraphManager manager;
    manager.setOptions(defaultOptionMap());
    const std::u16string text =
        u"この機能は、新しく公開された Ferrolint\r\nLite から使えるようになった、\r\n新しい仕組みです。";
    const Paragraphs got = paragraphsOf(manager, text);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], u"この機能は、新しく公開された Ferrolint Lite から使えるようになった、新しい仕組みです。");
    // The separating space maps to the start of the next line.
    const std::uint32_t space = static_cast<std::uint32_t>(got[0].find(u" Lite"));
    EXPECT_EQ(manager.getText(manager.convertRange({space + 1, 4})), u"Lite");
    EXPECT_EQ(manager.getText(manager.convertRange({space - 9, 9})), u"Ferrolint");
    EXPECT_EQ(manager.convertRange({space, 1}).start, text.find(u"Lite"));
}

TEST(ParagraphManager, StandAloneLinesComeOutEmpty) {
    LogicalParagraphManager manager;
    OptionMap options = defaultOptionMap();
    setStringOption(options, u"引用行判定文字列", u">, 　＞");
    manager.setOptions(options);
    EXPECT_EQ(manager.quotePrefixes(), (std::vector<std::u16string>{u">", u"＞"}));

    const std::u16string longLine = repeat(u"長", 10001);
    const std::u16string text =
        u"  > 引用された文です。\n＞これも引用。\n" + longLine + u"\n別の段落です。\n最後の段落です。";
    const std::uint32_t separators[] = {static_cast<std::uint32_t>(text.find(u"別の"))};
    manager.setText(text, kNoLimit);
    manager.setSeparators(separators, 1);
    std::vector<std::pair<std::u16string, bool>> got;
    std::u16string paragraph;
    bool atSeparator = false;
    while (manager.nextParagraph(paragraph, atSeparator) == ParagraphManager::kDelivered) {
        got.emplace_back(paragraph, atSeparator);
    }
    const std::vector<std::pair<std::u16string, bool>> expected = {
        {u"", false}, {u"", false}, {u"", false}, {u"", true}, {u"最後の段落です。", false},
    };
    EXPECT_EQ(got, expected);
    // The paragraph after them still maps back to its own place.
    EXPECT_EQ(manager.getText(manager.convertRange({0, 5})), u"最後の段落");
}

TEST(ParagraphManager, LineFarLongerThanAnyBufferKeepsLaterPositions) {
    // A long line of Japanese text between short ones: it comes out as an empty paragraph of its own, and
    // every later paragraph still maps back to its own place.
    const std::u16string longLine = repeat(u"とても長い行が続きます、", 2500);  // 30000 units
    const std::u16string text = u"最初の段落です。\n" + longLine + u"\n二番目の段落です。\n三番目の段落です。";
    LogicalParagraphManager manager;
    manager.setOptions(defaultOptionMap());
    manager.setText(text, kNoLimit);
    std::u16string paragraph;
    bool atSeparator = false;
    std::vector<std::u16string> got;
    while (manager.nextParagraph(paragraph, atSeparator) == ParagraphManager::kDelivered) {
        got.push_back(paragraph);
        if (!paragraph.empty()) {
            const TextRange r = manager.convertRange({0, static_cast<std::uint32_t>(paragraph.size())});
            EXPECT_EQ(manager.getText(r), paragraph);
        }
    }
    EXPECT_EQ(got, (Paragraphs{u"最初の段落です。", u"", u"二番目の段落です。", u"三番目の段落です。"}));
}

TEST(ParagraphManager, InBrackets) {
    LogicalParagraphManager manager;
    manager.setOptions(defaultOptionMap());
    const std::u16string text = u"前（括弧の中）後「開いたまま";
    const Paragraphs got = paragraphsOf(manager, text);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(manager.isInBrackets({0, 1}));  // 前
    EXPECT_TRUE(manager.isInBrackets({2, 3}));   // 括弧の
    EXPECT_FALSE(manager.isInBrackets({7, 1}));  // 後
    EXPECT_FALSE(manager.isInBrackets({9, 2}));  // never closed
    EXPECT_FALSE(manager.testPosition(3));
}

TEST(ParagraphManager, KeepSpacesOptionChangesTheModule) {
    LogicalParagraphManager manager;
    OptionMap options = defaultOptionMap();
    manager.setOptions(options);
    EXPECT_TRUE(manager.keepSpaces());
    EXPECT_EQ(paragraphsOf(manager, u"明日は　晴れ"), (Paragraphs{u"明日は　晴れ"}));
    setIntegerOption(options, u"文中空白を保持する", 0);
    manager.setOptions(options);
    EXPECT_FALSE(manager.keepSpaces());
    EXPECT_EQ(paragraphsOf(manager, u"明日は　晴れ"), (Paragraphs{u"明日は晴れ"}));
    // A text-kind value counts as absent.
    setStringOption(options, u"文中空白を保持する", u"1");
    manager.setOptions(options);
    EXPECT_FALSE(manager.keepSpaces());
}

TEST(ParagraphManager, MaximumLengthNeverSplitsASurrogatePair) {
    LogicalParagraphManager manager;
    manager.setText(u"ab\U00020B9Fc", 3);
    EXPECT_EQ(manager.text(), u"ab");
    manager.setText(u"ab\U00020B9Fc", 4);
    EXPECT_EQ(manager.text(), u"ab\U00020B9F");
}

}  // namespace
}  // namespace zmprf
