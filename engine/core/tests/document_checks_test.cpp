// The document-level checks below the analyser: the notation-variant key, the bracket detector with its
// enumeration labels, the readability figures, the frequent-word clusters, and the regular-expression rule
// source with its limits and a rule whose matching fails. The checks on analysed text run through the
// component objects (engine/com/tests/client_test.cpp).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/commands.h"
#include "engine/core/frequent_word_detector.h"
#include "engine/core/parenthesis_detector.h"
#include "engine/core/readability.h"
#include "engine/core/regex_rules.h"
#include "engine/core/variation_detector.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/exception.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/tests/temp_folder.h"

namespace zmprf {
namespace {

using ferro::platform::testing::TempFolder;

TEST(VariationKey, FoldsKanaWidthCaseDotsAndFinalMarks) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
    } same[] = {
        {u"コンピューター", u"コンピュータ"},
        {u"コンピュータ", u"こんぴゅーた"},
        {u"ソフト・ウェア", u"ソフトウェア"},
        {u"ＡＢＣ１", u"abc1"},
        {u"ヶ月", u"ｹ月"},
        {u"キャッシュ", u"ｷﾔﾂｼﾕ"},
        {u"e-mail", u"eｰmail"},
        {u"ウェブ-", u"ウェブ"},
    };
    // Both spellings must give the same key, and the key itself is never pinned down. The pairs
    // show what is folded: long marks, kana kind, middle dots, width, letter case, small against
    // large kana (ャ, ッ and ュ match the half-width ﾔ, ﾂ and ﾕ), and a hyphen at the end.
    for (const Case& c : same) {
        EXPECT_EQ(YureDetector::normalizedKey(c.a), YureDetector::normalizedKey(c.b))
            << ferro::platform::toUtf8(c.a) << " / " << ferro::platform::toUtf8(c.b);
    }
    // Dropping long marks must not merge different words: these two share サー and differ only after
    // it.
    EXPECT_NE(YureDetector::normalizedKey(u"サーバー"), YureDetector::normalizedKey(u"サーカス"));
    // A text made of nothing but a middle dot leaves an empty key, not the dot itself.
    EXPECT_EQ(YureDetector::normalizedKey(u"・"), u"");
}

// Feeds a text's brackets to a detector as the bracket rule and its collector do (one sentence per line).
std::vector<ParenthesisIssue> bracketIssues(KakkoDetector& detector, const std::vector<std::u16string>& lines) {
    // Positions run through all lines together. Each line adds its length plus one for the break,
    // so after the four characters of "あ）「b" the next line starts at 5.
    uint32_t offset = 0;
    for (const std::u16string& line : lines) {
        for (uint32_t i = 0; i < line.size(); ++i) {
            const int32_t k = std::abs(classifyChar(line[i]));
            // Characters outside classes 8 and 9 never reach the detector. The sign of the class
            // code is dropped first, so both signs of a class count alike.
            if (k == 8 || k == 9) detector.add(CharIterator(offset, line, i), k == 8 ? 1 : 0, offset + i);
        }
        // Ends the sentence, so a bracket still open is reported instead of being paired with one
        // on a later line. "「開いたまま" becomes 2:0:-1 this way.
        detector.flush();
        offset += static_cast<uint32_t>(line.size()) + 1;
    }
    std::vector<ParenthesisIssue> issues;
    // One detector serves many calls, so its issues have to be taken out here. If they stayed, the
    // next text, which may expect none, would show them again.
    detector.takeIssues(issues);
    return issues;
}

