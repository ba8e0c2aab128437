// The changed-names library: its dictionary format (compile, open, damaged images), the longest match and
// the engine object's open and search, on tiny dictionaries and on the one the build compiled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "outside/dunmere/dunmere.h"
#include "outside/dunmere/name_change_dictionary.h"
#include "platform/codec.h"
#include "platform/file_seal.h"
#include "platform/fs.h"
#include "platform/tests/temp_folder.h"

namespace {

using dunmere::DictionaryStatus;
using dunmere::NameChangeDictionary;
using dunmere::NameChangeEntry;

std::vector<NameChangeEntry> sampleEntries() {
    return {
        {u"ビルマ", {u"ミャンマー"}, 1989, 6, 1, 0},
        {u"浦和市", {u"さいたま市"}, 2001, 5, 0, 6},
        {u"浦和", {u"さいたま"}, 0, 0, 5, 0},
        {u"チェコスロバキア", {u"チェコ", u"スロバキア"}, 1993, 1, 1, 0},
    };
}

std::string sampleImage() {
    std::string image;
    EXPECT_EQ(NameChangeDictionary::compile(sampleEntries(), image), DictionaryStatus::ok);
    return image;
}

// The image with its seal made to fit again, so that the checks behind the seal are reached.
std::string resealed(std::string image) {
    ferro::platform::sealImage(image, ferro::platform::kSealAtEnd);
    return image;
}

std::filesystem::path builtDictionary() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    return std::filesystem::path(folder != nullptr ? folder : "share/ferrolint") / "ZMPRF4NCT.DIC";
}

TEST(NameChangeDictionary, CompiledEntriesAreFoundByLongestMatch) {
    NameChangeDictionary dictionary;
    ASSERT_EQ(dictionary.open(sampleImage()), DictionaryStatus::ok);
    EXPECT_EQ(dictionary.size(), 4u);
    struct Case {
        const char16_t* text;
        std::size_t length;
        const char16_t* firstName;
    };
    const Case cases[] = {
        {u"ビルマの首都", 3, u"ミャンマー"},
        {u"浦和市役所", 3, u"さいたま市"},  // the longer of two old names
        {u"浦和駅", 2, u"さいたま"},
        {u"チェコスロバキア", 8, u"チェコ"},
        {u"ミャンマー", 0, nullptr},
        {u"", 0, nullptr},
        {u"ビル", 0, nullptr},  // a prefix of an old name is no match
    };
    for (const Case& c : cases) {
        const NameChangeEntry* entry = nullptr;
        EXPECT_EQ(dictionary.longestMatch(c.text, &entry), c.length) << ferro::platform::toUtf8(c.text);
        if (c.firstName == nullptr) {
            EXPECT_EQ(entry, nullptr);
        } else {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->nowNames.front(), c.firstName);
        }
    }
}

// The longest match walks the sorted keys once; it must answer what trying every length from the longest
// down answers, also where keys share prefixes, one key is a prefix of others and texts stop mid-key.
TEST(NameChangeDictionary, LongestMatchAgreesWithTryingEveryLength) {
    const std::u16string alphabet = u"abc\xFF21\xFFFF";
    std::vector<NameChangeEntry> entries;
    std::vector<std::u16string> keys = {u"a", u"ab", u"abc", u"abca", u"b", u"bb", u"bbbb", u"c\xFF21",
                                        u"\xFFFF", u"\xFFFF\xFFFF", u"\xFF21" u"ab", u"cab"};
    for (const std::u16string& key : keys) entries.push_back({key, {u"x" + key}, 0, 0, 0, 0});
    std::string image;
    ASSERT_EQ(NameChangeDictionary::compile(entries, image), DictionaryStatus::ok);
    NameChangeDictionary dictionary;
    ASSERT_EQ(dictionary.open(image), DictionaryStatus::ok);
    unsigned seed = 12345;
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        seed = seed * 1103515245u + 12345u;
        const std::size_t size = (seed >> 16) % 6;
        for (std::size_t i = 0; i < size; ++i) {
            seed = seed * 1103515245u + 12345u;
            text.push_back(alphabet[(seed >> 16) % alphabet.size()]);
        }
        std::size_t expected = 0;
        for (const std::u16string& key : keys) {
            if (key.size() > expected && text.compare(0, key.size(), key) == 0) expected = key.size();
        }
        const NameChangeEntry* entry = nullptr;
        ASSERT_EQ(dictionary.longestMatch(text.c_str(), &entry), expected) << ferro::platform::toUtf8(text);
        if (expected == 0) {
            EXPECT_EQ(entry, nullptr);
        } else {
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->oldName, text.substr(0, expected));
        }
    }
}

