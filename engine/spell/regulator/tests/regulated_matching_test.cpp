// Regulated matching through its entry points: patterns searched in regulated documents in the five modes.
#include "engine/spell/regulator/regulated_matching.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zmprf {
namespace {

using regulation::HitRecord;

// Drives patterns through the public entry functions in the order a caller would use: create, set
// the regulation, reset, hand over the pieces, then read hits or evaluate. The helpers wrap that
// sequence, and the hit table they read belongs to the matcher and reflects its latest run. The
// tests cover boolean results, hit positions, pieces in both directions, filters, wildcards,
// errors and settings. A matcher comes from a create function and must be released through its
// delete function, which this deleter does.
struct MatcherDeleter {
    void operator()(PatternMatcher* m) const { deletePatternMatcher(m); }
};
using Matcher = std::unique_ptr<PatternMatcher, MatcherDeleter>;

// Options of 0 leave the matcher without a regulation call. If creation fails, the failure is
// recorded and a null matcher is returned, so callers that go on to use it should assert first.
Matcher makeMatcher(const std::u16string& pattern, std::uint32_t options = 0) {
    // Starts at a value that isn't success, so the check below proves that the creator wrote it.
    std::uint32_t status = 99;
    Matcher matcher(createPatternMatcher(pattern.c_str(), 400, &status));
    EXPECT_EQ(status, 0u);
    if (matcher && options != 0) {
        RegulationSetting setting{400, options};
        setRegulation(matcher.get(), &setting);
    }
    return matcher;
}

// Runs one document given as pieces; returns the numbers of the matched terms, in the order found.
std::vector<std::int32_t> run(PatternMatcher* matcher, const std::vector<std::u16string>& pieces, std::int32_t mode) {
    // Clears earlier hits; without it, terms already matched would not be reported again and a
    // matcher could not be used for a second document.
    resetMatching(matcher);
    std::vector<std::int32_t> found;
    const std::int32_t all[] = {0};
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        MatchRequest request;
        request.filterCount = 1;
        request.filter = all;
        request.text = pieces[k].c_str();
        request.length = static_cast<std::int32_t>(pieces[k].size());
        request.lastPiece = k + 1 == pieces.size() ? 1 : 0;
        request.mode = mode;
        const std::int32_t n = matchPattern(0, 0, matcher, &request);
        // Collected after each call, because the request and its result last for one piece only.
        for (std::int32_t i = 0; i < n; ++i) found.push_back(request.matchedTerms[i]);
    }
    return found;
}

const HitRecord& record(PatternMatcher* matcher, std::int32_t term) {
    // Term numbers start at 1 and the table at 0. The number isn't checked, so it must be one the
    // pattern has.
    return getMatchedTerms(matcher)->records[term - 1];
}

TEST(RegulatedMatching, BooleanPatternsInEveryMode) {
    // Terms: カタカナ (folds hiragana), 高橋 (variant kanji), colour (English spellings), "red apple" (a phrase).
    const std::u16string pattern = u"カタカナ\\&\\(高橋\\|colour\\)\\&\\~red apple";
    // Kana folding, variant kanji, case and English spellings; the last two together let COLOR
    // match the term colour.
    const std::uint32_t options = 0x20 | 0x4000 | 0x8 | 0x80000000;
    const std::u16string document = u"かたかなで髙橋さんのCOLOR見本";
    struct Case {
        std::int32_t mode;
        std::vector<std::u16string> pieces;
        std::vector<std::int32_t> found;
        std::int32_t result;
    };
    // Terms not found stay undecided, which explains the results. With terms 1 to 3 found, the
    // negated phrase is still open: 5, true if it is absent. With only 高橋 found, カタカナ is missing:
    // 4. With the phrase found, its negation is false and so is the whole AND: 0, although terms 2
    // and 3 are undecided. In mode 2 a term counts here only when it fills the whole text.
    const Case cases[] = {
        {0, {u"かたか", u"なで髙橋さん", u"のCOLOR見本"}, {1, 2, 3}, 5},
        {1, {u"のCOLOR見本", u"なで髙橋さん", u"かたか"}, {3, 2, 1}, 5},
        {3, {document}, {1, 2, 3}, 5},
        {4, {document}, {1, 2, 3}, 5},
        {2, {document}, {}, 4},
        {2, {u"髙橋"}, {2}, 4},
        {0, {u"かたかな red apple"}, {1, 4}, 0},
    };
    for (const auto& c : cases) {
        Matcher matcher = makeMatcher(pattern, options);
        ASSERT_TRUE(matcher);
        auto found = run(matcher.get(), c.pieces, c.mode);
        // The order of discovery depends on mode and pieces, so both lists are sorted and compared
        // as sets.
        std::sort(found.begin(), found.end());
        auto expected = c.found;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected) << "mode " << c.mode;
        EXPECT_EQ(evaluatePattern(matcher.get()), c.result) << "mode " << c.mode;
    }
    // Once the unmatched negated phrase is taken as absent, the first document satisfies the pattern.
    Matcher matcher = makeMatcher(pattern, options);
    run(matcher.get(), {document}, 3);
    HitTable* hits = getMatchedTerms(matcher.get());
    // Record 3 is term 4, the phrase. Setting it to false decides the last open term, which turns
    // the earlier 5 into a plain 1.
    hits->records[3].state = 0;
    EXPECT_EQ(setMatchedTerms(matcher.get(), hits), 1);
    EXPECT_EQ(evaluatePattern(matcher.get()), 1);
}