TEST(KakkoDetector, PairsDepthAndEnumerationLabels) {
    KakkoDetector detector;
    detector.checkPairs = true;
    // Two levels are allowed. In "（（（a）））" only the innermost pair, at 2 and 4, goes deeper, so a
    // single issue of kind 3 names that pair.
    detector.maxDepth = 2;
    // Blanks around a marker and the empty entry between the commas do no harm: both 手順） and 付録）
    // are then taken as labels, while 説明）, which is not listed, still counts as a lone closing
    // bracket.
    detector.setHeadingMarkers(u" 手順 ,, 付録");
    // Kind 1 is a pair of unlike brackets, kind 2 a bracket without a partner, with -1 on the side
    // that is absent, and kind 3 a pair nested too deep. In "「a）」" the wrong ） uses up the 「 at 0,
    // so the 」 at 3 is left alone and gives a second issue. A closing bracket after a number, a
    // Roman numeral or a marker is a label and gives none, but x1） and the malformed IIII） are no
    // labels.
    struct Case {
        std::u16string text;
        std::vector<std::u16string> issues;  // kind:open:close
    } cases[] = {
        {u"「a」", {}},
        {u"「a）」", {u"1:0:2", u"2:-1:3"}},
        {u"（（（a）））", {u"3:2:4"}},
        {u"1）項目", {}},
        {u"x1）項目", {u"2:-1:2"}},
        {u"ii) 項目", {}},
        {u"(ii) 項目", {}},
        {u"IV）第四", {}},
        {u"IIII）", {u"2:-1:4"}},
        {u"例）見本", {}},
        {u"注1）補足", {}},
        {u"手順）一", {}},
        {u"付録）二", {}},
        {u"説明）三", {u"2:-1:2"}},
        {u"項目 2）次", {}},
        {u"「開いたまま", {u"2:0:-1"}},
    };
    // All rows run through the same detector, so a row that expects no issue also shows that
    // nothing is carried over from the row before it.
    for (const Case& c : cases) {
        std::vector<std::u16string> found;
        for (const ParenthesisIssue& i : bracketIssues(detector, {c.text})) {
            found.push_back(ferro::platform::fromUtf8(std::to_string(i.kind) + ":" + std::to_string(i.openPosition) +
                                                      ":" + std::to_string(i.closePosition)));
        }
        EXPECT_EQ(found, c.issues) << ferro::platform::toUtf8(c.text);
    }
    // Without pair checks only the depth counts; issues come ordered by their opening bracket.
    detector.checkPairs = false;
    // Both texts have bracket faults, but neither nests deeper than two levels, so with pair
    // checks off nothing is left to report.
    EXPECT_TRUE(bracketIssues(detector, {u"「a）」", u"x）"}).empty());
    detector.checkPairs = true;
    // The lone ） has -1 as its opening position and so sorts before the 「 at 2 and the （ at 5. The
    // 「 is not closed within its line, and the second line starts at 5.
    const auto ordered = bracketIssues(detector, {u"あ）「b", u"（c"});
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].closePosition, 1);
    EXPECT_EQ(ordered[1].openPosition, 2);
    EXPECT_EQ(ordered[2].openPosition, 5);
    ParenthesisElementImpl missing(&ordered[0]);
    int32_t open = 0, close = 0;
    // With one side absent there is no full pair of positions to give, so the call answers false.
    EXPECT_FALSE(missing.getPositions(open, close));
    EXPECT_EQ(missing.getReason(), u"対応する括弧が見つかりません");
}

TEST(ReadabilityFunc, CountsCharactersByKind) {
    ReadabilityResultImpl record;
    // The function writes its counts into the record it was given, which is why the test reads the
    // record and not the function.
    ReadabilityFunc function(&record);
    // The long mark takes the kind of the kana before it: katakana in コーヒー, hiragana in こーら, and
    // no kind when it stands alone. A comma or point between digits is part of the number, so
    // "1,000円" has no comma and "３．５" no full stop. Blanks, the ruled line and the private-use
    // character are not counted at all, which leaves 3 in the last row.
    struct Case {
        std::u16string sentence;
        uint32_t total, kanji, hiragana, katakana, periods, commas;
    } cases[] = {
        {u"コーヒー", 4, 0, 0, 4, 0, 0},   {u"こーら", 3, 0, 3, 0, 0, 0},
        {u"ー", 1, 0, 0, 0, 0, 0},         {u"1,000円", 6, 1, 0, 0, 0, 0},
        {u"雨、風，雪", 5, 3, 0, 0, 0, 2}, {u"３．５", 3, 0, 0, 0, 0, 0},
        {u"終わり．", 4, 1, 2, 0, 1, 0},   {u"a\tb\u3000c ─\uE000", 3, 0, 0, 0, 0, 0},
    };
    EventManager events;
    for (const Case& c : cases) {
        // One record serves every row, so it is cleared first and each row counts from zero.
        record.reset();
        CharIterator chars(0, c.sentence, 0);
        function.checkChars(chars, events);
        // A single call consumes the whole sentence and leaves the iterator past its end, so a
        // walk that goes on from this iterator finds nothing more.
        EXPECT_FALSE(chars.isValid());
        EXPECT_EQ(record.total, c.total) << ferro::platform::toUtf8(c.sentence);
        EXPECT_EQ(record.kanji, c.kanji) << ferro::platform::toUtf8(c.sentence);
        EXPECT_EQ(record.hiragana, c.hiragana) << ferro::platform::toUtf8(c.sentence);
        EXPECT_EQ(record.katakana, c.katakana) << ferro::platform::toUtf8(c.sentence);
        EXPECT_EQ(record.periods, c.periods) << ferro::platform::toUtf8(c.sentence);
        EXPECT_EQ(record.commas, c.commas) << ferro::platform::toUtf8(c.sentence);
    }
    // 10 characters, 1 sentence, 1 full stop, 2 commas; Latin letters only give no rates.
    record.reset();
    record.total = 10, record.sentences = 1, record.periods = 1, record.commas = 2;
    record.compute();
    // The 10 characters less the 3 marks leave 7, shared among 1 full stop and 2 commas.
    EXPECT_DOUBLE_EQ(record.punctuationLength, 7.0 / 3);
    // No kanji or kana were counted, so the rate is 0 rather than the result of a division by
    // zero.
    EXPECT_EQ(record.kanjiRate, 0);
    EXPECT_TRUE(record.computed);
}

