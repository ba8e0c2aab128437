/*
 * Runs the spell check engine on real dictionary files and compares its findings with expected
 * strings. The fixture registers the English and names dictionaries, a test opens the engine, and
 * run applies the options with analyzeStart, analyzes one text and turns what the Recorder
 * collected into a single string. An expected string therefore fixes the function id, position,
 * reason and candidates together. Paths are set before open, and analyzeStart comes before analyze
 * or collectRounds. The remaining tests cover option values, path errors and the engine the
 * manager holds, without analyzing text.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

#include "engine/core/proof_element.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/spell_check_dictionary_engine.h"
#include "engine/foundation/exception.h"
#include "engine/options/option_map.h"
#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_dictionary_writer.h"
#include "platform/codec.h"
#include "platform/tests/temp_folder.h"

namespace zmprf {
namespace {

// The fallback folder is relative, so without the variable the tests depend on the working
// directory. The null check is needed because a std::string cannot be built from a null pointer. A
// variable set to /d gives /d/ZMENG2.DSS.
std::u16string dataFile(const char* name) {
    const char* dir = std::getenv("FERROLINT_DATA_DIR");
    return ferro::platform::fromUtf8(std::string(dir != nullptr ? dir : "share/ferrolint") + "/" + name);
}

class Recorder : public EventListener {
public:
    // Holding a counted_ptr keeps each finding alive after the analysis ends, and the vector keeps
    // the order of reporting.
    void onProofElement(const counted_ptr<ProofElementImpl>& element) override { findings.push_back(element); }
    void poll() override { ++polls; }
    std::vector<counted_ptr<ProofElementImpl>> findings;
    int polls = 0;
};

// Each finding as "id:text[start,length]reason>candidates".
std::string dump(const std::vector<counted_ptr<ProofElementImpl>>& findings) {
    // The text is gathered in UTF-16, like the findings' own strings, and converted once at the
    // end. No findings give an empty string, which is how tests state that nothing was reported.
    std::u16string out;
    for (const auto& f : findings) {
        if (!out.empty()) out += u" ";
        out += ferro::platform::fromUtf8(std::to_string(f->functionId)) + u":" + f->text + u"[" +
               ferro::platform::fromUtf8(std::to_string(f->range.start) + "," + std::to_string(f->range.length)) +
               u"]" + f->reason;
        // The first candidate follows ">" and later ones "|", as in ">world|wold|would". A finding
        // without candidates ends with its reason.
        for (uint32_t i = 0; i < f->candidateCount(); ++i) out += (i ? u"|" : u">") + f->candidateAt(i)->getHyoki();
    }
    return ferro::platform::toUtf8(out);
}

// Starts from the default options, so a test names only what it changes and an empty list means
// plain defaults.
OptionMap options(std::initializer_list<std::pair<const char16_t*, uint32_t>> values) {
    OptionMap map = defaultOptionMap();
    for (const auto& [name, value] : values) setIntegerOption(map, name, value);
    return map;
}

class SpellCheckEngineTest : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no test runs on an
    // engine lacking one of its dictionaries.
    void SetUp() override {
        ASSERT_TRUE(engine.setDictionaryPath(kSpellEnglishKey, dataFile("ZMENG2.DSS")));
        ASSERT_TRUE(engine.setDictionaryPath(kSpellNamesKey, dataFile("ZMJPNNM.DSS")));
    }
    // Options are applied anew on every call, and a new event manager and recorder keep findings
    // of different texts apart. The engine itself is shared by the calls of a test, which the
    // cases on reused storage depend on.
    std::string run(const std::u16string& text, const OptionMap& map) {
        engine.analyzeStart(map);
        EventManager events;
        counted_ptr<Recorder> recorder(new Recorder);
        events.addListener(recorder);
        engine.analyze(text, &events);
        return dump(recorder->findings);
    }

    SpellCheckDictionaryEngine engine;
};

TEST_F(SpellCheckEngineTest, FindingsWithReasonsRangesAndCandidates) {
    ASSERT_EQ(engine.open(u"文体"), 1);
    const OptionMap plain = options({});
    // Positions count UTF-16 units from 0: two kana come first, so the seven-letter word is at
    // [2,7].
    EXPECT_EQ(run(u"このrecieveは誤りです。", plain), "32768:recieve[2,7]表記を誤っている可能性があります>receive");
    EXPECT_EQ(run(u"東京はTokyo、新宿はShinjukuです。", plain), "");
    // Value 1 asks for American spelling and 2 for British, so the same pair of words is tried in
    // both directions.
    EXPECT_EQ(run(u"colour", options({{u"統一するスペル種別", 1}})),
              "32771:colour[0,6]スペル種類が設定（アメリカ式）と異なっています>color");
    EXPECT_EQ(run(u"color", options({{u"統一するスペル種別", 2}})),
              "32771:color[0,5]スペル種類が設定（イギリス式）と異なっています>colour");
    // Positions after a TAB and a character outside code page 932 map back to the right characters.
    EXPECT_EQ(run(u"\t😀 wierd", plain), "32768:wierd[4,5]表記を誤っている可能性があります>weird");
    // The second of the two equal words is the one reported: "This " takes 0 to 4 and "is " 5 to
    // 7, so it starts at 8. It has no candidate.
    EXPECT_EQ(run(u"This is is it.", options({{u"繰り返し単語チェック", 1}})),
              "32769:is[8,2]同じ単語を繰り返しています");
    // The word is reported as written, and the candidate comes back in full-width letters too.
    EXPECT_EQ(run(u"ｒｅｃｉｅｖｅ", plain),
              "32768:ｒｅｃｉｅｖｅ[0,7]表記を誤っている可能性があります>ｒｅｃｅｉｖｅ");
    // Characters whose forms are remembered in one place (筒 and ｒ, 一 and 刀 share their low bits) and one
    // outside code page 932: each keeps its own form and the positions stay right.
    EXPECT_EQ(run(u"一刀é筒ｒｅｃｉｅｖｅ一刀筒", plain),
              "32768:ｒｅｃｉｅｖｅ[4,7]表記を誤っている可能性があります>ｒｅｃｅｉｖｅ");
    EXPECT_EQ(run(u"刀一筒 wierd ｒ筒", plain), "32768:wierd[4,5]表記を誤っている可能性があります>weird");
    // A text after a longer one (the text's storage is reused) and after one of more than 64 KB (given back).
    EXPECT_EQ(run(u"wierd", plain), "32768:wierd[0,5]表記を誤っている可能性があります>weird");
    // At two bytes each, 40,000 kana make 80,000 bytes, which passes the 64 KB mark. The space
    // after them is at 40000, so the word starts at 40001.
    EXPECT_EQ(run(std::u16string(40000, u'あ') + u" wierd", plain),
              "32768:wierd[40001,5]表記を誤っている可能性があります>weird");
    EXPECT_EQ(run(u"筒 wierd", plain), "32768:wierd[2,5]表記を誤っている可能性があります>weird");
    // The findings limit.
    EXPECT_EQ(run(u"helo helo helo helo helo", options({{u"文体コマンド指摘数上限", 3}})).size(),
              run(u"helo helo helo", plain).size());
    engine.close();
}

// Candidates of unknown words (one edit away, split words) and punctuation findings reach the findings.
TEST_F(SpellCheckEngineTest, CandidatesAndPunctuationFindings) {
    ASSERT_EQ(engine.open(u"文体"), 1);
    const OptionMap plain = options({});
    EXPECT_EQ(run(u"inthe", plain), "32768:inthe[0,5]スペースもれの可能性があります>in the");
    EXPECT_EQ(run(u"We had alot of fun.", plain), "32768:alot[7,4]スペースもれの可能性があります>a lot");
    // With the common misspellings in the dictionary, its search offers would as well.
    EXPECT_EQ(run(u"Hello wrold", plain), "32768:wrold[6,5]辞書に登録されていません>world|wold|would");
    // The range covers the space before the comma as well as the comma, hence start 5 and length
    // 2.
    EXPECT_EQ(run(u"Hello ,world", options({{u"句読点の用法チェック", 1}})),
              "32772: ,[5,2]句読点の用法がまちがっている可能性があります");
    // With a space after the comma too, the range stays the same but the reason becomes an extra
    // space, and the bare comma is offered.
    EXPECT_EQ(run(u"Hello , world", options({{u"句読点の用法チェック", 1}})),
              "32772: ,[5,2]余分なスペースがあります>,");
    // The punctuation option is off here, so this comes from the word check (32768, not 32772):
    // the whole run of 11 characters is one word that can be split.
    EXPECT_EQ(run(u"Hello,world", plain), "32768:Hello,world[0,11]スペースもれの可能性があります>Hello, world");
    engine.close();
}

// Words split at a separator with the English dictionaries: each word keeps its capitals, the finding is a
// missing space, and the option's bit for that separator leaves it out; no bit makes a finding appear.
TEST_F(SpellCheckEngineTest, SplitWordsKeepTheirCapitalsAndTheOptionBitsLeaveThemOut) {
    ASSERT_EQ(engine.open(u"文体"), 1);
    // Each " と " takes three units, so a word starts at the previous start plus its length plus 3:
    // 0+12+3 is 15 for Mr.Smith, and 15+8+3 is 26 for dog,Cat.
    const std::u16string text = u"London,Paris と Mr.Smith と dog,Cat と Tokyo;Osaka と Note:Paris と inthe";
    const std::string london = "32768:London,Paris[0,12]スペースもれの可能性があります>London, Paris";
    const std::string smith = "32768:Mr.Smith[15,8]スペースもれの可能性があります>Mr. Smith";
    const std::string dog = "32768:dog,Cat[26,7]スペースもれの可能性があります>dog, Cat";
    const std::string tokyo = "32768:Tokyo;Osaka[36,11]スペースもれの可能性があります>Tokyo; Osaka";
    const std::string note = "32768:Note:Paris[50,10]スペースもれの可能性があります>Note: Paris";
    const std::string inthe = "32768:inthe[63,5]スペースもれの可能性があります>in the";
    // Bit 0x02 drops the period split, 0x10 both comma splits, 0x20 the colon and 0x40 the
    // semicolon, while 0x01 changes nothing in this text. 0x73 is all five together, and inthe
    // remains because it has no separator.
    const struct {
        uint32_t mask;
        std::vector<std::string> findings;
    } cases[] = {
        {0, {london, smith, dog, tokyo, note, inthe}},
        {0x01, {london, smith, dog, tokyo, note, inthe}},
        {0x02, {london, dog, tokyo, note, inthe}},
        {0x10, {smith, tokyo, note, inthe}},
        {0x20, {london, smith, dog, tokyo, inthe}},
        {0x40, {london, smith, dog, note, inthe}},
        {0x73, {inthe}},
    };
    for (const auto& c : cases) {
        std::string expected;
        // Joined with single spaces, exactly as dump separates findings.
        for (const std::string& f : c.findings) expected += (expected.empty() ? "" : " ") + f;
        EXPECT_EQ(run(text, options({{u"（無視）スペースもれ", c.mask}})), expected) << "mask 0x" << std::hex << c.mask;
    }
    engine.close();
}

// The check ahead keeps, round by round, what analyze reports and where analyze polls for cancellation.
TEST_F(SpellCheckEngineTest, CollectedRoundsAreWhatAnalyzeReports) {
    ASSERT_EQ(engine.open(u"文体"), 1);
    // Mixes misspellings, missing spaces, a doubled word, a space before a comma, a British
    // spelling and full-width letters, so that rounds of many kinds are compared.
    const std::u16string text =
        u"We had alot of fun in teh park , and the the dog was happpy.Then wrold news came: colour, "
        u"recieve, Hello,world. 東京のTokyo支店は ｒｅｃｉｅｖｅ を調べた。";
    const OptionMap checks = options({{u"繰り返し単語チェック", 1}, {u"句読点の用法チェック", 1},
                                      {u"統一するスペル種別", 1}, {u"文頭小文字単語チェック", 1}});
    // The same checks with a limit of 3 show that both ways of running stop at the same finding.
    OptionMap limited = checks;
    setIntegerOption(limited, u"文体コマンド指摘数上限", 3);
    // The cast gives both list elements the type const OptionMap*; the loop could not deduce a
    // type from two different pointer types.
    for (const OptionMap* map : {&checks, static_cast<const OptionMap*>(&limited)}) {
        // One start serves both analyze and collectRounds, so they work under identical options.
        engine.analyzeStart(*map);
        EventManager events;
        counted_ptr<Recorder> recorder(new Recorder);
        events.addListener(recorder);
        const bool reported = engine.analyze(text, &events);
        std::vector<counted_ptr<ProofElementImpl>> rounds;
        // The flag stays false, so the collection must run to its end and return true.
        const std::atomic<bool> stop{false};
        ASSERT_TRUE(engine.collectRounds(text, rounds, stop));
        std::vector<counted_ptr<ProofElementImpl>> findings;
        // A round may hold a null pointer, meaning it found nothing. Such rounds are left out of
        // the findings but still count against the polls below.
        for (const auto& round : rounds)
            if (round) findings.push_back(round);
        EXPECT_EQ(dump(findings), dump(recorder->findings));
        EXPECT_EQ(static_cast<int>(rounds.size()), recorder->polls);
        EXPECT_EQ(reported, !findings.empty());
        // Two empty results would also be equal, so a minimum is required: 8 findings for the full
        // checks, 3 under the limit.
        EXPECT_GE(findings.size(), map == &checks ? 8u : 3u);
    }
    engine.close();
}

TEST_F(SpellCheckEngineTest, UnknownWordsGetTheHalfWidthIgnoreKey) {
    ASSERT_EQ(engine.open(u"文体"), 1);
    engine.analyzeStart(options({}));
    EventManager events;
    counted_ptr<Recorder> recorder(new Recorder);
    events.addListener(recorder);
    EXPECT_TRUE(engine.analyze(u"ｈｅｌｏ", &events));
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(recorder->findings.size(), 1u);
    EXPECT_EQ(recorder->findings[0]->key.textKey, u"helo");
    // The result concerns this text alone: it is false although the recorder still holds the
    // earlier finding.
    EXPECT_FALSE(engine.analyze(u"hello", &events));
    engine.close();
}

TEST_F(SpellCheckEngineTest, OptionsAreCheckedAndTranslated) {
    // The engine is not opened here, so the values are judged by analyzeStart alone. A spelling
    // kind of 3 is refused, and so is bit 4 of the missing-space mask, while 0x13 (0x10, 0x02 and
    // 0x01) passes.
    struct Case {
        const char16_t* name;
        uint32_t value;
        bool throws;
    } cases[] = {
        {u"統一するスペル種別", 3, true},   {u"統一するスペル種別", 0, false},      {u"統一するスペル種別", 2, false},
        {u"（無視）スペースもれ", 4, true}, {u"（無視）スペースもれ", 0x13, false},
    };
    for (const Case& c : cases) {
        if (c.throws) {
            try {
                engine.analyzeStart(options({{c.name, c.value}}));
                // Unlike FAIL, this records the failure and lets the remaining cases run.
                ADD_FAILURE() << "accepted " << c.value;
            } catch (const Exception& e) {
                EXPECT_EQ(e.getCode(), 3);
            }
        } else {
            EXPECT_NO_THROW(engine.analyzeStart(options({{c.name, c.value}})));
        }
    }
    // An on/off option counts as on for 1, but 2 is translated to 0 instead of being passed
    // through or refused.
    engine.analyzeStart(options({{u"繰り返し単語チェック", 2}, {u"（無視）数字を含む単語", 1}}));
    EXPECT_EQ(engine.optionWords()[spell::kOptRepeatedWords], 0);
    EXPECT_EQ(engine.optionWords()[spell::kOptIgnoreDigits], 1);
    // With no limit given, the limit is the largest 32-bit value.
    EXPECT_EQ(engine.findingLimit(), 0xFFFFFFFFu);
    EXPECT_EQ(engine.reasonString(54), u"余分なスペースがあります");
    // 0x8004 is 32772, the id of the punctuation findings above, and 0x8000 is 32768, that of the
    // word findings.
    EXPECT_EQ(SpellCheckDictionaryEngine::functionIdOf(54), 0x8004);
    EXPECT_EQ(SpellCheckDictionaryEngine::functionIdOf(13), 0x8000);
    EXPECT_THROW(engine.reasonString(20), Exception);
}

TEST(SpellCheckEngineFiles, DictionaryChecksWhenPathsAreSet) {
    ferro::platform::testing::TempFolder folder;
    SpellCheckDictionaryEngine engine;
    EXPECT_TRUE(engine.setDictionaryPath(u"スペルチェック拡張辞書２", u""));
    // Returns 0 when the path is accepted and otherwise the exception's code, after checking that
    // the exception names the key that was being set. Any other exception type escapes and fails
    // the test.
    auto codeOf = [&](const std::u16string& key, const std::u16string& path) {
        try {
            engine.setDictionaryPath(key, path);
            return 0;
        } catch (const SpellCheckException& e) {
            EXPECT_EQ(e.getKeyName(), key);
            return e.getCode();
        }
    };
    // This path is 301 characters long and gets code 1, not the code 4 that a missing file gets.
    EXPECT_EQ(codeOf(kSpellUserKey, ferro::platform::fromUtf8("/" + std::string(300, 'a'))), 1);
    EXPECT_EQ(codeOf(kSpellEnglishKey, ferro::platform::fromUtf8(folder.file("NONE.DSS"))), 4);
    // The file exists but belongs to the names key, so it is refused under the English key.
    EXPECT_EQ(codeOf(kSpellEnglishKey, dataFile("ZMJPNNM.DSS")), 5);
    const std::string user = folder.write("USER.DSS", spell::newUserDictionaryImage("u"));
    EXPECT_EQ(codeOf(kSpellUserKey, ferro::platform::fromUtf8(user)), 0);
    std::string signedImage = spell::newUserDictionaryImage("u");
    // Only this byte differs from the image accepted just above, so the refusal must come from it.
    signedImage[39] = 1;
    const std::string guarded = folder.write("GUARD.DSS", signedImage);
    EXPECT_EQ(codeOf(kSpellUserKey, ferro::platform::fromUtf8(guarded)), 5);
    EXPECT_EQ(spellErrorKeyOf(1u << 3), u"スペルチェック拡張辞書３");
    EXPECT_EQ(spellErrorCodeOf(43), 22);
    EXPECT_EQ(spellErrorCodeOf(99), 23);
}

TEST(SpellCheckEngineFiles, TheManagerLendsTheRealEngine) {
    DictionaryManager manager;
    DictionaryContainer* container = manager.findContainer(kSpellCheckEngineName);
    ASSERT_NE(container, nullptr);
    // Checks the class of the held engine, since a placeholder such as UnavailableDictionaryEngine
    // would also give a container that is not null.
    EXPECT_NE(dynamic_cast<SpellCheckDictionaryEngine*>(&container->prototype()), nullptr);
}

}  // namespace
}  // namespace zmprf
