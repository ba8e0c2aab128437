// The co-occurrence library stand-in: its dictionary reader (every length and count bounded by the image)
// and its entry points over a dictionary written in the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "outside/kelvis/cooccurrence_dictionary.h"
#include "outside/kelvis/kelvis.h"
#include "platform/fs.h"
#include "platform/tests/temp_folder.h"

namespace {

// Builds one key of a test dictionary with an entry per word. Each test gets its data through
// here: sample() and the writer tests pass the result to buildDictionary, and the image is then
// opened directly or through a file by the engine. Identifiers start at 1 for each key, so
// sample() has entries 1 and 2 under its first key and 1 again under its second.
kelvis::DictionaryKey key(const std::string& bytes, std::initializer_list<std::u16string> words) {
    kelvis::DictionaryKey k;
    k.key = bytes;
    uint32_t id = 0;
    for (const auto& w : words) {
        kelvis::DictionaryEntry e;
        e.identifier = ++id;
        e.word = w;
        e.features[13] = 0x80;
        // The length is given because the second byte is zero: a plain literal would end there and
        // leave one byte. The engine test later expects these 2 bytes as part2Length.
        e.part2 = std::string("\x80\x00", 2);
        k.entries.push_back(e);
    }
    return k;
}

// Two keys with three entries in all; both keys begin with the byte B2, which the lookup of a mere
// prefix relies on.
std::string sample() {
    return kelvis::buildDictionary({key("\xB2\xBC", {u"意志", u"意思"}), key("\xB2\xB7\xDE", {u"異議"})},
                                   kelvis::kKindSystem, kKelvisFormatLevel);
}

// Recomputes the header's checksum after a change of the body, so that the structure checks are reached.
std::string resealed(std::string image) {
    // The sum covers only what follows the header. The image must be at least kHeaderSize long, as
    // substr throws beyond the end.
    const uint32_t sum = kelvis::dictionaryChecksum(std::string_view(image).substr(kelvis::kHeaderSize));
    // The checksum is stored at offsets 24 to 27, lowest byte first: 0x12345678 becomes 78 56 34
    // 12. The shift binds before the mask.
    for (int i = 0; i < 4; ++i) image[24 + i] = static_cast<char>(sum >> (8 * i) & 0xFF);
    return image;
}

TEST(KelvisDictionary, ReadsWhatTheWriterWrote) {
    kelvis::CooccurrenceDictionary dictionary;
    ASSERT_EQ(dictionary.open(sample()), kelvis::DictionaryStatus::ok);
    EXPECT_EQ(dictionary.level(), kKelvisFormatLevel);
    EXPECT_EQ(dictionary.kind(), kelvis::kKindSystem);
    ASSERT_EQ(dictionary.keys().size(), 2u);
    // The entries are reached through the index that find gives, so the test does not depend on
    // the order of the keys.
    const int found = dictionary.find("\xB2\xBC");
    ASSERT_GE(found, 0);
    EXPECT_EQ(dictionary.keys()[found].entries[1].word, u"意思");
    EXPECT_EQ(dictionary.keys()[found].entries[0].features[13], 0x80);
    // B2 begins both keys but is neither of them: only a whole key matches.
    EXPECT_EQ(dictionary.find("\xB2"), -1);
}

TEST(KelvisDictionary, RefusesEveryDamagedImage) {
    const std::string good = sample();
    kelvis::CooccurrenceDictionary dictionary;
    // Every truncation is refused, never read past its end: as damaged once the magic is whole.
    for (std::size_t n = 0; n < good.size(); ++n) {
        EXPECT_EQ(dictionary.open(good.substr(0, n)),
                  n < 8 ? kelvis::DictionaryStatus::notADictionary : kelvis::DictionaryStatus::damaged)
            << n;
        // A cut image normally fails on its checksum already. Resealed, it has a matching one, so
        // the refusal must come from the lengths and counts. Shorter cuts have no complete header
        // to reseal.
        if (n >= kelvis::kHeaderSize) {
            EXPECT_NE(dictionary.open(resealed(good.substr(0, n))), kelvis::DictionaryStatus::ok) << n;
        }
    }
    EXPECT_EQ(dictionary.open("KLVSCOOX" + good.substr(8)), kelvis::DictionaryStatus::notADictionary);
    std::string flipped = good;
    // This byte lies in the body and the image is not resealed, so the stored checksum no longer
    // matches.
    flipped[40] ^= 1;
    EXPECT_EQ(dictionary.open(flipped), kelvis::DictionaryStatus::damaged);
    // One byte to overwrite in a good image. Numbers are stored lowest byte first, so a single
    // byte is enough: at 16 the key count goes from 2 to 3, at 20 the entry count from 3 to 9,
    // more than the body holds.
    struct Case {
        std::size_t at;
        char value;
    };
    // Key count, entry count, the first key's length (0 and 33), its entry count, a word length over 80.
    const Case cases[] = {{16, 3}, {20, 9}, {28, 0}, {28, 33}, {32, 0}, {16, 0x7F}};
    for (const Case& c : cases) {
        std::string bad = good;
        bad[c.at] = c.value;
        EXPECT_EQ(dictionary.open(resealed(bad)), kelvis::DictionaryStatus::damaged) << c.at;
        // A refused image must leave no keys behind, not even those read before the fault was met.
        EXPECT_TRUE(dictionary.keys().empty());
    }
    // The added byte is covered by the new checksum, so only a check that the body ends with its
    // last entry can refuse it.
    EXPECT_EQ(dictionary.open(resealed(good + "x")), kelvis::DictionaryStatus::damaged) << "trailing bytes";
}

TEST(KelvisDictionary, WriterRefusesWhatTheReaderWouldRefuse) {
    EXPECT_THROW(kelvis::buildDictionary({key(std::string(33, 'x'), {u"a"})}, 1, 16), std::invalid_argument);
    EXPECT_THROW(kelvis::buildDictionary({key("a", {std::u16string(81, u'x')})}, 1, 16), std::invalid_argument);
    // Each key is valid alone; the pair is refused because the same key occurs twice.
    EXPECT_THROW(kelvis::buildDictionary({key("a", {u"x"}), key("a", {u"y"})}, 1, 16), std::invalid_argument);
}

// The parts of an entry: every field, list and item must lie inside its part.
TEST(KelvisDictionary, EntryPartsAreWalkedWithinTheirBounds) {
    using B = std::string;
    // The parts are built with explicit lengths, since many hold zero bytes that would end a plain
    // literal.
    struct Case {
        const char* name;
        B part1, part2;
        bool sound;
    };
    const Case cases[] = {
        {"empty parts", "", "", true},
        {"key 0 and items 0 of one item", B("\xC0\x00\x01\x2C\x01\x01\x2C\x70", 8), "", true},
        {"a directory without its key", B("\x80\x00\x01", 3), "", false},
        {"items 3 announcing more than the part holds", B("\x01\x00\x02\x01\x2C\x40\x61\x00\x00\x07\x00", 11), "",
         false},
        {"a two-byte count cut short", B("\x01\x00\x81", 3), "", false},
        {"the rest of part 1", B("\x00\x01\xFF\xFF", 4), "", true},
        {"a one-byte directory", B("\x80", 1), "", false},
        {"list 2a and two class codes", "", B("\x80\x01\x00\x01\xB2\x02\x5F\x37\x01\x80\x61\x00\x00\x00\x00"
                                             "\x20\x01\x20\x02", 19), true},
        {"list 2a whose item runs past the part", "", B("\x80\x01\x00\x05\xB2", 5), false},
        {"an odd byte of class codes", "", B("\x00\x20\x01\x20", 4), false},
    };
    for (const Case& c : cases) {
        // Only the two parts vary; the identifier, the word and the zeroed features stay the same,
        // so the verdict depends on the parts alone.
        kelvis::DictionaryEntry entry{1, u"意", {}, c.part1, c.part2};
        EXPECT_EQ(kelvis::entryPartsSound(entry), c.sound) << c.name;
        if (!c.sound) {
            // The writer must refuse the same parts, so that it cannot produce an image with an
            // unsound entry.
            EXPECT_THROW(kelvis::buildDictionary({{"\xB2", {entry}}}, 1, 16), std::invalid_argument) << c.name;
        }
    }
}

// Gives each test its own engine, built in a raw buffer, and its own temporary folder with
// sample() as a file. The engine gets no command here, so a test that queries it must first send
// kKelvisInit, then the dictionary names, then the activation.
class KelvisEngine : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.file("co.dic");
        ASSERT_TRUE(ferro::platform::writeFileAtomic(path, sample()));
        ASSERT_EQ(kelvisConstruct(object), static_cast<void*>(object));
    }
    void TearDown() override { kelvisDestruct(object); }

    int32_t run(int32_t command, KelvisCommandBlock& block) { return kelvisCommand(object, command, &block); }

    ferro::platform::testing::TempFolder folder;
    std::string path;
    // The engine is constructed in place in this buffer, so kelvisConstruct returns the same
    // address and kelvisDestruct must end it before the fixture goes.
    alignas(4) unsigned char object[kKelvisObjectSize] = {};
};

