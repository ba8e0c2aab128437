// The co-occurrence dictionary compiler: stems and keys by word class, condition values, faults of a source,
// and the project's example file.
#include <gtest/gtest.h>

#include <fstream>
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
    EXPECT_EQ(value("が", WordClass::noun), 0x80000000u);
    EXPECT_EQ(value("を", WordClass::noun), 0x40000000u);
    EXPECT_EQ(value("の", WordClass::noun), 0x00800000u);
    EXPECT_EQ(value("", WordClass::noun), 0x80000u);
    EXPECT_EQ(value("", WordClass::adjective), 0x800u);
    EXPECT_EQ(value("な", WordClass::noun), 0x800u);
}

TEST(KelvisDic, SourceFaultsNameTheirLine) {
    const std::string header = "first\tfirst_reading\tfirst_class\tparticle\tsecond\tsecond_reading\tsecond_class\n";
    const std::pair<std::string, std::string> cases[] = {
        {"word\treading\n", "x.tsv:1: the header"},
        {header + "意志\tイシ\tn\tが\t強い\tツヨイ\n", "x.tsv:2: 7 columns"},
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
    const auto keys = buildKeys(examples, warnings);
    ASSERT_EQ(keys.size(), 3u);  // ｲｼ, ｶｸﾆﾝ, ﾂﾖ
    kelvis::CooccurrenceDictionary dictionary;
    ASSERT_EQ(dictionary.open(kelvis::buildDictionary(keys, kelvis::kKindSystem, 16)), kelvis::DictionaryStatus::ok);
    const auto& ishi = dictionary.keys()[dictionary.find("\xB2\xBC")];
    ASSERT_EQ(ishi.entries.size(), 2u);
    EXPECT_EQ(ishi.entries[0].word, u"意志");
    // The flag byte, one item (a repeated example is kept once): lead, ﾂﾖ, 強, code 37, が first, nothing second.
    const std::string item("\x80\x01\x00\x02\xC2\xD6\x02\x5F\x37\x25\x80\x00\x00\x00\x00\x00", 16);
    EXPECT_EQ(ishi.entries[0].part2, item);
    EXPECT_EQ(ishi.entries[0].features[13], 0x80);
    const auto& tsuyo = dictionary.keys()[dictionary.find("\xC2\xD6")];
    EXPECT_EQ(tsuyo.entries[0].features[15], 0x02);
    EXPECT_EQ(tsuyo.entries[0].part2.substr(2, 2), std::string("\x00\x02", 2));
}

// The project's examples: every row reads, at least fifty homophone sets (keys with two or more words that
// have examples) and over a thousand examples, and nothing is left out of a full entry.
TEST(KelvisDic, TheProjectsExamples) {
    std::ifstream in(std::string(FERROLINT_SOURCE_DIR) + "/data/cooccurrence/examples.tsv");
    ASSERT_TRUE(in);
    std::vector<Example> examples;
    std::string error;
    ASSERT_TRUE(readExamples(in, "examples.tsv", examples, error)) << error;
    EXPECT_GE(examples.size(), 1000u);
    std::vector<std::string> warnings;
    const auto keys = buildKeys(examples, warnings);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    std::size_t sets = 0;
    for (const auto& key : keys) sets += key.entries.size() >= 2 ? 1 : 0;
    EXPECT_GE(sets, 50u);
}

}  // namespace
}  // namespace ferro::tools::kelvisdic
