#include "engine/text/paragraph_joiner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/line_analysis.h"

namespace zmprf {
namespace {

using namespace lineflag;

std::u16string repeat(std::u16string_view unit, std::size_t times) {
    std::u16string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// Feeds lines (as the paragraph manager would, all joinable) and then end-of-text records; collects the
// paragraphs and checks that every unit of every paragraph maps back to the same unit of its line.
std::vector<std::u16string> join(const std::vector<std::u16string>& lines, bool keepSpaces = true) {
    CParagraph module;
    EXPECT_TRUE(module.init(5, keepSpaces));
    EXPECT_TRUE(module.reset());
    std::vector<std::u16string> paragraphs;
    std::size_t fed = 0;
    for (int guard = 0; guard < 100000; ++guard) {
        LineRecord record;
        if (fed < lines.size()) {
            record.text = lines[fed++];
            record.flags = kJoinsPrevious | kJoinsNext;
        } else {
            record.flags = kEndOfText;
        }
        ParagraphResult result;
        EXPECT_TRUE(module.addLine(record, result));
        if (result.kind == ParagraphResult::kEndOfText) break;
        if (result.kind != ParagraphResult::kParagraph) continue;
        const std::u16string text(result.text);
        for (std::uint32_t i = 0; i < text.size(); ++i) {
            LinePosition position;
            EXPECT_TRUE(module.convertPosition(i, position));
            const std::int64_t line = static_cast<std::int64_t>(fed) - 1 - position.linesBack;
            if (line < 0 || line >= static_cast<std::int64_t>(lines.size()) ||
                position.offset >= lines[static_cast<std::size_t>(line)].size()) {
                ADD_FAILURE() << "paragraph " << paragraphs.size() << " unit " << i << " maps outside the text";
                break;
            }
            const char16_t original = lines[static_cast<std::size_t>(line)][position.offset];
            // A kept blank and the space appended after a Latin word stand for a blank of the text.
            if (text[i] != original && !(text[i] == u' ' && (original == u' ' || original == 0x3000))) {
                ADD_FAILURE() << "paragraph " << paragraphs.size() << " unit " << i << " maps to another character";
                break;
            }
        }
        paragraphs.push_back(text);
    }
    return paragraphs;
}

using Paragraphs = std::vector<std::u16string>;

TEST(LineJoining, ModuleLifecycle) {
    CParagraph module;
    ParagraphResult result;
    LinePosition position;
    EXPECT_FALSE(module.reset());
    EXPECT_FALSE(module.addLine(LineRecord{u"a", 0}, result));
    EXPECT_FALSE(module.convertPosition(0, position));
    EXPECT_FALSE(module.init(0, true));
    EXPECT_TRUE(module.init(5, true));
    EXPECT_FALSE(module.init(5, true));
    // Fewer lines than the ring holds: nothing is decided until the end-of-text records arrive.
    EXPECT_TRUE(module.addLine(LineRecord{u"一行目です。", kJoinsPrevious | kJoinsNext}, result));
    EXPECT_EQ(result.kind, ParagraphResult::kMoreLines);
    EXPECT_TRUE(module.addLine(LineRecord{u"二行目です。", kJoinsPrevious | kJoinsNext}, result));
    EXPECT_EQ(result.kind, ParagraphResult::kMoreLines);
    std::vector<std::u16string> got;
    for (int i = 0; i < 10 && result.kind != ParagraphResult::kEndOfText; ++i) {
        EXPECT_TRUE(module.addLine(LineRecord{{}, kEndOfText}, result));
        if (result.kind == ParagraphResult::kParagraph) got.emplace_back(result.text);
    }
    EXPECT_EQ(result.kind, ParagraphResult::kEndOfText);
    EXPECT_EQ(got, (Paragraphs{u"一行目です。", u"二行目です。"}));
}

TEST(LineJoining, JoinsAndBreaks) {
    const struct {
        std::vector<std::u16string> lines;
        Paragraphs paragraphs;
    } cases[] = {
        // A comma at the end lets a line of width 40 join the next line of width 36.
        {{u"今日は朝から雨が降っていたので傘を持って、", u"駅まで歩いていくことにしました。"},
         {u"今日は朝から雨が降っていたので傘を持って、駅まで歩いていくことにしました。"}},
        // A sentence end ends the paragraph.
        {{u"一つ目の文はここで終わりになります。", u"二つ目の文はここから始まって続きます、", u"そして終わる。"},
         {u"一つ目の文はここで終わりになります。", u"二つ目の文はここから始まって続きます、そして終わる。"}},
        // An open bracket joins up to the line after the one that closes it.
        {{u"この説明（詳しくは後で", u"述べる", u"内容）について", u"最後の行", u"別の行"},
         {u"この説明（詳しくは後で述べる内容）について最後の行", u"別の行"}},
        // Headings and field lines stand alone; so does a short line.
        {{u"１．はじめに", u"この文書では、使い方を説明していきます。"},
         {u"１．はじめに", u"この文書では、使い方を説明していきます。"}},
        {{u"名前：やまだ", u"住所：とうきょうと"}, {u"名前：やまだ", u"住所：とうきょうと"}},
        {{u"短い行です", u"次の行は少し長く書かれていて句読点がない"},
         {u"短い行です", u"次の行は少し長く書かれていて句読点がない"}},
        // A line starting with a character that cannot begin a line joins a short line before it.
        {{u"彼は「また明日」", u"」と言って帰った。"}, {u"彼は「また明日」」と言って帰った。"}},
        // Blank lines end paragraphs and come out empty.
        {{u"前の段落です、", u"", u"後の段落です。"}, {u"前の段落です、", u"", u"後の段落です。"}},
        // Indentation is dropped; a kept blank inside the text stays.
        {{u"　　明日は　晴れるでしょう、", u"　きっと。"}, {u"明日は　晴れるでしょう、きっと。"}},
    };
    for (const auto& c : cases) {
        const Paragraphs got = join(c.lines);
        EXPECT_EQ(got.size() >= c.paragraphs.size() ? Paragraphs(got.begin(), got.begin() + c.paragraphs.size()) : got,
                  c.paragraphs)
            << "case " << &c - cases;
    }
}

// A heading ends its sentence however wide it is: a chapter or section heading, a section number of two levels
// and a note's label in capitals stand alone before the hard-wrapped lines after them. A list item, a label
// in small letters or inside a word, a heading that ends in a comma and a 第 3 章 line that goes on with the
// unfinished sentence of the line before still join.
TEST(LineJoining, HeadingsEndTheirSentence) {
    const std::u16string body1 = u"この章では、ネットワークとファイアウォールの設定方法について";
    const std::u16string body2 = u"説明します。設定ファイルの場所と書式について触れます。";
    const struct {
        std::vector<std::u16string> lines;
        Paragraphs paragraphs;
    } cases[] = {
        {{u"第 3 章 ネットワークとファイアウォールとルーティングの設定", body1, body2},
         {u"第 3 章 ネットワークとファイアウォールとルーティングの設定", body1 + body2}},
        {{u"第三節　ネットワークとファイアウォールとルーティングの設定", body1, body2},
         {u"第三節　ネットワークとファイアウォールとルーティングの設定", body1 + body2}},
        {{u"3.1. ネットワークインターフェースの設定ファイルの書式と場所", body1, body2},
         {u"3.1. ネットワークインターフェースの設定ファイルの書式と場所", body1 + body2}},
        {{u"  2.3.4 ネットワークインターフェースの設定ファイルの書式と場所", u"  " + body1, u"  " + body2},
         {u"2.3.4 ネットワークインターフェースの設定ファイルの書式と場所", body1 + body2}},
        {{u"NOTE このオプションはネットワークの設定を変える場合にだけ使います", body1, body2},
         {u"NOTE このオプションはネットワークの設定を変える場合にだけ使います", body1 + body2}},
        {{u"TIP: ファイアウォールの規則は起動のたびに読み込み直されます", body1, body2},
         {u"TIP: ファイアウォールの規則は起動のたびに読み込み直されます", body1 + body2}},
        // Not headings: a wrapped sentence that mentions a chapter, a label word inside a longer word, and a
        // heading line that ends in a comma.
        {{u"詳しい手順は第 3 章で説明するネットワークとファイアウォールの", body1, body2},
         {u"詳しい手順は第 3 章で説明するネットワークとファイアウォールの" + body1 + body2}},
        {{u"NOTES このオプションはネットワークの設定を変える場合にだけ使い", body1, body2},
         {u"NOTES このオプションはネットワークの設定を変える場合にだけ使い" + body1 + body2}},
        {{u"第 3 章 ネットワークとファイアウォールとルーティングの設定、", body1, body2},
         {u"第 3 章 ネットワークとファイアウォールとルーティングの設定、" + body1 + body2}},
        {{u"第 3 章 で説明したとおり、ネットワークとファイアウォールの設定は", body1, body2},
         {u"第 3 章 で説明したとおり、ネットワークとファイアウォールの設定は" + body1 + body2}},
        // A hard-wrapped body line that ends in the middle of its sentence goes on into a line that begins with
        // 第 3 章: that line is no heading, with or without a comma before it. A heading after a finished
        // sentence, or after a blank line, is still one.
        {{u"この設定の手順は、インストール作業全体のうちの後半にあたる", u"第 3 章 以降で説明する内容とすべてのシステムに共通するもの",
          u"ではありませんので、作業の前に必ず確認してください。"},
         {u"この設定の手順は、インストール作業全体のうちの後半にあたる第 3 章 以降で説明する内容とすべてのシステムに共通するもの"
          u"ではありませんので、作業の前に必ず確認してください。"}},
        {{u"この設定の手順は、インストール作業全体のうちの後半にあたるので、", u"第 3 章 でも説明するとおりすべてのシステムで同じ手順になります。"},
         {u"この設定の手順は、インストール作業全体のうちの後半にあたるので、第 3 章 でも説明するとおりすべてのシステムで同じ手順になります。"}},
        {{u"この章では、ネットワークとファイアウォールの設定方法を説明しました。", u"第 3 章 ネットワークとファイアウォールとルーティングの設定",
          body1, body2},
         {u"この章では、ネットワークとファイアウォールの設定方法を説明しました。",
          u"第 3 章 ネットワークとファイアウォールとルーティングの設定", body1 + body2}},
        // A block of headings whose titles hold commas: each heading stays a paragraph of its own.
        {{u"第 3 章 ネットワークの設定と管理、基本ツール", u"NOTE 有線接続と無線接続の違いについて",
          u"TIP ping 、 traceroute 、 ip コマンドの使い方", u"3.1. 設定ファイル"},
         {u"第 3 章 ネットワークの設定と管理、基本ツール", u"NOTE 有線接続と無線接続の違いについて",
          u"TIP ping 、 traceroute 、 ip コマンドの使い方", u"3.1. 設定ファイル"}},
    };
    for (const auto& c : cases) EXPECT_EQ(join(c.lines), c.paragraphs) << "case " << &c - cases;
    EXPECT_TRUE(isHeadingLine(u"第１０章"));
    EXPECT_FALSE(isHeadingLine(u"第一に、設定を確かめる"));
    EXPECT_FALSE(isHeadingLine(u"3. 設定ファイル"));  // a list item
    EXPECT_FALSE(isHeadingLine(u"3.1"));
    EXPECT_FALSE(isHeadingLine(u"第 3 章 で説明したように"));
    EXPECT_FALSE(isHeadingLine(u"第 3 章 でも説明したように"));
    EXPECT_FALSE(isHeadingLine(u"第 3 章 にも書いたとおり"));
    EXPECT_FALSE(isHeadingLine(u"2.6.32 では動かない"));
    EXPECT_TRUE(isHeadingLine(u"第 1 章 はじめに"));
    EXPECT_TRUE(isHeadingLine(u"NOTE この機能は使いません"));
}

// Without kept blanks: a blank that an old formatter put inside a word goes, a blank after a particle that
// would fuse with the next word stays; a full stop the hard wrap put alone on a line joins the line before.
TEST(LineJoining, BlanksAndCarriedMarksOfJapaneseText) {
    const struct {
        std::vector<std::u16string> lines;
        Paragraphs paragraphs;
    } cases[] = {
        {{u"大文字と小文字は区別さ れません。"}, {u"大文字と小文字は区別されません。"}},
        {{u"行末で補完したときに空白を付け加える動作を やめるように伝えます。"},
         {u"行末で補完したときに空白を付け加える動作を やめるように伝えます。"}},
        {{u"りんごや やさいを買う。"}, {u"りんごや やさいを買う。"}},
        {{u"設定ファイルや ややこしい手順が要る。"}, {u"設定ファイルや ややこしい手順が要る。"}},
        {{u"ほとんどのカーソールキーは直感的に働きます", u"。"}, {u"ほとんどのカーソールキーは直感的に働きます。"}},
        {{u"訳では必ずしもそうとはせず簡潔に訳しています", u"。)"}, {u"訳では必ずしもそうとはせず簡潔に訳しています。)"}},
        // A full stop alone after a blank line stays alone; an ASCII bracket alone is a program's.
        {{u"これは一つ目の段落です。", u"", u"。"}, {u"これは一つ目の段落です。", u"", u"。"}},
        {{u"if test -f file; then echo found; fi {", u"}"}, {u"if test -f file; then echo found; fi {", u"}"}},
    };
    for (const auto& c : cases) EXPECT_EQ(join(c.lines, false), c.paragraphs) << "case " << &c - cases;
}

TEST(LineJoining, SecondLineStartsAtOffsetZeroOneLineLater) {
    CParagraph module;
    ASSERT_TRUE(module.init(5, true));
    ASSERT_TRUE(module.reset());
    const std::u16string first = u"　この行は、字下げされていて、";
    const std::u16string second = u"次の行に続いていく文です。";
    ParagraphResult result;
    module.addLine(LineRecord{first, kJoinsPrevious | kJoinsNext}, result);
    module.addLine(LineRecord{second, kJoinsPrevious | kJoinsNext}, result);
    std::u16string paragraph;
    for (int i = 0; i < 5 && paragraph.empty(); ++i) {
        module.addLine(LineRecord{{}, kEndOfText}, result);
        if (result.kind == ParagraphResult::kParagraph) paragraph = std::u16string(result.text);
    }
    ASSERT_EQ(paragraph, first.substr(1) + second);
    LinePosition a, b, c;
    module.convertPosition(0, a);
    module.convertPosition(static_cast<std::uint32_t>(first.size() - 2), b);
    module.convertPosition(static_cast<std::uint32_t>(first.size() - 1), c);
    EXPECT_EQ(a.offset, 1u);  // after the indentation
    EXPECT_EQ(b.linesBack, a.linesBack);
    EXPECT_EQ(b.offset, first.size() - 1);
    EXPECT_EQ(c.linesBack, a.linesBack - 1);
    EXPECT_EQ(c.offset, 0u);
}

TEST(LineJoining, LinesOfAnyLengthKeepTheirText) {
    // A line far longer than any fixed buffer comes out whole and every later position stays right.
    const std::u16string longLine = repeat(u"長い行の文章が続く", 2000);  // 18000 units
    const Paragraphs got = join({u"最初の行です。", longLine, u"次の行です。", u"最後の行です。"});
    EXPECT_EQ(got, (Paragraphs{u"最初の行です。", longLine, u"次の行です。", u"最後の行です。"}));

    // Joined lines end their paragraph before it would pass 10001 units; no text is lost.
    std::vector<std::u16string> lines;
    std::u16string all;
    for (int i = 0; i < 100; ++i) {
        lines.push_back(repeat(u"あ", 120) + u"、");
        all += lines.back();
    }
    const Paragraphs joined = join(lines);
    ASSERT_GE(joined.size(), 2u);
    std::u16string rejoined;
    for (const auto& p : joined) {
        EXPECT_LE(p.size(), 10001u);
        rejoined += p;
    }
    EXPECT_EQ(rejoined, all);
}

}  // namespace
}  // namespace zmprf