TEST_F(KelvisEngine, ChecksFiles) {
    uint32_t answer[5];
    KelvisCommandBlock block;
    block.path = path.c_str();
    block.checkAnswer = answer;
    ASSERT_NE(run(kKelvisCheckFile, block), 0);
    EXPECT_EQ(answer[0], 1u);
    EXPECT_EQ(answer[2], 1u);
    EXPECT_EQ(answer[3], kKelvisFormatLevel);
    EXPECT_EQ(answer[4], 1u);
    const std::string missing = folder.file("missing.dic");
    block.path = missing.c_str();
    // A missing file is still a successful check: the command returns nonzero and answer[0] tells
    // that the file was not found. The command itself fails only when it has nowhere to put the
    // answer.
    ASSERT_NE(run(kKelvisCheckFile, block), 0);
    EXPECT_EQ(answer[0], 0u);
    block.checkAnswer = nullptr;
    EXPECT_EQ(run(kKelvisCheckFile, block), 0);
}

// A check and then an opening of the same file decode it once; a file changed in between is read anew, and a
// second opening after the first still finds every word.
TEST_F(KelvisEngine, OpensWhatIsOnDiskAfterACheck) {
    uint32_t answer[5];
    KelvisCommandBlock block;
    EXPECT_NE(run(kKelvisInit, block), 0);
    block.path = path.c_str();
    block.checkAnswer = answer;
    KelvisDictionaryList list;
    list.count = 1;
    // The paths count from 1: with a count of 1 the only path is paths[1].
    list.paths[1] = path.c_str();
    block.list = &list;
    ASSERT_NE(run(kKelvisCheckFile, block), 0);
    ASSERT_EQ(answer[2], 1u);
    std::string damaged = sample();
    // The last byte belongs to the body, so the file on disk now fails its checksum although the
    // check before it succeeded.
    damaged.back() ^= 0x01;
    ASSERT_TRUE(ferro::platform::writeFileAtomic(path, damaged));
    EXPECT_EQ(run(kKelvisSetDictionaryNames, block), 0) << "the damaged file on disk, not the checked one";
    ASSERT_TRUE(ferro::platform::writeFileAtomic(path, sample()));
    ASSERT_NE(run(kKelvisCheckFile, block), 0);
    ASSERT_EQ(answer[2], 1u);
    KelvisSearch search;
    std::strcpy(search.key, "\xB2\xBC");
    KelvisRequest request;
    request.search = &search;
    KelvisQueryArguments arguments;
    arguments.request = &request;
    // The second round has no check before it, so it must work without anything the check left for
    // the first.
    for (int opening = 0; opening < 2; ++opening) {
        ASSERT_NE(run(kKelvisSetDictionaryNames, block), 0) << opening;
        ASSERT_NE(run(kKelvisSetActiveDictionary, block), 0) << opening;
        EXPECT_NE(kelvisQuery(object, kKelvisFindWord, &arguments), 0) << opening;
    }
}

