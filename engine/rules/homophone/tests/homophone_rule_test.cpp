// The homophone rule's configuration (its option's modes as the checker's switches, the two engine bindings
// and their give-backs) and the pieces of the checker that do not need a dictionary: the bounded reading of
// co-occurrence records, the trailing particle of a clause and the order of matches.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/core/morph_engine.h"
#include "engine/core/proof_command.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/map_string.h"
#include "engine/options/option_map.h"
#include "engine/rules/homophone/homophone_error_func.h"
#include "engine/rules/homophone/kyoki_search.h"
#include "engine/rules/homophone/pair_matcher.h"
#include "platform/codec.h"

namespace zmprf {
namespace {

// Counts the give-backs, which is how the tests see that the rule returns a borrowed engine
// exactly once. It has no interface beyond DictionaryEngine, so used by itself it serves as an
// engine of the wrong class.
class CountingEngine : public DictionaryEngine {
public:
    bool release() override {
        ++released;
        return true;
    }
    int released = 0;
};

// Analyses nothing and finds no word: the configuration tests need it just to be lent and given
// back.
class FakeMorphEngine : public CountingEngine, public MorphEngine {
public:
    void analyze(const MorphemeSequencePtr&, const std::u16string&, int32_t) override {}
    bool searchIgnoreWord(const std::u16string&, const std::vector<uint8_t>&) override { return false; }
    uint32_t getDictionaryKind() override { return 2; }
    bool lookupWordIds(PrfAddInfoBase&, const std::u16string&, uint32_t, const std::u16string&) override {
        return false;
    }
    PrfTableBase* getDictionaryTable(const std::u16string&) override { return nullptr; }
    void setOwnerName(const std::u16string&) override {}
};

// The rule receives this as a DictionaryEngine pointer but needs a CoOccurrenceGetter, so both
// bases are required; with the first alone, configure throws, as
// AnEngineOfAnotherClassIsGivenBackAndRefused shows.
class FakeCoOccurrenceEngine : public CountingEngine, public CoOccurrenceGetter {
public:
    bool findWord(KelvisRequest*) override { return false; }
    bool nextWordEntry(KelvisRequest*, bool) override { return false; }
    bool nextCooccurrence(KelvisRequest*, const void*, const void*, bool) override { return false; }
};

// Lends its engines by name.
class LendingCommand : public ProofCommand {
public:
    bool execute(const std::u16string&, const uint32_t*, uint32_t, const OptionMap&, const StatusCallBacks&,
                 EventManager&) override {
        return false;
    }
    Resultable* getResult() override { return nullptr; }
    // Takes ownership and deletes at once, because this command never runs a function; the
    // argument must come from new.
    void addFunction(ProofFunction* function) override { delete function; }
    // A name that was not set answers null, and the map's operator[] adds it as an empty entry.
    DictionaryEngine* getDictionary(const std::u16string& name) override { return engines[name]; }
    const std::u16string& getName() const override { return name_; }
    void setDictionaryManager(const counted_ptr<DictionaryService>&) override {}
    counted_ptr<EventListener> createCollector() override { return counted_ptr<EventListener>(); }
    int getAnalysisTextLength(const OptionMap&) override { return -1; }
    void configure(const OptionMap&) override {}
    void checkConstruction(Construction*, EventManager&) override {}
    void processParagraph(const std::u16string&, EventManager&) override {}
    void finish(EventManager&) override {}
    void release() override {}
    bool isStopRequested() override { return false; }
    int getProgressScale() override { return 100; }
    bool isEnabled() override { return true; }
    int needsMorphAnalysis() override { return 1; }