TEST(RegulatedMatching, HitPositionsMapBackToTheDocument) {
    Matcher matcher = makeMatcher(u"カタカナ\\|高橋\\|color", 0x20 | 0x4000 | 0x80000000 | 0x8000 | 0x8);
    // 𠮷 is a surrogate pair: positions after it count two units; the blank inside かた かな is dropped.
    const std::u16string document = u"𠮷田 髙橋と𠮷かた かな, Colour.";
    EXPECT_EQ(run(matcher.get(), {document}, 3).size(), 3u);
    // The pairs at 0 and 7 take two units each, so か stands at 9. The end is exclusive and the
    // dropped blank lies inside the hit, giving five units for a term of four.
    EXPECT_EQ(record(matcher.get(), 1).start, 9);
    EXPECT_EQ(record(matcher.get(), 1).end, 14);
    EXPECT_EQ(document.substr(9, 5), u"かた かな");
    EXPECT_EQ(record(matcher.get(), 2).start, 4);
    EXPECT_EQ(record(matcher.get(), 2).end, 6);
    EXPECT_EQ(record(matcher.get(), 3).start, 16);
    // Six units of the document for a term of five letters: the hit covers the text as written,
    // not its regulated form.
    EXPECT_EQ(record(matcher.get(), 3).end, 22);
    EXPECT_EQ(document.substr(16, 6), u"Colour");
}

TEST(RegulatedMatching, PiecesCarryPartialHitsAndSourcePositions) {
    // The term is regulated as well, so the matcher looks for チー in the folded text.
    Matcher matcher = makeMatcher(u"ティー\\|abc", 0x200 | 0x20);
    resetMatching(matcher.get());
    const std::int32_t all[] = {0};
    // ティ is split between pieces and folds to チ only once the second piece arrives.
    const std::u16string first = u"xxテ", second = u"ィーyab", third = u"c";
    const std::int32_t firstPositions[] = {100, 101, 102};
    const std::int32_t secondPositions[] = {200, 201, 202, 203, 204};
    MatchRequest request;
    request.filterCount = 1;
    request.filter = all;
    request.text = first.c_str();
    request.length = 3;
    request.lastPiece = 0;
    request.sourcePositions = firstPositions;
    // The final テ can't be settled yet, so no term is reported for this piece.
    EXPECT_EQ(matchPattern(0, 0, matcher.get(), &request), 0);
    request.text = second.c_str();
    request.length = 5;
    request.sourcePositions = secondPositions;
    ASSERT_EQ(matchPattern(0, 0, matcher.get(), &request), 1);
    EXPECT_EQ(request.matchedTerms[0], 1);
    // The start comes from the positions of the first piece and the end from those of the second:
    // one past 201, the position of ー.
    EXPECT_EQ(record(matcher.get(), 1).start, 102);
    EXPECT_EQ(record(matcher.get(), 1).end, 202);
    request.text = third.c_str();
    request.length = 1;
    request.lastPiece = 1;
    request.sourcePositions = nullptr;
    ASSERT_EQ(matchPattern(0, 0, matcher.get(), &request), 1);
    // The partial hit on ab keeps the source position it had in the second piece, even though the
    // third comes without positions.
    EXPECT_EQ(record(matcher.get(), 2).start, 203);
    EXPECT_EQ(record(matcher.get(), 2).end, 9);  // counted from the start of the first piece: 3 + 5 + 1
}