TEST_F(KelvisEngine, AnswersQueriesOnlyOnceStartedOverItsDictionaries) {
    KelvisSearch search;
    std::strcpy(search.key, "\xB2\xBC");
    KelvisRequest request;
    request.search = &search;
    KelvisQueryArguments arguments;
    arguments.request = &request;
    EXPECT_EQ(kelvisQuery(object, kKelvisFindWord, &arguments), 0) << "not started";
    KelvisCommandBlock block;
    EXPECT_NE(run(kKelvisInit, block), 0);
    KelvisDictionaryList list;
    const std::string missing = folder.file("missing.dic");
    list.count = 1;
    list.paths[1] = missing.c_str();
    block.list = &list;
    // With its only file missing the list is refused, and the activation after it fails too. The
    // engine stays usable: the same block succeeds once the path is corrected.
    EXPECT_EQ(run(kKelvisSetDictionaryNames, block), 0);
    EXPECT_EQ(run(kKelvisSetActiveDictionary, block), 0);
    list.paths[1] = path.c_str();
    EXPECT_NE(run(kKelvisSetDictionaryNames, block), 0);
    EXPECT_NE(run(kKelvisSetActiveDictionary, block), 0);
    ASSERT_NE(kelvisQuery(object, kKelvisFindWord, &arguments), 0);
    unsigned char window[8];
    std::u16string words;
    for (int32_t query = kKelvisFirstWordEntry;; query = kKelvisNextWordEntry) {
        // The window is set again before each query, so the loop relies on nothing the previous
        // answer left in these fields.
        search.window = window;
        search.windowSize = sizeof window;
        if (kelvisQuery(object, query, &arguments) == 0) break;
        // The word is taken by its length, without counting on a terminator.
        words += std::u16string(search.word, search.wordLength) + u"/";
        EXPECT_EQ(search.part2Length, 2u);
    }
    EXPECT_EQ(words, u"意志/意思/");
    // A window too small for the entry's parts gives nothing rather than writing past it.
    search.windowSize = 1;
    // Each entry has 2 bytes of part 2, so a window of 1 byte cannot hold them.
    EXPECT_EQ(kelvisQuery(object, kKelvisFirstWordEntry, &arguments), 0);
    std::strcpy(search.key, "\xB3");
    EXPECT_EQ(kelvisQuery(object, kKelvisFindWord, &arguments), 0);
    // After a failed search there is no current word, so the walk over co-occurrences has nothing
    // to start from.
    EXPECT_EQ(kelvisQuery(object, kKelvisFirstCooccurrence, &arguments), 0);
}

// Uses its own buffer instead of the fixture, whose TearDown would destruct the object a second
// time.
TEST(KelvisObject, EndedObjectsAreNoEngines) {
    alignas(4) unsigned char object[kKelvisObjectSize] = {};
    ASSERT_NE(kelvisConstruct(object), nullptr);
    KelvisCommandBlock block;
    EXPECT_NE(kelvisCommand(object, kKelvisInit, &block), 0);
    kelvisDestruct(object);
    EXPECT_EQ(kelvisCommand(object, kKelvisInit, &block), 0);
    EXPECT_EQ(kelvisConstruct(nullptr), nullptr);
    EXPECT_EQ(kelvisCommand(nullptr, kKelvisInit, &block), 0);
}

}  // namespace