    // Borrowed pointers: the tests keep the engines on their stack, declared before the command,
    // and nothing here deletes them.
    std::map<std::u16string, DictionaryEngine*> engines;

private:
    std::u16string name_ = u"文体コマンド";
};

OptionMap optionValue(uint32_t value) {
    OptionMap map;
    setIntegerOption(map, u"同音語誤り", value);
    return map;
}

TEST(HomophoneRule, ModesSetTheCheckersSwitches) {
    struct Case {
        uint32_t value;
        bool enabled, strict, kana, merge;
    };
    // Values 1 and 2 are the modes that turn the rule on, and 0x100 adds the kana candidates to
    // either: 0x102 is mode 2 with kana on. 0x100 alone carries no mode, so it stays off like 0, 3
    // and 0x10, and these four rows expect the same switches.
    const Case cases[] = {
        {1, true, true, false, false},    {2, true, false, false, true},     {0x101, true, true, true, false},
        {0x102, true, false, true, true}, {0, false, false, true, true},     {3, false, false, true, true},
        {0x10, false, false, true, true}, {0x100, false, false, true, true},
    };
    for (const Case& c : cases) {
        // New engines and a new rule for each row keep the release counts at zero and let no
        // switch carry over from the row before.
        FakeMorphEngine morph;
        FakeCoOccurrenceEngine cooccurrence;
        LendingCommand command;
        command.engines = {{kMorphEngineName, &morph}, {kCoOccurrenceEngineName, &cooccurrence}};
        HomophoneErrorFunc rule;
        rule.configure(command, optionValue(c.value));
        EXPECT_EQ(rule.isEnabled(), c.enabled) << c.value;
        const HomophoneChecker& checker = rule.checker();
        EXPECT_EQ(checker.strict(), c.strict) << c.value;
        EXPECT_EQ(checker.kanaCandidates(), c.kana) << c.value;
        EXPECT_EQ(checker.mergeByClass(), c.merge) << c.value;
        EXPECT_EQ(checker.relationMask(), 0xFFFFFFFFu);
        EXPECT_FALSE(checker.exampleGate());
        EXPECT_EQ(checker.scanPast(), !c.enabled) << "scanning past a clause is off in both modes";
        EXPECT_EQ(checker.engine() != nullptr, c.enabled);
        rule.release();
        // A rule that is off must not give back anything, so both counts stay 0 there; a rule that
        // is on returns each of its two engines once.
        EXPECT_EQ(cooccurrence.released, c.enabled ? 1 : 0);
        EXPECT_EQ(morph.released, c.enabled ? 1 : 0);
        EXPECT_EQ(checker.engine(), nullptr);
    }
}

// The second configure gives back the engine held from the first (count 1), the first release
// gives back the current one (2), and the second release finds nothing held, so the count stays at
// 2.
TEST(HomophoneRule, ConfiguringAgainGivesTheOldEngineBackOnce) {
    FakeMorphEngine morph;
    FakeCoOccurrenceEngine cooccurrence;
    LendingCommand command;
    command.engines = {{kMorphEngineName, &morph}, {kCoOccurrenceEngineName, &cooccurrence}};
    HomophoneErrorFunc rule;
    rule.configure(command, optionValue(2));
    rule.configure(command, optionValue(2));
    EXPECT_EQ(cooccurrence.released, 1);
    rule.release();
    rule.release();
    EXPECT_EQ(cooccurrence.released, 2);
}

// The lent engine has already been borrowed when the cast to CoOccurrenceGetter fails, so it must
// be given back even though configure ends in an exception.
TEST(HomophoneRule, AnEngineOfAnotherClassIsGivenBackAndRefused) {
    FakeMorphEngine morph;
    CountingEngine wrong;
    LendingCommand command;
    command.engines = {{kMorphEngineName, &morph}, {kCoOccurrenceEngineName, &wrong}};
    HomophoneErrorFunc rule;
    try {
        rule.configure(command, optionValue(1));
        // FAIL returns from the test, so the release count below is checked just when configure
        // has thrown.
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 1);
        // Function name and message are compared as exact text; renaming the holder or the engine
        // classes does not change what is expected here.
        EXPECT_STREQ(
            e.getFunction(),
            "zmprf::DictionaryEngineHolder<class zmprf::CoOccurrenceDicEngine,class zmprf::CoOccurrenceGetter>::set");
        EXPECT_EQ(e.latestMessage(), u"辞書エンジン(class zmprf::CoOccurrenceDicEngine)へのキャスト失敗");
    }
    EXPECT_EQ(wrong.released, 1);
}

// A record over `bytes` with its parts at the given lengths (part 1 from offset 2).
KyokiRecord recordOver(std::vector<uint8_t>& bytes, uint16_t part1, uint16_t part2) {
    // The record holds offsets, not pointers. With part lengths 0 and 16, part 2 starts at 2 and
    // codes, area2 and the word all start at 18, and the buffer grows to 20 bytes. That growth may
    // move the buffer, so callers must take bytes.data() after this call. The word is stored low
    // byte first here, unlike the words inside the items.
    KyokiRecord r;
    r.part1 = 2;
    r.part2 = static_cast<uint16_t>(2 + part1);
    r.codes = r.area2 = static_cast<uint16_t>(r.part2 + part2);
    r.word = r.codes;
    r.wordLength = 1;
    bytes.resize(r.word + 2, 0);
    bytes[r.word] = 0x0F;  // 意 low byte
    bytes[r.word + 1] = 0x61;
    r.usable = 1;
    return r;
}

// The malformed cases each make one length or count reach past its part, and parse must answer
// false instead of reading on.
TEST(KyokiEntryParse, EveryLengthAndCountIsBoundedByTheRecord) {
    // One direct example: lead, reading ｲｼ, word 意 (UTF-16BE), code 1, two values.
    const std::vector<uint8_t> item = {0x00, 2, 0xB2, 0xBC, 2, 0x61, 0x0F, 1, 0x80, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<uint8_t> part1;
        std::vector<uint8_t> part2;
        bool parses;
        uint32_t listCount;
    };
    std::vector<uint8_t> goodList = {0x80, 1};
    goodList.insert(goodList.end(), item.begin(), item.end());
    // The count promises two items but the list holds one, so the second would start at the very
    // end of the part.
    std::vector<uint8_t> longCount = {0x80, 2};
    longCount.insert(longCount.end(), item.begin(), item.end());
    // One byte is missing from the last item. The word's bytes follow directly in the buffer, so
    // the limit that has to stop the reading is the part's end, not the buffer's.
    std::vector<uint8_t> cutItem(goodList.begin(), goodList.end() - 1);
    std::vector<uint8_t> bigReading = {0x80, 1, 0x00, 200, 0xB2};
    // The two synonym rows differ in whether the ids fit: a count of 5 needs 10 bytes where 2 are
    // left, while a count of 2 needs exactly the 4 that follow.
    const Case cases[] = {
        {"no parts", {}, {}, true, 0},
        {"one example", {}, goodList, true, 1},
        {"a count beyond the list", {}, longCount, false, 0},
        {"an item cut short", {}, cutItem, false, 0},
        {"a reading length beyond the part", {}, bigReading, false, 0},
        {"a directory without room", {0x80}, {}, false, 0},
        {"a key beyond part 1", {0x80, 0x00, 0x01}, {}, false, 0},
        {"synonyms: a count beyond part 1", {0x00, 0x02, 5, 0x00, 0x01}, {}, false, 0},
        {"synonyms: two bytes each", {0x00, 0x02, 2, 0x00, 0x01, 0x20, 0x01}, {}, true, 0},
        {"a two-byte count beyond part 1", {0x40, 0x00, 0x81}, {}, false, 0},
    };
    for (const Case& c : cases) {
        // Two filler bytes come first because recordOver places part 1 at offset 2.
        std::vector<uint8_t> bytes(2, 0);
        bytes.insert(bytes.end(), c.part1.begin(), c.part1.end());
        bytes.insert(bytes.end(), c.part2.begin(), c.part2.end());
        KyokiRecord record =
            recordOver(bytes, static_cast<uint16_t>(c.part1.size()), static_cast<uint16_t>(c.part2.size()));
        // parts then the word: recordOver put the word after the parts.
        KyokiEntry entry;
        EXPECT_EQ(entry.parse(nullptr, bytes.data(), &record), c.parses) << c.name;
        // The word is expected even when the parse fails, so it must not depend on the parts being
        // well formed.
        EXPECT_EQ(entry.word(), u"意") << c.name;
        if (c.parses) {
            EXPECT_EQ(entry.list2a().count, c.listCount) << c.name;
        }
    }
    // Synonym ids of the reserved ranges are left out.
    std::vector<uint8_t> bytes(2, 0);
    // Three ids, high byte first: 0x1001, 0xA005 and 0x2001. The first two are skipped without
    // ending the reading, so the third is still found.
    const std::vector<uint8_t> synonyms = {0x00, 0x02, 3, 0x10, 0x01, 0xA0, 0x05, 0x20, 0x01};
    bytes.insert(bytes.end(), synonyms.begin(), synonyms.end());
    KyokiRecord record = recordOver(bytes, static_cast<uint16_t>(synonyms.size()), 0);
    KyokiEntry entry;
    ASSERT_TRUE(entry.parse(nullptr, bytes.data(), &record));
    EXPECT_EQ(entry.synonyms().ids, std::vector<uint16_t>{0x2001});
    // An unusable record gives its word but no fields.
    record.usable = 0;
    // The same bytes parsed just above, so the refusal here comes from the usable flag alone.
    EXPECT_FALSE(entry.parse(nullptr, bytes.data(), &record));
}

// accepts answers without adding, so the caller pushes the id itself and has to ask before every
// push. The loop offers 32 ids, each twice, and the table has to stop growing at 16.
TEST(SynonymTable, HoldsAtMostSixteenDistinctWordIds) {
    SynonymTable table;
    for (uint16_t id = 0x2000; id < 0x2020; ++id) {
        if (table.accepts(id)) table.ids.push_back(id);
        if (table.accepts(id)) table.ids.push_back(id);
    }
    EXPECT_EQ(table.ids.size(), 16u);
    EXPECT_FALSE(table.accepts(0x1234));
}

TEST(TrailingParticle, TheParticleThatEndsTheTail) {
    // Order in kParticleCodes matters here: マデ ends in the same bytes as デ and must be tried
    // before it, or the tail would get 0x4000000 instead of 0x100000.
    const std::pair<const char*, uint32_t> cases[] = {
        {"\xB6\xDE", 0x80000000u},    // ガ
        {"\xA6", 0x40000000u},        // ヲ
        {"\xA6\xA4", 0x40000000u},    // ヲ、
        {"\xC6\xCA", 0x20000000u},    // ニハ: ニ comes first in the particle table
        {"\xC3\xDE", 0x4000000u},     // デ
        {"\xCF\xC3\xDE", 0x100000u},  // マデ (before デ)
        {"\xB2", 0u},                 // イ: an ending, no particle
        {"", 0u},
    };
    for (const auto& [tail, bits] : cases) EXPECT_EQ(trailingParticleClass(tail), bits) << tail;
}

// The result works like a sort comparator: negative when the first match ranks above, positive
// when it ranks below. A lower score is the stronger one, so 0x14 against 0x11 gives a positive
// result. With equal scores the kind decides, and kind 2 comes before kind 5.
TEST(CompareMatches, StrongerGradesRankAbove) {
    KyokiMatch m1, m2;
    m1.kind = m2.kind = 2;
    m1.score = 0x14;
    m2.score = 0x11;
    EXPECT_GT(compareMatches(m1, m2), 0);
    EXPECT_LT(compareMatches(m2, m1), 0);
    m2.score = 0x14;
    EXPECT_EQ(compareMatches(m1, m2), 0);
    m2.kind = 5;
    EXPECT_LT(compareMatches(m1, m2), 0) << "a direct example ranks above another kind of the same grade";
}

// Readings of kana are encoded from per-unit pieces; they must equal mapping the whole reading to half-width
// katakana and encoding it, for every kana and sign unit and for readings mixing voiced kana, the long mark
// and units outside the kana (which take the whole mapping).
TEST(ClauseReading, HalfWidthKatakanaEncodingMatchesTheWholeMapping) {
    // The reference result: the whole reading is mapped first and encoded afterwards. A failed
    // mapping gives an empty string, which is also what the empty reading must give.
    const auto plain = [](std::u16string_view reading) {
        std::u16string half;
        if (!mapString(lcmapflag::kHalfWidth | lcmapflag::kKatakana, reading, half)) return std::string();
        return ferro::platform::toCp932(half);
    };
    // Covers the signs, hiragana and katakana one unit at a time, including code points without a
    // character, where both ways still have to agree.
    for (char16_t c = 0x3000; c < 0x3110; ++c) {
        const std::u16string_view unit(&c, 1);
        EXPECT_EQ(halfWidthKatakanaCp932(unit), plain(unit)) << static_cast<int>(c);
    }
    // Whole readings catch what single units cannot: a combining voiced mark after its kana (カ and
    // U+3099), and kanji, full-width letters or half-width kana mixed in.
    for (const char16_t* reading : {u"ガッコウ", u"ヴァイオリン", u"パーティー", u"がっこう", u"ヷヸヹヺ", u"カ\u3099キ\u309A",
                                    u"", u"キョウト駅", u"ＡＢＣテスト", u"ﾃｽﾄ", u"テスト・ケース"}) {
        EXPECT_EQ(halfWidthKatakanaCp932(reading), plain(reading));
    }
    // Fixed bytes, because the comparisons above would also pass if both ways were wrong alike. ガ
    // takes two bytes (B6 DE), and ッ, コ and ウ one each.
    EXPECT_EQ(halfWidthKatakanaCp932(u"ガッコウ"), "\xB6\xDE\xAF\xBA\xB3");
}

}  // namespace
}  // namespace zmprf
