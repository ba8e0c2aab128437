#include "engine/text/sentence_splitter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/foundation/exception.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "platform/codec.h"
#include "platform/tests/temp_folder.h"

namespace zmprf {
namespace {

// "offset:text|offset:text".
std::string dump(const std::vector<TextSplitter::Sentence>& sentences) {
    std::string out;
    for (const auto& s : sentences) {
        if (!out.empty()) out += "|";
        out += std::to_string(s.offset) + ":" + ferro::platform::toUtf8(s.text);
    }
    return out;
}

std::string split(TextSplitter& splitter, std::u16string_view text) {
    splitter.split(text);
    return dump(splitter.sentences());
}

std::u16string repeat(std::u16string_view unit, std::size_t times) {
    std::u16string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

std::vector<std::size_t> lengths(const TextSplitter& splitter) {
    std::vector<std::size_t> out;
    for (const auto& s : splitter.sentences()) out.push_back(s.text.size());
    return out;
}

TEST(SentenceSplitter, BuiltInRules) {
    TextSplitter splitter;
    splitter.setRuleFile(u"");
    const std::pair<std::u16string, std::string> cases[] = {
        {u"今日は晴れ。明日は雨。", "0:今日は晴れ。|6:明日は雨。"},
        {u"第1.5版です。", "0:第1.5版です。"},
        {u"第１．５版です。次。", "0:第１．５版です。|8:次。"},
        {u"三.五倍。", "0:三.五倍。"},
        {u"十.以上。", "0:十.|2:以上。"},
        {u"e.g.の例。", "0:e.g.の例。"},
        {u"End. 次の文。", "0:End.|4: 次の文。"},
        // The dot of a file name after Japanese text ends no sentence; a period before Japanese text does.
        {u"索引は アーキテクチャー.gz にある。次。", "0:索引は アーキテクチャー.gz にある。|20:次。"},
        {u"索引はここ.次。", "0:索引はここ.|6:次。"},
        {u"。。。", "0:。。。"},
        // Periods spaced as an ellipsis end the sentence after the last one only.
        {u"あと少し. . . 次。", "0:あと少し. . .|9: 次。"},
        {u"待って．．．。", "0:待って．．．。"},
        {u"終わらない文", "0:終わらない文"},
        {u"", "0:"},
        {u"本当！？はい。", "0:本当！？はい。"},
        {u"半角｡ピリオド.", "0:半角｡|3:ピリオド."},
        {u"𠮟る。\U00020B9F。", "0:𠮟る。|4:\U00020B9F。"},
        // A broken surrogate pair: the built-in rules run as expressions, compiled on this first need.
        {std::u16string(u"前") + char16_t(0xD800) + u"。後。", std::string("0:前\xEF\xBF\xBD。|3:後。")},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(split(splitter, text), expected);
}

TEST(SentenceSplitter, MaximumLengthCuts) {
    TextSplitter splitter;
    splitter.setRuleFile(u"");
    splitter.split(repeat(u"あ", 2500));
    EXPECT_EQ(lengths(splitter), (std::vector<std::size_t>{1000, 1000, 500}));

    // With commas the cut falls after the last comma run ending within 1000 units of the previous cut.
    const std::u16string chunk = repeat(u"い", 299) + u"、";             // 300 units
    splitter.split(chunk + chunk + chunk + chunk + repeat(u"う", 800));  // 2000 units
    EXPECT_EQ(lengths(splitter), (std::vector<std::size_t>{900, 300, 800}));

    // A cut at the maximum length never splits a surrogate pair.
    splitter.split(repeat(u"え", 999) + u"\U00020B9F" + repeat(u"お", 10));
    EXPECT_EQ(lengths(splitter), (std::vector<std::size_t>{999, 12}));

    // A new splitter has no rules: it cuts only at the maximum length.
    TextSplitter bare;
    EXPECT_EQ(split(bare, u"今日は晴れ。明日は雨。"), "0:今日は晴れ。明日は雨。");
}

// The built-in rules split in one pass without their expressions; the same rules read as rule lines run the
// expressions. Both give the same sentences on texts made of the units the rules look at and others.
TEST(SentenceSplitter, OnePassSplitAgreesWithTheExpressions) {
    TextSplitter fast;
    fast.setRuleFile(u"");
    TextSplitter expressions;
    expressions.loadRuleLines(
        {u"[MAX]", u"1000", u"[EXCEPTIONAL]", u"[0-9０-９][．\\.]",
         u"[〇零一壱弌壹二弐弍貳貮三参四五六七八九十拾百千万萬億兆][．\\.](?=[〇零一壱弌壹二弐弍貳貮三参四五六七八九])",
         u"[a-zA-Zａ-ｚＡ-Ｚ][．\\.](?![ 　\\t])", u"(?<![。．｡\\.])\\.(?=[0-9０-９a-zA-Zａ-ｚＡ-Ｚ])",
         // A spaced ellipsis (あと少し. . .) ends after its last period.
         u"(?<=[^。．｡\\.])\\.(?=[ 　\\t]\\.)", u"(?<=[^。．｡\\.])．(?=[ 　\\t]．)", u"[BASIC]", u"[。．｡\\.]+",
         u"[DETAIL]", u"[、，､,]+"});
    ASSERT_TRUE(fast.rules().builtIn);
    ASSERT_FALSE(expressions.rules().builtIn);
    const std::u16string alphabet = u"。．｡.、，､,0９三十五aZｚＡ\u212A\u017F\u0130 \u3000\tあ漢\U00020B9F";
    std::vector<std::u16string> units;
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        const bool pair = i + 1 < alphabet.size() && alphabet[i] >= 0xD800 && alphabet[i] <= 0xDBFF;
        units.push_back(alphabet.substr(i, pair ? 2 : 1));
        i += pair;
    }
    std::uint32_t seed = 12345;
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int round = 0; round < 400; ++round) {
        std::u16string text;
        const std::size_t length = round % 50 == 0 ? 2600 : next() % 40;
        while (text.size() < length) {
            // Long texts are mostly kana so that the maximum length and the comma cut points come into play.
            text += length > 100 && next() % 8 != 0 ? std::u16string(u"か") : units[next() % units.size()];
        }
        fast.split(text);
        expressions.split(text);
        ASSERT_EQ(dump(fast.sentences()), dump(expressions.sentences())) << ferro::platform::toUtf8(text);
    }
    // Text with a lone surrogate is left to the expressions.
    const std::u16string broken = std::u16string(u"a.b。") + char16_t(0xD800) + u"x。";
    fast.split(broken);
    expressions.split(broken);
    EXPECT_EQ(dump(fast.sentences()), dump(expressions.sentences()));
}

class RuleFile : public ::testing::Test {
protected:
    std::u16string write(const std::string& name, const std::string& bytes) {
        return ferro::platform::fromUtf8(folder_.write(name, bytes));
    }
    ferro::platform::testing::TempFolder folder_;
};

TEST_F(RuleFile, Utf8WithLfEndings) {
    const std::u16string path = write("utf8.txt",
                                      "# 文区切り\n"
                                      "[MAX]\n"
                                      " 20\n"
                                      "[BASIC]\n"
                                      "[。！？!?]+\n"
                                      "abc\tする\n"
                                      "[broken\n"
                                      "[EXCEPTIONAL]\n"
                                      "[0-9][.]\n"
                                      "[DETAIL]\n"
                                      "、\n"
                                      "[BASIC]\n"
                                      "xyz\tしない\n");
    TextSplitter splitter;
    ASSERT_TRUE(splitter.loadRuleFile(path));
    EXPECT_EQ(splitter.rules().maxLength, 20u);
    EXPECT_EQ(splitter.rules().reInfos(TextSplitter::kBasic).size(), 3u);  // the broken pattern is skipped
    EXPECT_EQ(splitter.rules().reInfos(TextSplitter::kExceptional).size(), 1u);
    EXPECT_EQ(splitter.rules().reInfos(TextSplitter::kDetail).size(), 1u);
    EXPECT_EQ(split(splitter, u"本当！はい。"), "0:本当！|3:はい。");
    EXPECT_EQ(split(splitter, u"1abcなABCな"), "0:1abc|4:なABCな");
    EXPECT_EQ(split(splitter, u"xyzとXYZと"), "0:xyz|3:とXYZ|7:と");
    EXPECT_EQ(split(splitter, u"長い文、" + repeat(u"あ", 20)),
              "0:長い文、|4:" + ferro::platform::toUtf8(repeat(u"あ", 20)));
}

TEST_F(RuleFile, OtherEncodingsAndFallbacks) {
    // UTF-16 LE with a byte order mark and CR LF endings.
    std::u16string text = u"\uFEFF[BASIC]\r\n。\r\n";
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    TextSplitter splitter;
    ASSERT_TRUE(splitter.loadRuleFile(write("utf16.txt", bytes)));
    EXPECT_EQ(splitter.rules().maxLength, 0u);  // no [MAX]: 1000 applies
    EXPECT_EQ(split(splitter, u"一。二。"), "0:一。|2:二。");

    // Shift-JIS.
    ASSERT_TRUE(
        splitter.loadRuleFile(write("sjis.txt", ferro::platform::toCp932(u"[BASIC]\r\n！\r\n[MAX]\r\nabc\r\n"))));
    EXPECT_EQ(splitter.rules().maxLength, 0u);
    EXPECT_EQ(split(splitter, u"一！二。"), "0:一！|2:二。");

    // Only comments: no basic rules, every paragraph is one sentence.
    ASSERT_TRUE(splitter.loadRuleFile(write("comments.txt", "# nothing\n# here\n")));
    EXPECT_EQ(split(splitter, u"一。二。"), "0:一。二。");

    // A missing file keeps the rules in force; through setRuleFile it gives the built-in rules.
    EXPECT_FALSE(splitter.loadRuleFile(u"/nonexistent/ferrolint/rules.txt"));
    EXPECT_EQ(split(splitter, u"一。二。"), "0:一。二。");
    splitter.setRuleFile(u"/nonexistent/ferrolint/rules.txt");
    EXPECT_EQ(split(splitter, u"一。二。"), "0:一。|2:二。");
}

TEST(SentenceSplitter, RuleKindsAndCompilation) {
    TextSplitter::Rule rule;
    EXPECT_NO_THROW(rule.reInfos(2));
    try {
        rule.reInfos(3);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 3);
        EXPECT_EQ(e.latestMessage(), u"未知の正規表現ルール種別コード(3)");
    }
    EXPECT_TRUE(compileRule(u"abc"));
    EXPECT_FALSE(compileRule(u"(abc"));
    EXPECT_FALSE(compileRule(u"a{2,1}"));
}

TEST(SentenceSplitter, RuleThatGivesUpWhileMatchingCountsAsNotMatching) {
    // Over a long run of "a" the matcher runs out of backtracking space on the first rule: none of its
    // matches count, not even the full stop it would also have matched, while the other rule still cuts.
    TextSplitter splitter;
    splitter.loadRuleLines({u"[MAX]", u"1000000", u"[BASIC]", u"((a)|b)*c|。", u"！"});
    const std::u16string text = repeat(u"a", 200000) + u"。x！y";
    splitter.split(text);
    EXPECT_EQ(lengths(splitter), (std::vector<std::size_t>{200003, 1}));
}

TEST(SentenceConstruction, OneStructurePerSentence) {
    SentenceSplitter splitter;
    splitter.setRules(u"");
    splitter.split(u"今日は晴れ。明日は雨。");
    std::vector<counted_ptr<Construction>> sentences(3);
    EXPECT_EQ(splitter.createConstructions(sentences), 2u);
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(sentences[0]->text(), u"今日は晴れ。");
    EXPECT_EQ(sentences[0]->offset(), 0u);
    EXPECT_EQ(sentences[1]->text(), u"明日は雨。");
    EXPECT_EQ(sentences[1]->offset(), 6u);
    EXPECT_EQ(sentences[1]->phraseCount(), 0u);
    EXPECT_FALSE(sentences[1]->firstPhrase().isValid());  // no phrase sequence yet
    // The characters of the second sentence start their positions at its offset.
    const CharIterator chars = sentences[1]->chars();
    EXPECT_EQ(chars.range().position, 6u);
    EXPECT_EQ(std::u16string(chars.text(), 1), u"明");

    splitter.split(u"");
    EXPECT_EQ(splitter.createConstructions(sentences), 1u);
    EXPECT_EQ(sentences[0]->text(), u"");
    EXPECT_EQ(sentences[0]->offset(), 0u);
}

}  // namespace
}  // namespace zmprf
