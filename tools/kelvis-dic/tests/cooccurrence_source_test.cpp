// The co-occurrence dictionary compiler: stems and keys by word class, condition values, faults of a source,
// and the project's example file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "outside/kelvis/cooccurrence_dictionary.h"
#include "platform/codec.h"
#include "tools/kelvis-dic/cooccurrence_source.h"

namespace ferro::tools::kelvisdic {
namespace {

using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;

TEST(KelvisDic, StemsAndKeysByClass) {
    struct Case {
        const char* word;
        const char* reading;
        WordClass wordClass;
        const char* stem;  // empty: refused
        const char* key;   // half-width katakana
    };
    const Case cases[] = {
        {"意志", "イシ", WordClass::noun, "意志", "ｲｼ"},
        {"強い", "ツヨイ", WordClass::adjective, "強", "ﾂﾖ"},
        {"変える", "カエル", WordClass::oneStepVerb, "変え", "ｶｴ"},
        {"効く", "キク", WordClass::fiveStepVerb, "効", "ｷ"},
        {"唱える", "トナエル", WordClass::oneStepVerb, "唱え", "ﾄﾅｴ"},
        {"確認する", "カクニンスル", WordClass::suruNoun, "確認", "ｶｸﾆﾝ"},
        {"議論", "ギロン", WordClass::noun, "議論", "ｷﾞﾛﾝ"},
        {"強い", "ツヨイ", WordClass::fiveStepVerb, "", ""},  // the ending does not fit the class
        {"確認", "カクニン", WordClass::suruNoun, "", ""},
        {"い", "イ", WordClass::adjective, "", ""},
    };
    for (const Case& c : cases) {
        std::u16string stem;
        std::string key;
        const bool ok = stemOf({fromUtf8(c.word), fromUtf8(c.reading), c.wordClass}, stem, key);
        EXPECT_EQ(ok, *c.stem != '\0') << c.word;
        if (!ok) continue;
        EXPECT_EQ(toUtf8(stem), c.stem);
        EXPECT_EQ(toUtf8(ferro::platform::fromCp932(key)), c.key);
    }
}

TEST(KelvisDic, ConditionValues) {
    auto value = [](const char* particle, WordClass first) {
        Example e;
        e.first.wordClass = first;
        e.particle = fromUtf8(particle);
        return conditionValue(e);
    };
    // Every value counts in the strict mode (0x10000); が and を also stand behind は and も.
    EXPECT_EQ(value("が", WordClass::noun), 0x80610000u);
    EXPECT_EQ(value("を", WordClass::noun), 0x40610000u);
    EXPECT_EQ(value("に", WordClass::noun), 0x20010000u);
    EXPECT_EQ(value("の", WordClass::noun), 0x00810000u);
    EXPECT_EQ(value("", WordClass::noun), 0x90000u);
    EXPECT_EQ(value("", WordClass::adjective), 0x50000u);
    EXPECT_EQ(value("な", WordClass::noun), 0x50000u);
}

TEST(KelvisDic, SourceFaultsNameTheirLine) {
    const std::string header = "first\tfirst_reading\tfirst_class\tparticle\tsecond\tsecond_reading\tsecond_class\n";
    const std::pair<std::string, std::string> cases[] = {
        {"word\treading\n", "x.tsv:1: the header"},
        {header + "意志\tイシ\tn\tが\t強い\tツヨイ\n", "x.tsv:2: 7 columns"},
        {"first\tfirst_reading\tfirst_class\tparticle\tsecond\tsecond_reading\tsecond_class\trelation\n"
         "意志\tイシ\tn\tが\t強い\tツヨイ\ta\t9\n",
         "x.tsv:2: relation must be"},
        {header + "# comment\n意志\tイシ\tx\tが\t強い\tツヨイ\ta\n", "x.tsv:3: unknown word class"},
        {header + "意志\tいし\tn\tが\t強い\tツヨイ\ta\n", "x.tsv:2: readings are written in katakana"},
        {header + "意志\tイシ\tn\tが\t強い\tツヨイ\tv1\n", "x.tsv:2: a word does not end"},
        {"", "x.tsv: no header"},
    };
    for (const auto& [text, error] : cases) {
        std::istringstream in(text);
        std::vector<Example> examples;
        std::string message;
        EXPECT_FALSE(readExamples(in, "x.tsv", examples, message)) << text;
        EXPECT_EQ(message.rfind(error, 0), 0u) << message;
    }
}

TEST(KelvisDic, EachExampleIsAnItemOfBothWords) {
    std::istringstream in(
        "first\tfirst_reading\tfirst_class\tparticle\tsecond\tsecond_reading\tsecond_class\n"
        "意志\tイシ\tn\tが\t強い\tツヨイ\ta\n意思\tイシ\tn\tを\t確認する\tカクニンスル\tvs\n意志\tイシ\tn\tが\t強い\tツ"
        "ヨイ\ta\n");
    std::vector<Example> examples;
    std::string error;
    ASSERT_TRUE(readExamples(in, "x", examples, error)) << error;
    std::vector<std::string> warnings;
    std::vector<kelvis::DictionaryKey> keys;
    ASSERT_TRUE(buildKeys(examples, {}, keys, warnings, error)) << error;
    ASSERT_EQ(keys.size(), 3u);  // ｲｼ, ｶｸﾆﾝ, ﾂﾖ
    kelvis::CooccurrenceDictionary dictionary;
    ASSERT_EQ(dictionary.open(kelvis::buildDictionary(keys, kelvis::kKindSystem, 16)), kelvis::DictionaryStatus::ok);
    const auto& ishi = dictionary.keys()[dictionary.find("\xB2\xBC")];
    ASSERT_EQ(ishi.entries.size(), 2u);
    EXPECT_EQ(ishi.entries[0].word, u"意志");
    // The flag byte, one item (a repeated example is kept once): lead, ﾂﾖ, 強, code 37, が first, nothing second.
    const std::string item("\x80\x01\x00\x02\xC2\xD6\x02\x5F\x37\x25\x80\x61\x00\x00\x00\x00", 16);
    EXPECT_EQ(ishi.entries[0].part2, item);
    EXPECT_EQ(ishi.entries[0].features[13], 0x80);
    const auto& tsuyo = dictionary.keys()[dictionary.find("\xC2\xD6")];
    EXPECT_EQ(tsuyo.entries[0].features[15], 0x02);
    EXPECT_EQ(tsuyo.entries[0].part2.substr(2, 2), std::string("\x00\x02", 2));
}

// Category relations: a word with a synonym group carries the group as a key, the other word lists it in the
// item list of the relation the words allow, and every word of the group becomes an entry with the key; a
// relation asked for that the words cannot carry is refused.
TEST(KelvisDic, CategoriesBecomeKeysAndItemLists) {
    const std::string header =
        "first\tfirst_reading\tfirst_class\tparticle\tsecond\tsecond_reading\tsecond_class\trelation\n";
    std::istringstream categoryText(
        "word\treading\tclass\tgroups\tfields\n距離\tキョリ\tn\t300\t-\n道のり\tミチノリ\tn\t300\t-\n"
        "映画\tエイガ\tn\t815\t娯楽\n演劇\tエンゲキ\tn\t900\t娯楽\n");
    std::vector<CategoryWord> categories;
    std::string error;
    ASSERT_TRUE(readCategories(categoryText, "c.tsv", categories, error)) << error;
    std::istringstream in(header + "距離\tキョリ\tn\tを\t測る\tハカル\tv5\t\n映画\tエイガ\tn\tを\t観る\tミル\tv1\t7\n");
    std::vector<Example> examples;
    ASSERT_TRUE(readExamples(in, "x", examples, error)) << error;
    std::vector<std::string> warnings;
    std::vector<kelvis::DictionaryKey> keys;
    ASSERT_TRUE(buildKeys(examples, categories, keys, warnings, error)) << error;
    kelvis::CooccurrenceDictionary dictionary;
    ASSERT_EQ(dictionary.open(kelvis::buildDictionary(keys, kelvis::kKindSystem, 16)), kelvis::DictionaryStatus::ok);
    const auto entry = [&](const char* key) -> const kelvis::DictionaryEntry& {
        const int i = dictionary.find(key);
        EXPECT_GE(i, 0) << key;
        return dictionary.keys()[static_cast<std::size_t>(std::max(i, 0))].entries.front();
    };
    // 距離: its group (300 = 0x012C) as keys 0, 2, 3, 4 and 5 and as its synonym id.
    const std::string group("\x01\x2C", 2);
    const std::string keysAndSynonym = std::string("\x8A\x8A") + group + group + group + group + group + "\x01" + group;
    EXPECT_EQ(entry("\xB7\xAE\xD8").part1, keysAndSynonym);
    // 道のり: an entry of its own with the same keys, though no example names it.
    EXPECT_EQ(entry("\xD0\xC1\xC9\xD8").part1, keysAndSynonym);
    // 測: items 3 with 300, を (and は, も) first, the later clause's ending second; and the direct example.
    const kelvis::DictionaryEntry& hakaru = entry("\xCA\xB6");
    EXPECT_EQ(hakaru.part1, std::string("\x01\x00\x01\x01\x2C\x40\x61\x00\x00\x07\x00", 11));
    EXPECT_EQ(static_cast<uint8_t>(hakaru.part2[0]), 0x80);
    // 観: items 5 with the class code of 娯楽 (0x2001), nothing first, を second; no direct example.
    const kelvis::DictionaryEntry& miru = entry("\xD0");
    EXPECT_EQ(miru.part1, std::string("\x00\x20\x01\x20\x01\x00\x00\x00\x40\x61\x00", 11));
    EXPECT_TRUE(miru.part2.empty());
    // 演劇 carries the class code as its part 3.
    EXPECT_EQ(entry("\xB4\xDD\xB9\xDE\xB7").part2, std::string("\x00\x20\x01", 3));

    std::istringstream refused(header + "距離\tキョリ\tn\tを\t測る\tハカル\tv5\t4\n");
    examples.clear();
    ASSERT_TRUE(readExamples(refused, "x", examples, error)) << error;
    EXPECT_FALSE(buildKeys(examples, categories, keys, warnings, error));
    EXPECT_EQ(error.rfind("relation 4 of 距離-測る", 0), 0u) << error;
}

// The project's examples with their categories: every row reads, at least 150 homophone sets (keys with two
// or more words that have examples), and nothing is left out of a full entry.
TEST(KelvisDic, TheProjectsExamples) {
    std::ifstream in(std::string(FERROLINT_SOURCE_DIR) + "/data/cooccurrence/examples.tsv");
    std::ifstream categoryFile(std::string(FERROLINT_SOURCE_DIR) + "/data/cooccurrence/categories.tsv");
    ASSERT_TRUE(in && categoryFile);
    std::vector<Example> examples;
    std::vector<CategoryWord> categories;
    std::string error;
    ASSERT_TRUE(readExamples(in, "examples.tsv", examples, error)) << error;
    ASSERT_TRUE(readCategories(categoryFile, "categories.tsv", categories, error)) << error;
    EXPECT_GE(examples.size(), 1500u);
    std::vector<std::string> warnings;
    std::vector<kelvis::DictionaryKey> keys;
    ASSERT_TRUE(buildKeys(examples, categories, keys, warnings, error)) << error;
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    std::map<std::u16string, bool> inExamples;
    for (const Example& e : examples) {
        for (const SourceWord* w : {&e.first, &e.second}) {
            std::u16string stem;
            std::string key;
            stemOf(*w, stem, key);
            inExamples[stem] = true;
        }
    }
    std::size_t sets = 0;
    for (const auto& key : keys) {
        std::size_t words = 0;
        for (const auto& entry : key.entries) words += inExamples.count(entry.word);
        sets += words >= 2 ? 1 : 0;
    }
    EXPECT_GE(sets, 150u);
}

}  // namespace
}  // namespace ferro::tools::kelvisdic