TEST(NameChangeDictionary, CompileRefusesBadEntries) {
    std::string image;
    std::vector<NameChangeEntry> twice = {{u"ビルマ", {u"ミャンマー"}, 1989, 6, 1, 0},
                                          {u"ビルマ", {u"ミャンマー"}, 0, 0, 1, 0}};
    EXPECT_EQ(NameChangeDictionary::compile(twice, image), DictionaryStatus::badOrder);
    EXPECT_TRUE(image.empty());
    const std::vector<std::vector<NameChangeEntry>> bad = {
        {{u"", {u"x"}, 0, 0, 0, 0}},      {{u"x", {}, 0, 0, 0, 0}},
        {{u"x", {u""}, 0, 0, 0, 0}},      {{u"x", {u"y"}, 10000, 0, 0, 0}},
        {{u"x", {u"y"}, 2000, 13, 0, 0}}, {{u"x", {u"y"}, 2000, 1, 256, 0}},
        {{u"x", {u"y"}, 2000, 1, 0, -1}}, {{std::u16string(65, u'長'), {u"y"}, 0, 0, 0, 0}},
    };
    for (const auto& entries : bad)
        EXPECT_EQ(NameChangeDictionary::compile(entries, image), DictionaryStatus::badEntry);
}

// Every truncation and every flipped bit is refused by the seal; behind it (the seal made to fit again) every
// single-byte change of a header or entry field is refused or read within bounds, so a damaged image never
// opens with entries pointing outside it.
TEST(NameChangeDictionary, DamagedImagesAreRefused) {
    const std::string image = sampleImage();
    NameChangeDictionary dictionary;
    for (std::size_t size = 0; size < image.size(); ++size) {
        EXPECT_NE(dictionary.open(std::string_view(image).substr(0, size)), DictionaryStatus::ok) << size;
        EXPECT_EQ(dictionary.size(), 0u);
    }
    for (std::size_t at = 12; at < image.size(); ++at) {
        std::string flipped = image;
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        EXPECT_EQ(dictionary.open(flipped), DictionaryStatus::damaged) << at;
    }
    EXPECT_EQ(dictionary.open(image + std::string(2, '\0')), DictionaryStatus::damaged);
    EXPECT_EQ(dictionary.open(resealed(image + std::string(8, '\0'))), DictionaryStatus::truncated);

    std::string magic = image;
    magic[0] = 'X';
    EXPECT_EQ(dictionary.open(magic), DictionaryStatus::badMagic);
    std::string version = image;
    version[8] = 1;  // the format before the seal
    EXPECT_EQ(dictionary.open(version), DictionaryStatus::badVersion);
    std::string hugeCount = image;
    hugeCount[15] = '\x7f';  // entry count near 2^31: the size check refuses it without overflow
    EXPECT_EQ(dictionary.open(resealed(hugeCount)), DictionaryStatus::truncated);

    // Entry fields: key offset far out, name count out of range, month 13.
    const std::size_t firstEntry = 24;
    for (std::size_t field : {0u, 4u, 8u, 12u, 20u}) {
        std::string damaged = image;
        damaged[firstEntry + field + 3] = '\x40';
        EXPECT_EQ(dictionary.open(resealed(damaged)), DictionaryStatus::badEntry) << field;
    }
    // Keys out of order.
    NameChangeDictionary reference;
    ASSERT_EQ(reference.open(image), DictionaryStatus::ok);
    std::string swapped = image;
    std::swap_ranges(swapped.begin() + firstEntry, swapped.begin() + firstEntry + 8, swapped.begin() + firstEntry + 32);
    EXPECT_NE(dictionary.open(resealed(swapped)), DictionaryStatus::ok);
}