TEST(RegulatedMatching, TermsMatchOnceAndFiltersChooseTerms) {
    Matcher matcher = makeMatcher(u"a\\|b");
    // Term 1 occurs in all three pieces but is reported once.
    EXPECT_EQ(run(matcher.get(), {u"a", u"a b", u"a"}, 0), (std::vector<std::int32_t>{1, 2}));
    // The run above already matched both terms, so without a reset the filtered call below could
    // not report term 2.
    resetMatching(matcher.get());
    MatchRequest request;
    request.text = u"a b";
    request.length = 3;
    // A count of 0 selects no terms at all, unlike a filter holding 0, which selects all of them.
    request.filterCount = 0;
    EXPECT_EQ(matchPattern(0, 0, matcher.get(), &request), 0);
    const std::int32_t onlySecond[] = {2};
    request.filterCount = 1;
    request.filter = onlySecond;
    ASSERT_EQ(matchPattern(0, 0, matcher.get(), &request), 1);
    EXPECT_EQ(request.matchedTerms[0], 2);
    request.mode = 7;
    EXPECT_EQ(matchPattern(0, 0, matcher.get(), &request), 0);
}

TEST(RegulatedMatching, WildcardsAndWholeWords) {
    Matcher matcher = makeMatcher(u"東\\?都\\|a\\*c\\|color", 0x80000000);
    // Digits end English words, so a2bc keeps its letters; colorful is one word of its own.
    EXPECT_EQ(run(matcher.get(), {u"東京都 1a2bc3 colorful colour"}, 3).size(), 3u);
    const HitRecord& query = record(matcher.get(), 1);
    EXPECT_EQ(query.start, 0);
    EXPECT_EQ(query.end, 3);
    // One wildcard gives one sub-hit, here 京 at position 1.
    ASSERT_EQ(query.subHitCount, 1);
    EXPECT_EQ(query.subHits[0].start, 1);
    const HitRecord& star = record(matcher.get(), 2);
    // The hit is a2bc, so the star covers 2b between its two fixed letters.
    EXPECT_EQ(star.start, 5);
    EXPECT_EQ(star.end, 9);
    // An English term matches whole words only: colorful is passed over for colour.
    EXPECT_EQ(record(matcher.get(), 3).start, 20);

    // Blanks that regulation drops still end words.
    Matcher blanks = makeMatcher(u"color", 0x80000000 | 0x8000 | 0x8);
    EXPECT_EQ(run(blanks.get(), {u"a colorful", u" colour b"}, 0), (std::vector<std::int32_t>{1}));
    // The first piece has ten units and the blank takes position 10, so dropped units still count
    // in document positions.
    EXPECT_EQ(record(blanks.get(), 1).start, 11);
    EXPECT_EQ(record(blanks.get(), 1).end, 17);
}