TEST(FrequentWordDetector, ClustersWithinTheWindow) {
    FrequentWordDetector detector;
    EXPECT_FALSE(detector.setWindow(0));
    // A window of zero is refused and the former value of 5 stays in force.
    EXPECT_EQ(detector.window(), 5u);
    // A word in sentences 1, 3, 10, 12 and 30: clusters 0 (1, 3) and 1 (10, 12); 30 is left out.
    for (uint32_t sentence : {1u, 3u, 10u, 12u, 30u}) {
        // The number applies to the elements added after it, so it has to be set before each
        // addElement. Gaps of 2 sentences fall within the window of 5 and join; gaps of 7 (3 to
        // 10) and 18 (12 to 30) split.
        detector.setSentenceNumber(sentence);
        detector.addElement(MorphemeIterator(), MorphemeIterator(), {sentence * 10, 2}, u"ABC", 0x10);
    }
    detector.setSentenceNumber(40);
    // Sentence 40 is 10 away from sentence 30, so this occurrence joins no cluster either. The
    // word "once" occurs a single time and forms no group.
    detector.addElement(MorphemeIterator(), MorphemeIterator(), {400, 3}, u"ＡＢＣ", 0x10);
    detector.addElement(MorphemeIterator(), MorphemeIterator(), {405, 2}, u"once", 0x10);
    FrequentWordGroupList out;
    detector.buildGroups(out);
    ASSERT_EQ(out.groups.size(), 1u);
    EXPECT_EQ(out.groups[0]->key, u"ＡＢＣ");  // widths folded: the full-width form
    std::vector<std::pair<uint32_t, int32_t>> entries;
    for (const FrequentWordEntry* e : out.groups[0]->entries) entries.emplace_back(e->start, e->clusterIndex);
    EXPECT_EQ(entries, (std::vector<std::pair<uint32_t, int32_t>>{{10, 0}, {30, 0}, {100, 1}, {120, 1}}));
}

class RegexSource : public ::testing::Test {
protected:
    std::u16string write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = folder_.path() / name;
        // A failed write is recorded but does not stop the helper, so the path is returned in
        // either case.
        EXPECT_TRUE(ferro::platform::writeFileAtomic(path, bytes));
        return ferro::platform::fromUtf8(path.string());
    }
    TempFolder folder_;
};

TEST_F(RegexSource, RuleLines) {
    // Fields are separated by tabs: level, pattern, case, reason, two more, then pairs of template
    // and comment. An empty level means 1, and values other than 1 to 3 are refused. する in the
    // case field makes the match case-sensitive, as does leaving the field out; しない or an empty
    // field ignores case. The last row offers twelve templates, of which five are kept.
    struct Case {
        const char16_t* line;
        bool rule;
        uint32_t level;
        bool icase;
        size_t candidates;
    } cases[] = {
        {u"2\tabc", true, 2, false, 0},
        {u"\tabc\t", true, 1, true, 0},
        {u"3\tabc\tする", true, 3, false, 0},
        {u"1\tabc\tしない", true, 1, true, 0},
        {u"4\tabc", false, 0, false, 0},
        {u"x\tabc", false, 0, false, 0},
        {u"1\tabc\tyes", false, 0, false, 0},
        {u"1", false, 0, false, 0},
        {u"1\t(a", false, 0, false, 0},
        {u"1\tabc\t\t理由\t\t\t\tコメント", false, 0, false, 0},  // an empty template
        {u"1\tabc\t\t理由\t\t\tx", true, 1, true, 1},
        {u"1\ta\t\t\t\t\t1\t\t2\t\t3\t\t4\t\t5\t\t6\t\t7\t\t8\t\t9\t\t10\t\t11\t\t12", true, 1, true, 5},
    };
    for (const Case& c : cases) {
        RegexRule rule;
        EXPECT_EQ(RegexRuleManager::parseRule(c.line, rule), c.rule) << ferro::platform::toUtf8(c.line);
        if (!c.rule) continue;
        EXPECT_EQ(rule.level, c.level) << ferro::platform::toUtf8(c.line);
        EXPECT_EQ(rule.candidates.size(), c.candidates) << ferro::platform::toUtf8(c.line);
        ferro::platform::RegexMatch match;
        // The pattern is in lower case and the text in capitals, so a match is possible only if
        // the rule ignores case.
        EXPECT_EQ(rule.regex.search(u"xABCx", match) == ferro::platform::RegexStatus::matched, c.icase)
            << ferro::platform::toUtf8(c.line);
    }
}