TEST(DaEngine, OpensSearchesAndReportsFailures) {
    ferro::platform::testing::TempFolder folder;
    const std::filesystem::path good = folder.path() / "names.dic";
    ASSERT_TRUE(ferro::platform::writeFileAtomic(good, sampleImage()));
    const std::filesystem::path damaged = folder.path() / "damaged.dic";
    ASSERT_TRUE(ferro::platform::writeFileAtomic(damaged, sampleImage().substr(0, 40)));

    dunmere::DaEngine* engine = createDaEngine();
    ASSERT_NE(engine, nullptr);
    const int32_t mode = 1;
    dunmere::NameChangeData data;
    EXPECT_EQ(engine->dicSearchLongest(u"ビルマ", &data, 1), 0);  // nothing open: no match

    auto openCode = [&](const std::u16string& path) {
        try {
            engine->canDicOpen(path, mode);
            return 0;
        } catch (const dunmere::DaException& e) {
            return e.getErrorCode();
        }
    };
    EXPECT_EQ(openCode(u""), dunmere::kErrorCannotOpen);
    EXPECT_EQ(openCode(ferro::platform::fromUtf8((folder.path() / "missing.dic").string())), dunmere::kErrorCannotOpen);
    EXPECT_EQ(openCode(ferro::platform::fromUtf8(damaged.string())), dunmere::kErrorBadDictionary);
    EXPECT_FALSE(engine->isDicOpen());

    EXPECT_EQ(openCode(ferro::platform::fromUtf8(good.string())), 0);
    EXPECT_TRUE(engine->isDicOpen());
    EXPECT_EQ(engine->dicSearchLongest(u"チェコスロバキアの", &data, 1), 8);
    EXPECT_EQ(data.getNowNames(), (std::vector<std::u16string>{u"チェコ", u"スロバキア"}));
    EXPECT_EQ(data.getYear(), 1993);
    EXPECT_EQ(data.getMonth(), 1);
    EXPECT_EQ(data.getKind(), 1);

    // A failed open leaves nothing open, not the dictionary opened before.
    EXPECT_EQ(openCode(ferro::platform::fromUtf8(damaged.string())), dunmere::kErrorBadDictionary);
    EXPECT_FALSE(engine->isDicOpen());
    deleteDaEngine(engine);
}

// The dictionary the build compiled from data/changed-names.tsv holds every row of the source.
TEST(DaEngine, BuiltDictionaryHoldsEverySourceRow) {
    const char* source = std::getenv("FERROLINT_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::ifstream tsv(std::filesystem::path(source) / "data" / "changed-names.tsv");
    std::size_t rows = 0;
    std::string line;
    bool header = false;
    while (std::getline(tsv, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (!header) {
            header = true;
            continue;
        }
        ++rows;
    }
    std::string image;
    ASSERT_TRUE(ferro::platform::readFile(builtDictionary(), image));
    NameChangeDictionary dictionary;
    ASSERT_EQ(dictionary.open(image), DictionaryStatus::ok);
    EXPECT_EQ(dictionary.size(), rows);
    EXPECT_GE(rows, 400u);
    const NameChangeEntry* entry = nullptr;
    ASSERT_EQ(dictionary.longestMatch(u"ビルマの首都", &entry), 3u);
    EXPECT_EQ(entry->nowNames.front(), u"ミャンマー");
    EXPECT_EQ(entry->year, 1989);
    EXPECT_EQ(entry->month, 6);
}

}  // namespace
