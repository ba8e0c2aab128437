/*
 * Tests the spelling dictionary from its smallest encodings up to whole files. The first tests
 * check keys, case codes, the code table and the coding of corrections by themselves; then come
 * tests that build an image in memory, open it with SpellDictionary and compare lookups with known
 * answers or with a reference search. Two tests damage the image between passes, so the order of
 * steps inside them matters. Images from buildImage are covered by a seal, and a test that wants
 * damage to get past it has to seal the image again. Tests near the end use real files.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_dictionary_writer.h"
#include "engine/spell/spell_format.h"
#include "platform/file_seal.h"
#include "platform/tests/temp_folder.h"
#include "spell_test_support.h"

namespace zmprf::spell {
namespace {

using namespace testing;

// Each entry of the word's record, as "spelling:kind".
std::string dump(const SpellDictionary& dictionary, const std::string& word) {
    SpellRecord record;
    const int found = dictionary.findRecord(spellKeyOf(word), record);
    if (found != 0) return std::to_string(found);
    std::string out;
    for (const SpellEntry& e : record.entries) {
        if (!out.empty()) out += " ";
        out += e.spelling + ":" + std::to_string(e.kind);
        for (const std::string& o : e.others) out += ">" + o;
        for (const PhraseItem& item : e.items) {
            out += "+" + item.text + "/" + std::to_string(item.tag);
            for (const std::string& c : item.corrections) out += ">" + c;
        }
    }
    return out;
}

TEST(SpellFormat, KeysCaseClassesAndCaseCodes) {
    // A key is the word in small letters without a final apostrophe or 's, so dog and dog's share
    // one key; the apostrophe inside Don't stays.
    EXPECT_EQ(spellKeyOf("Don't"), "don't");
    EXPECT_EQ(spellKeyOf("dogs'"), "dogs");
    EXPECT_EQ(spellKeyOf("dog's"), "dog");
    EXPECT_EQ(caseClassOf("hello"), 1);
    EXPECT_EQ(caseClassOf("Hello"), 2);
    EXPECT_EQ(caseClassOf("HELLO"), 4);
    EXPECT_EQ(caseClassOf("McDonald"), 0);
    EXPECT_EQ(caseCodeOf("paris"), 1);
    EXPECT_EQ(caseCodeOf("Paris"), 3);
    EXPECT_EQ(caseCodeOf("NASA"), 2);
    // The possessive adds 4 to the code of the word: dog's is 1 + 4 = 5, and code 7 below is 3 +
    // 4, which expands dog to Dog's. All capitals with 'S have no code of their own and give 0, as
    // mixed capitals do.
    EXPECT_EQ(caseCodeOf("dog's"), 5);
    EXPECT_EQ(caseCodeOf("McDonald"), 0);
    EXPECT_EQ(caseCodeOf("DOG'S"), 0);
    EXPECT_EQ(expandSpelling("\x07", "dog"), "Dog's");
}

TEST(SpellFormat, CodeTableAndScrambledUnits) {
    const auto& codes = defaultCodeTable();
    // The codes checked here run from 1 to 256, so an entry needs more than a byte. They stand at
    // the edges of runs: 0x80 has 97 and 0xFF has 97 + 127 = 224; the control bytes follow from
    // 225, and 0x1F has 225 + 31 = 256.
    EXPECT_EQ(codes[0x7F], 1);
    EXPECT_EQ(codes['e'], 2);
    EXPECT_EQ(codes['w'], 23);
    EXPECT_EQ(codes['-'], 24);
    EXPECT_EQ(codes['@'], 60);
    EXPECT_EQ(codes['A'], 61);
    EXPECT_EQ(codes['~'], 96);
    EXPECT_EQ(codes[0x80], 97);
    EXPECT_EQ(codes[0xFF], 224);
    EXPECT_EQ(codes[0x00], 225);
    EXPECT_EQ(codes[0x1F], 256);
    std::string unit(128, '\0');
    // Seven is odd, so its first 128 multiples all differ in their low byte and no two bytes of
    // the unit are alike; two bytes changing places would show up.
    for (std::size_t i = 0; i < unit.size(); ++i) unit[i] = static_cast<char>(i * 7);
    std::string scrambled = unit;
    scrambleUnits(reinterpret_cast<unsigned char*>(scrambled.data()), scrambled.size());
    // Without this check a pair of functions that both did nothing would pass the round trip.
    EXPECT_NE(scrambled, unit);
    unscrambleUnits(reinterpret_cast<unsigned char*>(scrambled.data()), scrambled.size());
    EXPECT_EQ(scrambled, unit);
    const std::string text = "have ~{}";
    EXPECT_EQ(scramblePhraseText(text).find('\xFF'), std::string::npos);
    EXPECT_EQ(unscramblePhraseText(scramblePhraseText(text)), text);
}

TEST(SpellFormat, CorrectionsRoundTrip) {
    for (const auto& [wrong, right] : std::vector<std::pair<std::string, std::string>>{{"recieve", "receive"},
                                                                                       {"alot", "a lot"},
                                                                                       {"teh", "the"},
                                                                                       {"could of", "could have"},
                                                                                       {"abc", "abc"},
                                                                                       {"abcd", "ab"},
                                                                                       {"x", "yyyy"}}) {
        std::vector<std::string> out;
        const std::string encoded = encodeCorrections(wrong, {right});
        ASSERT_NE(decodeCorrections(encoded, 0, wrong, out), std::string_view::npos) << wrong;
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0], right);
    }
}

TEST(SpellDictionary, StoresAndFindsEveryKindOfEntry) {
    SpellDictionary dictionary;
    ASSERT_EQ(dictionary.openImage(
                  buildImage(DictionaryKind::english,
                             {valid("hello"), valid("Paris"), valid("McDonald"), valid("dog"), valid("dog's"),
                              variant("color", kEntryAmerican, "colour"), variant("colour", kEntryBritish, "color"),
                              misspelling("recieve", 2, {"receive"}),
                              phrase("could", kEntryValidWithItems, "of", 4, {"could have"}),
                              phrase("et", kEntryPhraseOnly, "al", 0), valid("e.g.")}),
                  SpellDictionary::Mode::read),
              kCodeOk);
    // Expected dumps by word. HELLO is found as hello because the key drops capitals, and dog's
    // brings two entries, since dog and dog's have the same key and so share a record. The misses
    // are a word with a letter lost, one with a letter too many and an unknown one.
    struct Case {
        const char* word;
        const char* dump;
    } cases[] = {
        {"hello", "hello:16"},
        {"HELLO", "hello:16"},
        {"Paris", "Paris:16"},
        {"McDonald", "McDonald:16"},
        {"dog's", "dog:16 dog's:16"},
        {"color", "color:1>colour"},
        {"colour", "colour:2>color"},
        {"recieve", "recieve:32>receive"},
        {"could", "could:128+of/4>could have"},
        {"et", "et:64+al/0"},
        {"e.g.", "e.g.:16"},
        {"helo", "-1"},
        {"hellos", "-1"},
        {"zebra", "-1"},
    };
    for (const Case& c : cases) EXPECT_EQ(dump(dictionary, c.word), c.dump) << c.word;
}

// A word that shares the trie path of a known misspelling but not its tail is a miss: the misspelling's
// entries are never decoded against the other word (once a read error that closed the dictionary).
TEST(SpellDictionary, TailMismatchOnAMisspellingRecordIsAMiss) {
    SpellDictionary dictionary;
    ASSERT_EQ(dictionary.openImage(
                  buildImage(DictionaryKind::english, {valid("agree"), misspelling("agressive", 2, {"aggressive"})}),
                  SpellDictionary::Mode::read),
              0);
    SpellRecord record;
    // The first three keys stop inside the misspelling and the last runs one letter past it.
    for (const char* key : {"agres", "agress", "agressiv", "agressives"})
        EXPECT_EQ(dictionary.findRecord(key, record), -1) << key;
    ASSERT_EQ(dictionary.findRecord("agressive", record), 0);
    EXPECT_EQ(record.entries.at(0).others, std::vector<std::string>{"aggressive"});
}

TEST(SpellDictionary, ManyWordsSpreadOverBlocksWithinTheLimits) {
    SpellDictionaryWriter writer(DictionaryKind::english, "test");
    std::string error;
    std::vector<std::string> words;
    for (int i = 0; i < 20000; ++i) {
        std::string w;
        // Writes i in base 26 with the lowest digit first and at least three letters: 0 gives aaa,
        // 27 gives bba, and from 26 * 26 * 26 = 17576 on there are four letters. No two numbers
        // give the same word.
        for (int n = i; w.size() < 3 || n > 0; n /= 26) w += static_cast<char>('a' + n % 26);
        w += "ing";
        words.push_back(w);
        ASSERT_TRUE(writer.add(valid(w), error)) << error;
    }
    std::string image;
    ASSERT_TRUE(writer.build(image, error)) << error;
    EXPECT_GT(writer.blocksUsed(), 10u);
    SpellDictionary dictionary;
    ASSERT_EQ(dictionary.openImage(image, SpellDictionary::Mode::read), kCodeOk);
    SpellRecord record;
    for (const std::string& w : words) ASSERT_EQ(dictionary.findRecord(w, record), 0) << w;
    EXPECT_EQ(dictionary.findRecord("!", record), -1);  // below every key: not found
}

// The block search as it was written first: string comparison of keys cut at eight bytes and at their
// first NUL, bisection down to ten keys, then a scan. The reader compares packed numbers instead.
int compareCut(std::string_view indexKey, std::string_view key) {
    auto cut = [](std::string_view k) {
        k = k.substr(0, std::min<std::size_t>(k.size(), kKeyIndexWidth));
        // find returns npos, the largest size, when there is no NUL, so the min then keeps the
        // whole key.
        return k.substr(0, std::min(k.size(), k.find('\0')));
    };
    // String views compare their bytes as unsigned, so 0xE0 sorts after every letter. Keys alike
    // in their first eight bytes are equal here, whatever follows.
    const int c = cut(indexKey).compare(cut(key));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}
// In a sorted index this returns the last block whose index key is not above the key, or -1 when
// even the first one is above it.
int plainBlockSearch(const std::vector<std::string>& keys, std::string_view key) {
    std::size_t lo = 0, hi = keys.size();
    // Once lo has moved, keys[lo] is known to be below the key, so lo takes mid itself and not mid
    // + 1. With 27 keys two steps leave six or seven for the scan.
    while (hi - lo > 10) {
        const std::size_t mid = (lo + hi) / 2;
        const int c = compareCut(keys[mid], key);
        if (c == 0) return static_cast<int>(mid);
        if (c > 0)
            hi = mid;
        else
            lo = mid;
    }
    // The start value survives only when lo is still 0, which gives -1: once lo has moved, the
    // scan takes keys[lo] in its first step.
    int found = static_cast<int>(lo) - 1;
    for (std::size_t i = lo; i < hi; ++i) {
        // Stopping at the first greater key is part of the answer when the order is damaged, since
        // a smaller key further on is then not seen.
        if (compareCut(keys[i], key) > 0) break;
        found = static_cast<int>(i);
    }
    return found;
}

// Random keys (with NULs, terminator bytes and bytes above 0x7F) fall into the block the plain search
// names, in a sound index and in one whose order is damaged.
TEST(SpellDictionary, BlockOfAKeyIsTheOneThePlainSearchNames) {
    std::string image = newUserDictionaryImage("mine");
    // Captures image by reference, so the second pass reads the index as it is after the damage.
    // The index is stored scrambled, with short keys filled up with NULs, and is unscrambled in a
    // copy.
    auto indexKeys = [&image](std::size_t count) {
        std::string index = image.substr(kKeyIndexOffset, kKeyIndexSize);
        unscrambleUnits(reinterpret_cast<unsigned char*>(index.data()), index.size());
        std::vector<std::string> keys;
        for (std::size_t i = 0; i < count; ++i) {
            std::string k = index.substr(i * kKeyIndexWidth, kKeyIndexWidth);
            keys.push_back(k.substr(0, k.find('\0')));
        }
        return keys;
    };
    std::mt19937 random(7);
    const std::string bytes = std::string("abcmnxyz'-!~") + '\0' + '\x7f' + '\xe0';
    auto randomKey = [&] {
        std::string key;
        for (std::size_t n = random() % 12; n > 0; --n) key += bytes[random() % bytes.size()];
        return key;
    };
    for (int damaged = 0; damaged < 2; ++damaged) {
        SpellDictionary dictionary;
        ASSERT_EQ(dictionary.openImage(image, SpellDictionary::Mode::read), kCodeOk);
        const std::vector<std::string> keys = indexKeys(dictionary.blockCount());
        // Up to ten keys the plain search only scans; more than twenty make it bisect first.
        ASSERT_GT(keys.size(), 20u);
        for (const std::string& k : keys) EXPECT_EQ(dictionary.findBlock(k), plainBlockSearch(keys, k)) << k;
        for (int i = 0; i < 3000; ++i) {
            const std::string key = randomKey();
            ASSERT_EQ(dictionary.findBlock(key), plainBlockSearch(keys, key)) << key << " damaged " << damaged;
        }
        // Damage the order: the first and a middle index key change places.
        std::string index = image.substr(kKeyIndexOffset, kKeyIndexSize);
        unscrambleUnits(reinterpret_cast<unsigned char*>(index.data()), index.size());
        // The division comes first, so the offset falls on the start of a key: 27 keys give 13 * 8
        // = 104.
        const std::size_t middle = keys.size() / 2 * kKeyIndexWidth;
        for (std::size_t b = 0; b < kKeyIndexWidth; ++b) std::swap(index[b], index[middle + b]);
        // The index has to be scrambled again before it goes back, as that is the form it is
        // stored in; the next pass then opens this image.
        scrambleUnits(reinterpret_cast<unsigned char*>(index.data()), index.size());
        image.replace(kKeyIndexOffset, kKeyIndexSize, index);
    }
}

// A run of lookups that walks on from the previous key's trail answers each key as the plain lookup does:
// edits of words (which share beginnings and blocks) over a dictionary of many blocks, sound and with
// bytes of its data area damaged.
TEST(SpellDictionary, LookupsAlongATrailAnswerAsThePlainLookup) {
    SpellDictionaryWriter writer(DictionaryKind::english, "test");
    std::string error;
    std::vector<std::string> words;
    for (int i = 0; i < 6000; ++i) {
        std::string w;
        for (int n = i * 7; w.size() < 3 || n > 0; n /= 26) w += static_cast<char>('a' + n % 26);
        if (i % 3 == 0) w += "ing";
        words.push_back(w);
        ASSERT_TRUE(writer.add(i % 5 == 0 ? misspelling(w, 1, {w + "e"}) : valid(w), error)) << error;
    }
    std::string image;
    ASSERT_TRUE(writer.build(image, error)) << error;
    std::mt19937 random(11);
    const std::string letters = std::string("abcdefghijklmnopqrstuvwxyz'-\x7f") + '\0';
    // Round 0 runs on the sound image; 300, 600 and 900 random bytes are overwritten before rounds
    // 1, 2 and 3. The damage adds up, as image is not restored in between.
    for (int round = 0; round < 4; ++round) {
        SpellDictionary dictionary;
        if (dictionary.openImage(image, SpellDictionary::Mode::read) != kCodeOk) continue;
        // A trail carries state from one lookup to the next, so it begins anew with each
        // dictionary. The two ways of lookup keep one each, so that neither walks on from what the
        // other left.
        LookupTrail trail, paddedTrail;
        std::size_t found = 0, damaged = 0;
        for (int i = 0; i < 400; ++i) {
            const std::string& word = words[random() % words.size()];
            // The edits of one word in the order the candidate search tries them, then a word of its own.
            std::vector<std::string> keys;
            // Insertions go from the end of the word to its front, so neighbouring keys share long
            // beginnings; none is tried before the first letter. A word of four letters gives 4 *
            // 30 insertions, 4 deletions and the last two keys, 126 in all.
            for (std::size_t p = word.size(); p >= 1; --p)
                for (char c : letters) keys.push_back(word.substr(0, p) + c + word.substr(p));
            for (std::size_t p = 0; p < word.size(); ++p) keys.push_back(word.substr(0, p) + word.substr(p + 1));
            keys.push_back(word);
            keys.push_back(word + "ing");
            for (const std::string& key : keys) {
                SpellRecord plain, walked;
                const int expected = dictionary.findRecordInFilledBlock(key, plain);
                ASSERT_EQ(dictionary.findRecordInFilledBlock(key, walked, trail), expected) << key << " round " << round;
                // The same key with readable bytes after it (read in one load, whatever they are).
                const std::string padded = key + std::string("\xAA\0\x7F\xAA\xAA\xAA\xAA\xAA", 8);
                SpellRecord paddedRecord;
                // The view ends where the key ends, while padded holds eight more bytes, a NUL and
                // 0x7F among them. The last argument lets the lookup read them, but the answer
                // must not depend on them. padded has to outlive the call.
                ASSERT_EQ(dictionary.findRecordInFilledBlock(std::string_view(padded.data(), key.size()), paddedRecord,
                                                             paddedTrail, true),
                          expected)
                    << key << " round " << round;
                found += expected == 0;
                damaged += expected > 0;
                if (expected != 0) continue;
                ASSERT_EQ(walked.entries.size(), plain.entries.size()) << key;
                for (std::size_t e = 0; e < plain.entries.size(); ++e) {
                    EXPECT_EQ(walked.entries[e].spelling, plain.entries[e].spelling) << key;
                    EXPECT_EQ(walked.entries[e].kind, plain.entries[e].kind) << key;
                    EXPECT_EQ(walked.entries[e].others, plain.entries[e].others) << key;
                }
            }
        }
        if (round == 0) {
            // In the sound image the 400 chosen words are hits by themselves, so more than 400
            // needs an edit that is a stored word, too.
            EXPECT_GT(found, 400u);
            // Each block's first index key, then its beginnings with bytes above every letter after them: a
            // beginning that belongs to the block before must not be taken for one of this block.
            std::string index = image.substr(kKeyIndexOffset, kKeyIndexSize);
            unscrambleUnits(reinterpret_cast<unsigned char*>(index.data()), index.size());
            for (std::size_t b = 0; b < dictionary.blockCount(); ++b) {
                std::string first = index.substr(b * kKeyIndexWidth, kKeyIndexWidth);
                first.resize(first.find('\0') == std::string::npos ? first.size() : first.find('\0'));
                SpellRecord plain, walked;
                // Only the trail matters here: the lookup leaves it in this block, so the first
                // beginning starts from there. Its result is not looked at.
                dictionary.findRecordInFilledBlock(first, walked, paddedTrail);
                // A beginning shorter than the first key sorts before it and so belongs to an
                // earlier block or, for the first block, to none. The view leaves out the 0xFF
                // bytes, so taking them into the comparison would give a wrong place.
                for (std::size_t length = 1; length < first.size(); ++length) {
                    const std::string beginning = first.substr(0, length) + std::string(8, '\xFF');
                    const std::string_view key(beginning.data(), length);
                    const int expected = dictionary.findRecordInFilledBlock(key, plain);
                    ASSERT_EQ(dictionary.findRecordInFilledBlock(key, walked, paddedTrail, true), expected) << key;
                }
            }
        }
        if (round > 0) {
            // Shows that lookups met the damage; without an error the round would only repeat the
            // sound case.
            EXPECT_GT(damaged, 0u) << round;
        }
        // Damage more bytes of the data area (tries and records) for the next round.
        for (int k = 0; k < 300 * (round + 1); ++k)
            image[kDataStart + random() % (image.size() - kDataStart)] = static_cast<char>(random());
    }
}

TEST(SpellDictionary, NewUserDictionary) {
    const std::string image = newUserDictionaryImage("mine");
    EXPECT_EQ(image.size(), 29440u);
    SpellDictionary dictionary;
    ASSERT_EQ(dictionary.openImage(image, SpellDictionary::Mode::update), kCodeOk);
    EXPECT_EQ(dictionary.blockCount(), 27u);
    SpellRecord record;
    for (const char* word : {"hello", "a", "zzz", "!x"}) EXPECT_EQ(dictionary.findRecord(word, record), -1) << word;
    EXPECT_EQ(dictionary.findBlock(" x"), -1);
    StoredWordLists lists;
    EXPECT_EQ(dictionary.loadWordLists(lists), kCodeOk);
    EXPECT_TRUE(lists.ignores.empty());
    EXPECT_FALSE(dictionary.isProtected());
}

TEST(SpellDictionary, HeaderChecks) {
    const std::string user = newUserDictionaryImage("u");
    const std::string english = buildImage(DictionaryKind::english, {valid("a")});
    const std::string names = buildImage(DictionaryKind::names, {valid("Tokyo")});
    std::string keyword = user;
    keyword[15] = '\x7F';
    std::string dsc = user;
    dsc.replace(0, 3, "DSC");
    dsc.replace(8, 7, "ZDSPELL");
    std::string dsb = dsc;
    dsb.replace(0, 3, "DSB");
    std::string format1 = user;
    format1[18] = 0x01;
    format1[19] = 0x02;
    std::string format3 = user;
    format3[18] = 0x03;
    std::string version2 = user;
    version2[18] = 0x02;
    version2[19] = 0x00;
    // Expected codes for the two ways of opening and for slots 0, 6 and 7. In a slot the kind is
    // judged before the format: format3 is a user image, so slot 6 answers 9 for the wrong kind,
    // although slot 0 answers 7 for the format. A sound English image opens for reading but
    // answers 8 to updating.
    struct Case {
        const char* name;
        std::string image;
        int read, update, slot0, slot6, slot7;
    } cases[] = {
        {"empty", "", 2, 2, 2, 2, 2},
        {"short", "DSS", 6, 6, 6, 6, 6},
        {"user", user, 0, 0, 0, 9, 10},
        {"keyword", keyword, 0, 0, 0, 6, 6},
        {"english", english, 0, 8, 8, 0, 10},
        {"names", names, 0, 8, 8, 9, 0},
        {"dsc", dsc, 0, 7, 7, 7, 7},
        {"dsb", dsb, 7, 7, 7, 7, 7},
        {"format1", format1, 0, 0, 7, 9, 10},
        {"format3", format3, 7, 7, 7, 9, 10},
        {"version2", version2, 7, 7, 7, 9, 10},
    };
    for (const Case& c : cases) {
        int format = 0;
        EXPECT_EQ(SpellDictionary::checkHeaderForOpen(c.image, SpellDictionary::Mode::read, format), c.read) << c.name;
        EXPECT_EQ(SpellDictionary::checkHeaderForOpen(c.image, SpellDictionary::Mode::update, format), c.update)
            << c.name;
        EXPECT_EQ(SpellDictionary::checkHeaderForSlot(c.image, 0), c.slot0) << c.name;
        EXPECT_EQ(SpellDictionary::checkHeaderForSlot(c.image, 6), c.slot6) << c.name;
        EXPECT_EQ(SpellDictionary::checkHeaderForSlot(c.image, 7), c.slot7) << c.name;
    }
}

TEST(SpellDictionary, DamagedImagesNeverCrashAndReportDamage) {
    const std::string image =
        buildImage(DictionaryKind::english, {valid("hello"), valid("help"), misspelling("recieve", 2, {"receive"}),
                                             phrase("could", kEntryValidWithItems, "of", 4, {"could have"})});
    // Every truncation and every changed byte is refused by the seal, as an unreadable file.
    for (std::size_t size = 0; size < image.size(); size += 97) {
        SpellDictionary dictionary;
        // An empty image is a read error and one shorter than the header is no dictionary; from
        // the header size on, the header is whole and the seal refuses the cut.
        EXPECT_EQ(dictionary.openImage(image.substr(0, size), SpellDictionary::Mode::read),
                  size < kHeaderSize ? (size == 0 ? kCodeReadWrite : kCodeNotSpellDic) : kCodeReadWrite)
            << size;
    }
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = image;
        const std::size_t at = kHeaderSize + random() % (damaged.size() - kHeaderSize);
        // Flipping one bit changes the byte for certain, which a random new value would not.
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (round % 8)));
        SpellDictionary dictionary;
        EXPECT_EQ(dictionary.openImage(damaged, SpellDictionary::Mode::read), kCodeReadWrite) << at;
    }
    // Behind the seal (made to fit again), many random byte changes: open and look up without crashing.
    for (int round = 0; round < 3000; ++round) {
        std::string damaged = image;
        const std::size_t at = kLayoutOffset + random() % (damaged.size() - kLayoutOffset);
        damaged[at] = static_cast<char>(random());
        // Without a new seal the changed images would be refused at opening, and the lookups would
        // not get to see the damage.
        ferro::platform::sealImage(damaged, kSealOffset);
        SpellDictionary dictionary;
        if (dictionary.openImage(damaged, SpellDictionary::Mode::read) != kCodeOk) continue;
        SpellRecord record;
        for (const char* word : {"hello", "help", "recieve", "could", "zz"}) {
            const int found = dictionary.findRecord(word, record);
            EXPECT_TRUE(found == 0 || found == -1 || found == kCodeReadWrite);
        }
        StoredWordLists lists;
        dictionary.loadWordLists(lists);
    }
    // A record heap shorter than its trie promises is damage, not a miss.
    SpellDictionary dictionary;
    std::string cut = image;
    // Overwrites a 16-bit field of the block directory with 3. The image still opens once it is
    // sealed again, so the shortfall has to be noticed by the lookup.
    writeU16(reinterpret_cast<unsigned char*>(cut.data()) + kBlockDirectoryOffset + 6, 3);
    ferro::platform::sealImage(cut, kSealOffset);
    ASSERT_EQ(dictionary.openImage(cut, SpellDictionary::Mode::read), kCodeOk);
    SpellRecord record;
    EXPECT_EQ(dictionary.findRecord("hello", record), kCodeReadWrite);
}

TEST(SpellDictionary, WordListsWrittenBackAtomically) {
    ferro::platform::testing::TempFolder folder;
    const std::string path = folder.write("user.dss", newUserDictionaryImage("u"));
    SpellDictionary dictionary;
    ASSERT_EQ(dictionary.open(path, SpellDictionary::Mode::update), kCodeOk);
    StoredWordLists lists;
    // The length is given because the lists hold NULs: nine letters and a NUL, then seven and a
    // NUL, make 18. A replacement pair is the word, 0xFE, the replacement and a NUL, 3 + 1 + 3 + 1
    // = 8 bytes.
    lists.ignores = std::string("Ferrolint\0vantrel\0", 18);
    lists.replacements = std::string(
        "teh\xFE"
        "the\0",
        8);
    ASSERT_EQ(dictionary.writeWordLists(lists), kCodeOk);
    SpellDictionary again;
    ASSERT_EQ(again.open(path, SpellDictionary::Mode::read), kCodeOk);
    StoredWordLists loaded;
    ASSERT_EQ(again.loadWordLists(loaded), kCodeOk);
    EXPECT_EQ(loaded.ignores, lists.ignores);
    EXPECT_EQ(loaded.replacements, lists.replacements);
}

// Reading maps the file: the dictionary answers from the version it opened when the file is replaced (as
// writers replace files), and a dictionary opened after the replacement reads the new version.
TEST(SpellDictionary, ReadingStaysWithTheVersionItOpened) {
    ferro::platform::testing::TempFolder folder;
    const std::string path = folder.write("user.dss", newUserDictionaryImage("u"));
    // Each write goes through a dictionary of its own, opened for updating and gone when the
    // lambda ends; the reader below stays open during the second write.
    auto writeIgnores = [&](const std::string& ignores) {
        StoredWordLists lists;
        lists.ignores = ignores;
        SpellDictionary writer;
        ASSERT_EQ(writer.open(path, SpellDictionary::Mode::update), kCodeOk);
        ASSERT_EQ(writer.writeWordLists(lists), kCodeOk);
    };
    const std::string first("first\0", 6), second("second\0", 7);
    writeIgnores(first);
    SpellDictionary reader;
    ASSERT_EQ(reader.open(path, SpellDictionary::Mode::read), kCodeOk);
    writeIgnores(second);
    StoredWordLists loaded;
    ASSERT_EQ(reader.loadWordLists(loaded), kCodeOk);
    EXPECT_EQ(loaded.ignores, first);
    SpellDictionary later;
    ASSERT_EQ(later.open(path, SpellDictionary::Mode::read), kCodeOk);
    ASSERT_EQ(later.loadWordLists(loaded), kCodeOk);
    EXPECT_EQ(loaded.ignores, second);
    // A read-only dictionary is not written through.
    EXPECT_EQ(later.writeWordLists(loaded), kCodeNotUpdatable);
}

TEST(SpellFiles, PathChecks) {
    ferro::platform::testing::TempFolder folder;
    // The file need not exist, only its folder; a missing file shows up at opening, as the last
    // check has it.
    EXPECT_EQ(checkSpellFileName(folder.file("USER.DSS")), kCodeOk);
    EXPECT_EQ(checkSpellFileName(folder.file("CON.DSS")), kCodeBadFileName);
    EXPECT_EQ(checkSpellFileName(folder.path().string()), kCodeBadFileName);
    EXPECT_EQ(checkSpellFileName("relative.dss"), kCodeBadFileName);
    EXPECT_EQ(checkSpellFileName("/" + std::string(255, 'a')), kCodeBadFileName);
    EXPECT_EQ(checkSpellFileName(folder.file("missing/USER.DSS")), kCodeBadFileName);
    SpellDictionary dictionary;
    EXPECT_EQ(dictionary.open(folder.file("absent.dss"), SpellDictionary::Mode::read), kCodeNotFound);
}

TEST(SpellStatus, InternalCodesBySlot) {
    // The same internal code turns into a different status by slot: 5 gives 9, 56 or 12 for slots
    // 0, 3 and 6. The engine's opening tests meet 56 and 12 for a missing file in slots 3 and 6.
    EXPECT_EQ(spellStatusOf(5, 0), 9);
    EXPECT_EQ(spellStatusOf(5, 3), 56);
    EXPECT_EQ(spellStatusOf(5, 6), 12);
    EXPECT_EQ(spellStatusOf(8, 0), 24);
    EXPECT_EQ(spellStatusOf(25, 9), 1);
    EXPECT_EQ(spellStatusOf(25, 7), 6);
    EXPECT_EQ(spellStatusOf(26, 0), 29);
    EXPECT_EQ(spellStatusOf(13, 0), 32);
    // An unknown code still gets a status: 32 here, the same as for 13, and 11 in the session
    // table.
    EXPECT_EQ(spellStatusOf(99, 2), 32);
    EXPECT_EQ(sessionStatusOf(39), 28);
    EXPECT_EQ(sessionStatusOf(99), 11);
}

}  // namespace
}  // namespace zmprf::spell