TEST_F(RegexSource, OpeningAndItsLimits) {
    RegexRuleManager manager;
    // A header followed by blanks, after a byte-order mark, opens; a header-only source has no rule.
    ASSERT_TRUE(manager.open(write("header.txt", "\xEF\xBB\xBF!!ZMPRF_REGEX_HEADER_1  \n")));
    // Asking for a rule when none is left closes the source and leaves the progress at 1.
    EXPECT_FALSE(manager.nextRule());
    EXPECT_DOUBLE_EQ(manager.progress(), 1.0);
    EXPECT_FALSE(manager.isOpen());

    auto codeOf = [&](const std::u16string& path) {
        try {
            manager.open(path);
        } catch (const FilePathException& e) {
            return e.getErrorCode();
        }
        // -1 stands for a source that opened without an exception. An exception of another type is
        // not caught here and fails the test.
        return -1;
    };
    EXPECT_EQ(codeOf(write("none.txt", "2\tabc\n")), 5);
    EXPECT_EQ(codeOf(write("empty.txt", "")), 5);
    EXPECT_EQ(codeOf(u""), 2);
    // A source above the size bound is refused as a whole.
    std::string large = "!!ZMPRF_REGEX_HEADER_1\n";
    while (large.size() <= kMaxRegexSourceBytes) large += "1\tabcdefghijklmnopqrstuvwxyz\n";
    // The loop above stops as soon as the bound is passed, so the text is at most one line of 29
    // bytes too long.
    EXPECT_EQ(codeOf(write("large.txt", large)), 5);
    // Only the first kMaxRegexSourceLines lines after the header are read.
    std::string many = "!!ZMPRF_REGEX_HEADER_1\n";
    // These lines have only four bytes each, so the source stays within the size bound and the
    // line limit alone takes effect.
    for (size_t i = 0; i < kMaxRegexSourceLines + 10; ++i) many += "1\tx\n";
    ASSERT_TRUE(manager.open(write("many.txt", many)));
    size_t rules = 0;
    while (manager.nextRule()) ++rules;
    EXPECT_EQ(rules, kMaxRegexSourceLines);
}

TEST_F(RegexSource, ARuleWhoseMatchingFailsIsLeftAndTheRunGoesOn) {
    const std::u16string path = write("rules.txt",
                                      "!!ZMPRF_REGEX_HEADER_1\n"
                                      "!! a comment\n"
                                      "!\n"
                                      "1\t(a|b)*c\n"
                                      "2\tb+\t\t\t\t\t<$&>\t一\t$9\t九\n"
                                      "3\tab\t\t\t\t\t[$&]\n");
    RegexCommand command;
    OptionMap options = defaultOptionMap();
    setIntegerOption(options, u"正規表現", 1);
    setStringOption(options, u"正規表現ルールソース", path);
    // The text has no c, so the first rule can never match, yet its repeated group has a very long
    // run to try. The closing "bb" gives the other two rules something to find.
    std::u16string text(100000, u'a');
    text += u"bb";
    EventManager events;
    // The run as a whole succeeds although one of its rules failed.
    ASSERT_TRUE(command.execute(text, nullptr, 0, options, {}, events));
    const auto& found = command.findings().elements;
    // The first rule gives up on the long text; the other two still report, sorted by position.
    ASSERT_EQ(found.size(), 2u);
    // The "ab" of the third rule starts at the last a, one place before the "bb" of the second
    // rule, so it comes first although its rule stands later in the source.
    EXPECT_EQ(found[0]->range.start, 99999u);
    EXPECT_EQ(found[0]->text, u"ab");
    EXPECT_EQ(found[0]->level, 3u);
    EXPECT_EQ(found[1]->range.start, 100000u);
    EXPECT_EQ(found[1]->text, u"bb");
    // The reason field of this rule is empty, so the general text is used.
    EXPECT_EQ(found[1]->reason, u"正規表現ルールによる指摘があります");
    ASSERT_EQ(found[1]->candidates.size(), 2u);
    EXPECT_EQ(found[1]->candidates[0].getHyoki(), u"<bb>");
    EXPECT_EQ(found[1]->candidates[1].getHyoki(), u"$9");  // an empty expansion keeps the template
}

}  // namespace
}  // namespace zmprf
