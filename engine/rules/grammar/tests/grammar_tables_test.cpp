// The grammar rules' built-in tables and the pattern list they are compiled into.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/rules/grammar/grammar_tables.h"
#include "engine/rules/grammar/pattern_file_lines.h"
#include "engine/rules/grammar/regex_pattern_list.h"
#include "platform/codec.h"

namespace zmprf {
namespace {

TEST(GrammarTablesTest, OnomatopoeiaPatternsAreAllThereAndCompile) {
    const auto& sources = builtinOnomatopoeiaPatterns();
    ASSERT_EQ(sources.size(), 376u);
    EXPECT_EQ(sources.front().substr(0, 2), u"^[");
    RegexPatternList list;
    EXPECT_EQ(compilePatternList(list, sources), sources.size());
    for (const RegexPattern& pattern : list) EXPECT_EQ(pattern.source.front(), u'^');
}

TEST(GrammarTablesTest, ParticleOmissionPairs) {
    EXPECT_EQ(particleOmissionTable().size(), 1153u);
    const ParticleOmissionPairSet pairs = buildParticleOmissionPairs();
    EXPECT_EQ(pairs.size(), 1153u);
    EXPECT_TRUE(containsParticleOmissionPair(pairs, u"時間", u"", 1, u"あ", u"", 697));
    // Readings take no part; codes do.
    EXPECT_TRUE(containsParticleOmissionPair(pairs, u"時間", u"トキ", 1, u"あ", u"ナニ", 697));
    EXPECT_FALSE(containsParticleOmissionPair(pairs, u"時間", u"", 2, u"あ", u"", 697));
    EXPECT_TRUE(containsParticleOmissionPair(pairs, u"縁", u"", 4, u"有", u"", 713));
    // By the words and the predicate's code, whatever the noun's code.
    EXPECT_TRUE(containsParticleOmissionWords(pairs, u"お腹", u"空", 697));
    EXPECT_FALSE(containsParticleOmissionWords(pairs, u"お腹", u"空", 695));
    EXPECT_FALSE(containsParticleOmissionWords(pairs, u"学校", u"行", 720));
    // Rows equal but for their readings are one pair, the first kept.
    ParticleOmissionPairSet set;
    set.insert({u"a", u"r1", 1, u"b", u"", 2});
    set.insert({u"a", u"r2", 1, u"b", u"", 2});
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set.begin()->reading1, u"r1");
    EXPECT_FALSE(set.insert({u"a", u"r3", 1, u"b", u"", 2}));
    EXPECT_TRUE(set.insert({u"a", u"", 1, u"a", u"", 2}));
    EXPECT_EQ(set.begin()->word2, u"a");
}

// A listed word with its reading, or a kanji spelling of a word listed in kana with the same reading; a kanji
// word is not taken for another of its reading.
TEST(GrammarTablesTest, AdverbialSuffixes) {
    EXPECT_TRUE(isAdverbialSuffix(u"間", u"カン"));
    EXPECT_TRUE(isAdverbialSuffix(u"限り", u"カギリ"));
    EXPECT_TRUE(isAdverbialSuffix(u"通り", u"ドオリ"));
    EXPECT_TRUE(isAdverbialSuffix(u"どおり", u"ドオリ"));
    EXPECT_FALSE(isAdverbialSuffix(u"感", u"カン"));
    EXPECT_FALSE(isAdverbialSuffix(u"間", u"ケン"));
    EXPECT_FALSE(isAdverbialSuffix(u"者", u"シャ"));
}

// The sorted array holds what a tree set filled row by row holds (the first of equal rows kept), in its order,
// and finds what it finds, over the whole built-in table and a table with equal rows.
TEST(GrammarTablesTest, ParticleOmissionPairSetAgreesWithATreeSet) {
    std::vector<ParticleOmissionPair> rows = particleOmissionTable();
    for (std::size_t k = 0; k < rows.size(); k += 97) {
        ParticleOmissionPair twin = rows[k];
        twin.reading1 = u"twin";
        rows.push_back(twin);
    }
    rows.insert(rows.begin(), ParticleOmissionPair{u"時間", u"first", 1, u"あ", u"", 697});
    const ParticleOmissionPairSet sorted(rows);
    std::set<ParticleOmissionPair, ParticleOmissionPairOrder> tree;
    for (const ParticleOmissionPair& row : rows) tree.insert(row);
    ASSERT_EQ(sorted.size(), tree.size());
    auto a = sorted.begin();
    for (auto b = tree.begin(); b != tree.end(); ++a, ++b) {
        EXPECT_TRUE(a->word1 == b->word1 && a->reading1 == b->reading1 && a->pos1 == b->pos1 &&
                    a->word2 == b->word2 && a->pos2 == b->pos2);
    }
    EXPECT_EQ(sorted.find(ParticleOmissionKey{u"時間", 1, u"あ", 697})->reading1, u"first");
    for (const ParticleOmissionPair& row : particleOmissionTable()) {
        for (uint32_t delta : {0u, 1u}) {
            const ParticleOmissionKey key{row.word1, row.pos1 + delta, row.word2, row.pos2};
            EXPECT_EQ(sorted.find(key) != sorted.end(), tree.find(key) != tree.end());
        }
    }
}

TEST(RegexPatternListTest, LongestPrefixMatch) {
    RegexPatternList list;
    compilePatternList(list, {u"^ab", u"^abcd", u"^x+"});
    EXPECT_EQ(longestPrefixMatch(list, u"", 1), 0u);
    EXPECT_EQ(longestPrefixMatch(list, u"zab", 1), 0u);  // a match after the start does not count
    // The first pattern in the list decides, even when a later one matches longer.
    EXPECT_EQ(longestPrefixMatch(list, u"abcd", 1), 2u);
    // A match shorter than the minimum is passed over for the next pattern.
    EXPECT_EQ(longestPrefixMatch(list, u"abcd", 3), 4u);
    EXPECT_EQ(longestPrefixMatch(list, u"abcd", 5), 0u);
    // An invalid source is left out; an empty source list leaves the list as it was.
    EXPECT_EQ(compilePatternList(list, {u"^(", u"^y"}), 1u);
    EXPECT_EQ(compilePatternList(list, {}), 0u);
    EXPECT_EQ(list.size(), 1u);
}

// A pattern that prefers an empty match at the start gives its first match there that is not empty, as a
// search that refuses empty matches finds it; one whose only match there is empty gives nothing and the next
// pattern decides.
TEST(RegexPatternListTest, APatternThatPrefersAnEmptyMatchGivesItsNonEmptyOne) {
    const std::u16string text = u"ズンドコベロンチョを食べた。";
    const std::u16string patterns[] = {u"(ズンドコベロンチョ)??", u"(|ズンドコベロンチョ)",
                                       u"(ズンドコベロンチョ)*?", u"(ズンドコベロンチョ)?",
                                       u"ズンドコ(ベロンチョ)??", u"(ズン|ズンドコベロンチョ)?"};
    const uint32_t lengths[] = {9, 9, 9, 9, 4, 2};
    for (std::size_t i = 0; i < std::size(patterns); ++i) {
        RegexPatternList list;
        ASSERT_EQ(compilePatternList(list, {patterns[i]}), 1u);
        EXPECT_EQ(longestPrefixMatch(list, text, 1), lengths[i]) << ferro::platform::toUtf8(patterns[i]);
    }
    RegexPatternList list;
    compilePatternList(list, {u"(食)??", u"x*", u"^ズン"});
    EXPECT_EQ(longestPrefixMatch(list, text, 1), 2u);
}

// A pattern the regex library gives up on (runaway backtracking) is skipped; the next pattern decides.
TEST(RegexPatternListTest, APatternWhoseMatchingFailsIsSkipped) {
    RegexPatternList list;
    ASSERT_EQ(compilePatternList(list, {u"^(a|aa)+(a|aa)+(a|aa)+(a|aa)+$", u"^a"}), 2u);
    const std::u16string text = std::u16string(30, u'a') + u"!";
    ferro::platform::RegexMatch match;
    ASSERT_EQ(list[0].regex->matchAt(text, match), ferro::platform::RegexStatus::error);
    EXPECT_EQ(longestPrefixMatch(list, text, 1), 1u);
}

TEST(RegexPatternListTest, PatternFileLines) {
    std::vector<std::u16string> patterns;
    PatternFileLimits limits;
    ASSERT_EQ(splitPatternLines(u"\xFEFF# comment\r\n\r\n^a\r^b\n   \n#x", limits, patterns), PatternFileStatus::ok);
    EXPECT_EQ(patterns, (std::vector<std::u16string>{u"^a", u"^b", u"   "}));  // no trimming
    limits.maxPatterns = 2;
    std::vector<std::u16string> kept = patterns;
    EXPECT_EQ(splitPatternLines(u"^a\n^b\n^c\n", limits, kept), PatternFileStatus::tooManyPatterns);
    EXPECT_EQ(kept, patterns);  // unchanged on refusal
    limits.maxPatternUnits = 3;
    std::size_t skipped = 0;
    ASSERT_EQ(splitPatternLines(u"^abcdef\n^a\n", limits, patterns, &skipped), PatternFileStatus::ok);
    EXPECT_EQ(patterns, (std::vector<std::u16string>{u"^a"}));
    EXPECT_EQ(skipped, 1u);
    limits.maxBytes = 4;
    EXPECT_EQ(splitPatternLines(u"^abcd\n", limits, patterns), PatternFileStatus::tooLarge);
}

TEST(RegexPatternListTest, LoadPatternFile) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("ferrolint-patterns-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "p.txt";
    std::ofstream(path, std::ios::binary) << "\n# c\n^(bad\n^ふわ+\n^ぴか\n";
    RegexPatternList list;
    ASSERT_TRUE(loadPatternFile(list, ferro::platform::fromUtf8(path.string())));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].source, u"^ふわ+");
    EXPECT_EQ(list[1].source, u"^ぴか");
    // A file that cannot be read, or one over the size bound, leaves the list as it was.
    EXPECT_FALSE(loadPatternFile(list, ferro::platform::fromUtf8((dir / "none.txt").string())));
    PatternFileLimits small;
    small.maxBytes = 4;
    EXPECT_FALSE(loadPatternFile(list, ferro::platform::fromUtf8(path.string()), small));
    EXPECT_EQ(list.size(), 2u);
    // A NUL after the patterns (as some tools end a file) is no sign of UTF-16: every pattern is kept, with or
    // without a last line end. A file whose encoding cannot be told is not loaded and the list stays.
    for (const std::string& end : {std::string("\n\0", 2), std::string("\0", 1), std::string("\n\0\0\0", 4)}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "^ドキ+\n^ワク" << end;
        RegexPatternList padded;
        ASSERT_TRUE(loadPatternFile(padded, ferro::platform::fromUtf8(path.string())));
        ASSERT_EQ(padded.size(), 2u) << end.size();
        EXPECT_EQ(padded[1].source, u"^ワク");
        EXPECT_EQ(longestPrefixMatch(padded, u"ワクワク", 1), 2u);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string("\0\x4E", 2);  // 一 or N in UTF-16
    EXPECT_FALSE(loadPatternFile(list, ferro::platform::fromUtf8(path.string())));
    EXPECT_EQ(list.size(), 2u);
    // A readable file without a usable line gives an empty list.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "# only a comment\n";
    ASSERT_TRUE(loadPatternFile(list, ferro::platform::fromUtf8(path.string())));
    EXPECT_TRUE(list.empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zmprf