TEST(RegulatedMatching, OneQueryMatchesAnyUnit) {
    Matcher matcher = makeMatcher(u"\\?");
    // An empty piece is accepted and gives no hit, since the wildcard needs a unit. It also adds
    // nothing to the positions, so x is at 0.
    EXPECT_EQ(run(matcher.get(), {u"", u"x"}, 0), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(record(matcher.get(), 1).start, 0);
    EXPECT_EQ(record(matcher.get(), 1).end, 1);
}

TEST(RegulatedMatching, SearchPatternEntryPoints) {
    std::uint32_t status = 9;
    SearchPattern* pattern = createSearchPattern(u"a\\&\\~b", 400, &status);
    ASSERT_EQ(status, 0u);
    const regulation::ProgramCopy* program = getSearchPatternProgram(pattern);
    // Postfix order: a, b, NOT applied to b, AND, end. Operands are term indexes counted from 0.
    EXPECT_EQ(std::vector<std::int32_t>(program->codes, program->codes + program->count),
              (std::vector<std::int32_t>{0, 1, -3, -1, -5}));
    EXPECT_EQ(getSearchPatternTerms(pattern)->count, 2);
    EXPECT_EQ(hasUndecidedTerms(pattern), 1);
    // Term numbers start at 1 here, so this is a, which the program calls 0. With b undecided the
    // next result is 5.
    EXPECT_EQ(setTermState(pattern, 1, 1), 1);
    EXPECT_EQ(evaluateSearchPattern(pattern), 5);
    // The pattern has two terms; a number out of range gives -1 and leaves status 8 behind, which
    // is read next.
    EXPECT_EQ(getTermState(pattern, 3), -1);
    EXPECT_EQ(getSearchPatternStatus(pattern), 8u);
    // The program table read above is kept with the pattern, so its pointer must not be used after
    // this.
    deleteSearchPattern(pattern);

    Matcher matcher = makeMatcher(u"a\\|\\{b\\:c\\}");
    // No length is passed with the buffer, so it must hold one entry per pattern character; this
    // pattern has 11.
    std::vector<std::int32_t> classes(16);
    // The open brace shows up as 64, because its own class value is negative and is not a bit.
    EXPECT_EQ(getPatternTokenFlags(matcher.get(), classes.data()), 32768u | 2u | 64u | 16u | 128u | 0x4000u);
    EXPECT_EQ(classes[0], 32768);
    EXPECT_EQ(classes[1], 16384);
    EXPECT_EQ(classes[2], 2);
    // The terms are a and c; the head word b is no term of its own. The plain a still forms a
    // group, so the braces are group 2.
    EXPECT_EQ(getTermTable(matcher.get())->count, 2);
    EXPECT_EQ(getGroupTable(matcher.get())->count, 2);
    EXPECT_EQ(getGroupAlternatives(matcher.get(), 2)->count, 1);
    EXPECT_EQ(getReserved(matcher.get()), 0);
}

TEST(RegulatedMatching, CreatorsStatusesAndSyntax) {
    std::uint32_t status = 0;
    // Code sets other than 400 are refused with status 3, whereas a pattern that doesn't parse
    // gives status 2.
    EXPECT_EQ(createPatternMatcher(u"a", 401, &status), nullptr);
    EXPECT_EQ(status, 3u);
    EXPECT_EQ(createPatternMatcher(u"a", 0, &status), nullptr);
    EXPECT_EQ(status, 3u);
    EXPECT_EQ(createSearchPattern(u"a", 401, &status), nullptr);
    EXPECT_EQ(status, 3u);
    EXPECT_EQ(createPatternMatcher(u"\\(a", 400, &status), nullptr);
    EXPECT_EQ(status, 2u);
    TextRegulator* bad = createTextRegulator(0, 401, &status);
    EXPECT_EQ(status, 3u);
    // Handed to the delete function whatever the creator returned, so nothing is left behind on
    // failure.
    deleteTextRegulator(bad);
    std::int32_t position = 99;
    // An empty pattern ends where a factor is expected, which is reported at position 0.
    EXPECT_EQ(checkPatternSyntax(400, u"", &position), -17);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(checkPatternSyntax(400, u"a\\|b", &position), 0);
    EXPECT_EQ(getCodeSet(), 400);
    // All three delete functions accept null.
    deletePatternMatcher(nullptr);
    deleteSearchPattern(nullptr);
    deleteTextRegulator(nullptr);
}

TEST(RegulatedMatching, RegulationSettingsAndNeeds) {
    Matcher matcher = makeMatcher(u"ー\\|ア\\*\\|ゝか");
    RegulationSetting setting{400, 0x1000 | 0x20000};
    // A result of 0 doesn't mean the setting was discarded: status 5 points to the needs listed
    // below, and the options read back afterwards still include 0x1000.
    EXPECT_EQ(setRegulation(matcher.get(), &setting), 0);
    EXPECT_EQ(getMatcherStatus(matcher.get()), 5u);
    std::int32_t count = 0;
    const RegulationNeed* needs = getRegulationNeeds(matcher.get(), &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(needs[0].kind, 1);
    EXPECT_EQ(needs[1].kind, 2);
    EXPECT_EQ(needs[1].options, 0x1000u);
    EXPECT_EQ(needs[2].kind, 3);
    RegulationSetting current;
    getRegulation(matcher.get(), &current);
    EXPECT_EQ(current.options & 0x1000u, 0x1000u);

    Matcher plain = makeMatcher(u"\\{高橋\\:a\\}\\&\\{colour\\}");
    setting = {400, 0x4000 | 0x80000000};
    EXPECT_EQ(setRegulation(plain.get(), &setting), 1);
    MatcherRegulationRequest regulation;
    regulation.text = u"髙橋";
    regulation.length = 2;
    ASSERT_EQ(regulateForMatcher(plain.get(), &regulation), 1);
    EXPECT_EQ(std::u16string(regulation.output, regulation.outputLength), u"高橋");
    // The given head and the stored ones are compared after folding, so 髙橋 finds the group headed
    // 高橋 and returns its term, numbered from 1.
    const std::int32_t* heads = findTermsByHead(plain.get(), u"髙橋", 0x4000, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(heads[0], 1);
    // With no match the pointer is null and the count is 0, so the count must be checked before
    // the list is read.
    EXPECT_EQ(findTermsByHead(plain.get(), u"山田", 0x4000, &count), nullptr);
    EXPECT_EQ(count, 0);
    // Besides returning 1, this sets the state of the group's term, as the next check shows.
    EXPECT_EQ(reevaluateGroup(plain.get(), 1, 1), 1);
    EXPECT_EQ(getTermState(&plain->pattern(), 1), 1);
    // There are two groups, so number 3 is refused with 0 and status 8.
    EXPECT_EQ(reevaluateGroup(plain.get(), 3, 1), 0);
    EXPECT_EQ(getMatcherStatus(plain.get()), 8u);
}

TEST(RegulatedMatching, RegulatorEntryPoints) {
    std::uint32_t status = 9;
    TextRegulator* regulator = createTextRegulator(0x20, 400, &status);
    ASSERT_EQ(status, 0u);
    // With 0 as the last argument the regulator's own kana folding applies. The 0xC further down
    // adds case and width folding for that comparison.
    EXPECT_EQ(compareRegulated(regulator, u"かな", u"カナ", 0), 1);
    EXPECT_EQ(compareRegulated(regulator, u"Abc", u"ａｂｃ", 0), 0);
    EXPECT_EQ(compareRegulated(regulator, u"Abc", u"ａｂｃ", 0xC), 1);
    RegulateTextRequest request;
    request.text = u"ひらがな";
    request.length = 4;
    ASSERT_EQ(regulateText(regulator, &request, 0), 1);
    // Still katakana, so the options given to the comparison above did not replace the regulator's
    // own. The output is read before the regulator is deleted.
    EXPECT_EQ(std::u16string(request.output, request.outputLength), u"ヒラガナ");
    EXPECT_EQ(getRegulatorStatus(regulator), 0u);
    deleteTextRegulator(regulator);
}

}  // namespace
}  // namespace zmprf

namespace zmprf {
namespace {

// Positions of every term's first hit after a run.
std::vector<std::pair<std::int32_t, std::int32_t>> hits(PatternMatcher* matcher) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    const HitTable* table = getMatchedTerms(matcher);
    // Terms without a hit are included, so index k is term k + 1 in every list and two lists can
    // be compared directly.
    for (std::int32_t k = 0; k < table->termCount; ++k) out.push_back({table->records[k].start, table->records[k].end});
    return out;
}

TEST(RegulatedMatching, EverySplitFindsTheSameHits) {
    const std::u16string pattern = u"パーチー\\|ばいおりん\\|colour\\|ジェット\\|一\\?三\\|髙々";
    const std::uint32_t options = 0x20 | 0x200 | 0x100 | 0x800 | 0x8000 | 0x200000 | 0x4000 | 0x20000 | 0x80000000;
    const std::u16string document = u"あのパーテ ィーでう゛ぁいおりんを弾くcolourfulなcolorし゛ぇっと一二三高高";
    Matcher whole = makeMatcher(pattern, options);
    // All six terms must be found in the uncut document; otherwise the comparisons below could
    // agree on missing hits.
    ASSERT_EQ(run(whole.get(), {document}, 3).size(), 6u);
    const auto forwardHits = hits(whole.get());
    run(whole.get(), {document}, 4);
    const auto backwardHits = hits(whole.get());
    // Goes through every cut, including those inside テ ィ, う゛ぁ and し゛ぇ, where a folded sequence is
    // spread over both pieces.
    for (std::size_t split = 1; split < document.size(); ++split) {
        Matcher matcher = makeMatcher(pattern, options);
        run(matcher.get(), {document.substr(0, split), document.substr(split)}, 0);
        EXPECT_EQ(hits(matcher.get()), forwardHits) << "forward split " << split;
        run(matcher.get(), {document.substr(split), document.substr(0, split)}, 1);
        auto backward = hits(matcher.get());
        // Without source positions a backward run counts from the start of the first piece it was given.
        for (auto& [start, end] : backward) {
            if (start < 0) continue;
            // Start and end are converted separately, because a hit across the cut has its start
            // in the piece given second. With 10 units split at 3, a hit on units 2 to 4 is
            // reported as start 9 and end 2; a shift of 7 turns these into 2 and 5.
            const auto shift = static_cast<std::int32_t>(document.size() - split);
            start = start >= shift ? start - shift : start + static_cast<std::int32_t>(split);
            end = end > shift ? end - shift : end + static_cast<std::int32_t>(split);
        }
        EXPECT_EQ(backward, backwardHits) << "backward split " << split;
    }
}

}  // namespace
}  // namespace zmprf
