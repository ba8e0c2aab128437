/*
 * Tests how reported findings are ordered, filtered, shifted into whole-text positions and cut at
 * a limit. Small helpers build findings and set a paragraph manager on a chosen paragraph. A test
 * passes findings to a collector through onProofElement and then reads back the finding itself,
 * the pending list or the shared ProofElementManager list. Rejection and placement are visible
 * straight after onProofElement, while ProofElementCollector fills the list only after flush.
 * Ranges are {start, length} pairs.
 */
#include "engine/core/collectors.h"

#include <gtest/gtest.h>

#include "engine/core/commands.h"
#include "support/core_doubles.h"

namespace zmprf {
namespace {

// The default id 256 lies below 0x8000, the bound that decides whether a finding with a key is
// looked up as ignored. The key stays as constructed, so a test that needs one sets it afterwards.
counted_ptr<ProofElementImpl> finding(uint32_t start, uint32_t length, const std::u16string& text = u"x",
                                      uint16_t id = 256) {
    counted_ptr<ProofElementImpl> f(new ProofElementImpl(id, u"規則"));
    f->range = TextRange{start, length};
    f->text = text;
    return f;
}

std::vector<TextRange> rangesOf(const std::vector<counted_ptr<ProofElementImpl>>& findings) {
    std::vector<TextRange> out;
    for (const auto& f : findings) out.push_back(f->range);
    return out;
}

// A paragraph manager over a text, standing on its paragraph `index`.
counted_ptr<ParagraphManager> paragraphsAt(const std::u16string& text, int index) {
    // Options and text must be in place before the first nextParagraph call. Reading index + 1
    // paragraphs leaves the manager on the wanted one, so index 1 reads twice. EXPECT_EQ is used
    // because the ASSERT macros cannot appear in a function that returns a value.
    counted_ptr<ParagraphManager> manager(new LogicalParagraphManager);
    OptionMap options = defaultOptionMap();
    setIntegerOption(options, u"文中空白を保持する", 1);
    manager->setOptions(options);
    manager->setText(text, kNoFindingLimit);
    std::u16string paragraph;
    bool atSeparator = false;
    for (int i = 0; i <= index; ++i) EXPECT_EQ(manager->nextParagraph(paragraph, atSeparator), 0);
    return manager;
}

TEST(FindingOrder, ByStartThenLongerFirstThenReportOrder) {
    std::vector<counted_ptr<ProofElementImpl>> findings = {finding(5, 1), finding(2, 3), finding(2, 5),
                                                           finding(2, 3, u"second")};
    sortFindings(findings);
    EXPECT_EQ(rangesOf(findings), (std::vector<TextRange>{{2, 5}, {2, 3}, {2, 3}, {5, 1}}));
    // Two findings share the range {2, 3}, so the range check above cannot tell them apart. Only
    // the text shows that the one reported later stays later.
    EXPECT_EQ(findings[2]->text, u"second");
}

TEST(ProofElementCollector, EachParagraphSortedThenCutAtTheLimit) {
    counted_ptr<ProofElementManager> list(new ProofElementManager);
    list->limit = 3;
    ProofElementCollector collector(list, counted_ptr<LearningManager>(new LearningManager));
    collector.onProofElement(finding(4, 1));
    collector.onProofElement(finding(1, 1));
    collector.flush(0);
    EXPECT_EQ(rangesOf(list->elements), (std::vector<TextRange>{{1, 1}, {4, 1}}));
    EXPECT_FALSE(list->limitReached);

    // One place of the three is left. The batch is sorted to 6, 7, 8, 9 before the cut, so 6 gets
    // the place although it was reported last. The other three are dropped, not kept pending for a
    // later flush.
    for (uint32_t start : {9u, 7u, 8u, 6u}) collector.onProofElement(finding(start, 1));
    collector.flush(0);
    EXPECT_EQ(rangesOf(list->elements), (std::vector<TextRange>{{1, 1}, {4, 1}, {6, 1}}));
    EXPECT_TRUE(list->limitReached);
    EXPECT_TRUE(collector.pending().empty());
}

TEST(SimpleProofElementCollector, AppendsInReportOrderUpToTheLimit) {
    counted_ptr<ProofElementManager> list(new ProofElementManager);
    list->limit = 2;
    SimpleProofElementCollector collector(list);
    // No flush is needed here: 5 and 1 go into the list as they arrive, and 3 finds it full.
    for (uint32_t start : {5u, 1u, 3u}) collector.onProofElement(finding(start, 1));
    EXPECT_EQ(rangesOf(list->elements), (std::vector<TextRange>{{5, 1}, {1, 1}}));
    EXPECT_TRUE(list->limitReached);
}

TEST(ProofElementCollector, FindingsTheUserIgnoresAreDropped) {
    counted_ptr<testsupport::FakeDictionaryService> service(new testsupport::FakeDictionaryService);
    testsupport::FakeDictionaryService& dictionaries = *service;
    struct Command : ProofCommandImpl<NormalCommandRunner> {
        // install() is called from this constructor because a virtual call made while the base
        // class is being constructed would not reach the buildFunction override below.
        Command() : ProofCommandImpl(u"試験") { install(); }
        ProofFunction* buildFunction() override { return new testsupport::InactiveFunction; }
    } command;
    command.setDictionaryManager(service);
    counted_ptr<LearningManager> learning(new LearningManager);
    // The command has its dictionary manager before the learning manager is bound to it, and the
    // collector's lookups then arrive at the fake counted below.
    learning->bind(command);
    counted_ptr<ProofElementManager> list(new ProofElementManager);
    ProofElementCollector collector(list, learning);

    auto ignored = finding(0, 1);
    ignored->key.textKey = u"語";
    // An ignored entry pairs the text key with the bytes of the whole key, so both parts come from
    // the same finding.
    dictionaries.morph.ignored.insert({u"語", ignored->key.toBytes()});
    // Has the very key that is ignored, yet is kept, because its id 0x8001 excludes it from the
    // lookup.
    auto sameKeyHighId = finding(1, 1, u"x", 0x8001);
    sameKeyHighId->key = ignored->key;
    auto otherKey = finding(2, 1);
    otherKey->key.textKey = u"別";
    auto noKey = finding(3, 1);

    for (auto& f : {ignored, sameKeyHighId, otherKey, noKey}) collector.onProofElement(f);
    EXPECT_TRUE(ignored->rejected);
    EXPECT_FALSE(sameKeyHighId->rejected);
    EXPECT_FALSE(otherKey->rejected);
    // Only the two findings with a key and a rule identifier below 0x8000 were looked up.
    EXPECT_EQ(dictionaries.morph.ignoreQueries, 2);
    // Four were reported and one rejected; a rejected finding never enters the pending list.
    EXPECT_EQ(collector.pending().size(), 3u);

    learning->release();
    EXPECT_EQ(dictionaries.morph.released, 1);
}

TEST(ProofElementCollector, PlacesFindingsInTheWholeText) {
    const std::u16string text = u"一行目。\n二行目の誤り。";
    counted_ptr<ProofElementManager> list(new ProofElementManager);
    ProofElementCollector collector(list, {});
    collector.setParagraphManager(paragraphsAt(text, 1));
    auto f = finding(4, 2, u"誤り");
    collector.onProofElement(f);
    // The second paragraph starts at index 5, after four characters and the line break, so start 4
    // becomes 9 and the length stays 2.
    EXPECT_EQ(f->range, (TextRange{9, 2}));
    EXPECT_EQ(f->documentText, u"誤り");
    EXPECT_EQ(f->text, u"誤り");
}

TEST(ProofElementCollector, TextQueries) {
    // Positions given are in the current paragraph; characters are read from the whole text.
    const std::u16string text = u"ab\n\u3000 cd\r\nef";
    ProofElementCollector collector({}, {});
    collector.setParagraphManager(paragraphsAt(text, 0));
    char16_t c = u'?';
    uint32_t at = 99;
    // The odd starting values of c and at prove that both outputs are overwritten with 0 when
    // nothing precedes the position.
    collector.getPrecedingChar(0, c, at, true);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(at, 0u);
    collector.getPrecedingChar(2, c, at, false);
    EXPECT_EQ(c, u'b');
    EXPECT_EQ(at, 1u);
    // The line break after the first paragraph is seen from inside it.
    EXPECT_TRUE(collector.isLineBreakAfter(1));
    EXPECT_FALSE(collector.isLineBreakAfter(0));
    EXPECT_FALSE(collector.isSpaceBefore(0));

    // The next paragraph starts after the blanks that open its line: nothing of it precedes its first letter,
    // but the document character before it is a blank.
    collector.setParagraphManager(paragraphsAt(text, 1));
    collector.getPrecedingChar(0, c, at, true);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(at, 0u);
    // The paragraph begins at index 5 of the text, but the position returned for its first letter
    // is 0, relative to the paragraph.
    collector.getPrecedingChar(1, c, at, false);
    EXPECT_EQ(c, u'c');
    EXPECT_EQ(at, 0u);
    // Index 4 of the text is a blank that lies outside the paragraph. In the next check, the
    // character after d is the \r at index 7, which counts as a line break.
    EXPECT_TRUE(collector.isSpaceBefore(0));
    EXPECT_TRUE(collector.isLineBreakAfter(1));
    EXPECT_FALSE(collector.isLineBreakAfter(0));
}

TEST(ProofElementCollector, ContextChecksOfClosingAndOpeningBrackets) {
    struct Case {
        const char* name;
        std::u16string text;
        // Copied to postCheckKind, which selects the context check. In the kept cases, kind 3
        // widens the range back over the blanks to include the full stop, so a bracket at 6 gives
        // {3, 4}; kind 4 takes in just the blanks, so a bracket at 5 gives {3, 3}.
        uint32_t kind;
        int paragraph;
        uint32_t position;  // of the bracket in its paragraph
        bool kept;
        // Expected whole-text range; it and findingText are left empty for rejected cases, which
        // skip those checks.
        TextRange range;
        std::u16string findingText;
    };
    const Case cases[] = {
        {"closing bracket after a full stop and blanks", u"終わり。\u3000 」", 3, 0, 6, true, {3, 4}, u"。\u3000 」"},
        {"closing bracket after a letter", u"終わり」", 3, 0, 3, false, {}, u""},
        {"closing bracket after blanks", u"終わり\u3000\u3000」", 4, 0, 5, true, {3, 3}, u"\u3000\u3000」"},
        {"closing bracket right after a letter", u"終わり」", 4, 0, 3, false, {}, u""},
        {"opening bracket indented at its line start", u"前\n\u3000 「始め", 5, 1, 0, true, {2, 3}, u" \u3000「"},
        {"opening bracket after a letter", u"前\n字「始め", 5, 1, 1, false, {}, u""},
        {"opening bracket at the start of the text", u"「始め", 5, 0, 0, false, {}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        counted_ptr<ProofElementManager> list(new ProofElementManager);
        ProofElementCollector collector(list, {});
        collector.setParagraphManager(paragraphsAt(c.text, c.paragraph));
        // Finds the start of the second line only, so a case may use paragraph 0 or 1. For the
        // indented bracket the line starts at 2 and the bracket is at 4, though its position in
        // the paragraph is 0.
        const size_t lineStart = c.paragraph == 0 ? 0 : c.text.find(u'\n') + 1;
        const size_t bracket = c.text.find_first_of(u"「」", lineStart);
        auto f = finding(c.position, 1, c.text.substr(bracket, 1));
        f->postCheckKind = c.kind;
        collector.onProofElement(f);
        EXPECT_EQ(!f->rejected, c.kept);
        if (!c.kept) continue;
        EXPECT_EQ(f->range, c.range);
        EXPECT_EQ(f->text, c.findingText);
    }
}

}  // namespace
}  // namespace zmprf
