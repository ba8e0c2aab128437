// The style rules on real sentences through the whole chain: the normal proofreading command splits the
// text, the analyser and the system dictionary give morphemes and phrases, the rules report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/command_manager.h"
#include "engine/core/finding_dump.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "engine/rules/style/aimai_heiretu_func.h"
#include "engine/rules/style/aimai_syusyoku_func.h"
#include "engine/rules/style/beki_dome_func.h"
#include "engine/rules/style/broken_func.h"
#include "engine/rules/style/kasane_kotoba_func.h"
#include "engine/rules/style/length_hiragana_func.h"
#include "engine/rules/style/length_kanji_func.h"
#include "engine/rules/style/length_katakana_func.h"
#include "engine/rules/style/length_punct_func.h"
#include "engine/rules/style/length_sentence_func.h"
#include "engine/rules/style/nijyu_hitei_func.h"
#include "engine/rules/style/punct_char_func.h"
#include "engine/rules/style/repeat_josi_func.h"
#include "engine/rules/style/style_func.h"
#include "engine/rules/style/tari_heiretu_func.h"
#include "style_cases.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::u16;
using styletest::u8;

// Drives the style rules through a complete engine and compares the findings, turned into strings,
// with expected lists. Two wrapper classes each fill a rule roster, attach the system dictionary
// found by this function and build a ProofreaderImpl; their run methods then set options, execute
// the one proofreading command and dump its result. Each test builds one engine and reuses it for
// all its cases, so options outlive a run and have to be set again on each call. The larger sets
// of sentences come from the tables in style_cases.h.
std::u16string systemDictionaryPath() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    // Without the variable the path is relative, so the dictionary is looked for below the
    // directory the test runs in. A variable set to an empty string counts as set and leaves the
    // bare file name.
    std::filesystem::path path = folder != nullptr ? folder : "share/ferrolint";
    return u16((path / "ZMPRF4ST.DIC").string());
}

// A proofreading engine over the built system dictionary with the style rules in the roster.
class StyleEngine {
public:
    StyleEngine() {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        // The roster has to be filled before the services go to the ProofreaderImpl constructor
        // below.
        addRosterRule(services.rules, "StyleFunc", &makeRosterRule<StyleFunc>);
        addRosterRule(services.rules, "PunctCharFunc", &makeRosterRule<PunctCharFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        // The dictionary path is set while the manager is still at hand as a plain pointer; the
        // next statement wraps it in a counted_ptr and passes it to the engine.
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    // The findings of one run, dumped.
    std::vector<std::string> run(const std::string& text, std::uint32_t style, std::uint32_t punctuation = 0) {
        // Both options are written on every call, since the engine still holds those of the
        // previous run. A caller that leaves out punctuation gets 0, not the last case's value.
        engine_->setIntegerOption(u"文体の統一", style);
        engine_->setIntegerOption(u"字種統一（句読点）", punctuation);
        // A failed execution is recorded with its text and the run goes on; the fatal ASSERT form
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(engine_->execute(u16(text), kBuntaiCommandName)) << text;
        // The cast gives null when there is no result or one of another type; the loop then ends
        // at once and the list stays empty.
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::vector<std::string> out;
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i)
            out.push_back(styletest::dump(*result->at(i)));
        return out;
    }

private:
    counted_ptr<ProofreaderImpl> engine_;
};

TEST(StyleEndToEnd, RealSentences) {
    StyleEngine engine;
    // A mismatch does not end the loop, so one pass shows every failing sentence together with its
    // settings.
    for (const styletest::EndToEndCase& c : styletest::kEndToEndCases) {
        EXPECT_EQ(engine.run(c.text, c.style, c.punctuation), c.expected)
            << c.text << " style " << c.style << " punctuation " << c.punctuation;
    }
}

// List items on lines of their own: each line is a paragraph, positions count from the start of the text.
TEST(StyleEndToEnd, ListItemsOnTheirOwnLines) {
    StyleEngine engine;
    const std::string list = "・りんごです\n・みかんだ\n・ぶどうです\n";
    // A dumped finding reads start+length, the phrase, then its candidates parted by a bar. The
    // first line takes 7 characters with its line break, so the second bullet is at 7 and みかんだ
    // starts at 8.
    EXPECT_EQ(engine.run(list, 1), (std::vector<std::string>{"8+4 みかんだ → みかんです"}));
    EXPECT_EQ(engine.run(list, 2), (std::vector<std::string>{"1+5 りんごです → りんごだ | りんごである",
                                                             "14+5 ぶどうです → ぶどうだ | ぶどうである"}));
    // Items in the plain form alone are fragments; after an item in the polite form one makes the list mix
    // the styles.
    EXPECT_EQ(engine.run("・ファイルを閉じる\n・設定を保存する\n", 1), std::vector<std::string>{});
    // The first line takes 11 characters with its break; the bullet and ファイルを fill 11 to 16, which
    // puts 閉じる at 17.
    EXPECT_EQ(engine.run("・ファイルを開きます\n・ファイルを閉じる\n", 1),
              (std::vector<std::string>{"17+3 閉じる → 閉じます"}));
}

// An engine with the wording and length rules in the roster; every run sets their options afresh.
class RuleEngine {
public:
    RuleEngine() {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        // The findings of all the rules registered here arrive in one result, so a case's expected
        // list must cover whatever any of them reports under its options.
        addRosterRule(services.rules, "BrokenFunc", &makeRosterRule<BrokenFunc>);
        addRosterRule(services.rules, "KasaneKotobaFunc", &makeRosterRule<KasaneKotobaFunc>);
        addRosterRule(services.rules, "NijyuHiteiFunc", &makeRosterRule<NijyuHiteiFunc>);
        addRosterRule(services.rules, "AimaiSyusyokuFunc", &makeRosterRule<AimaiSyusyokuFunc>);
        addRosterRule(services.rules, "AimaiHeiretuFunc", &makeRosterRule<AimaiHeiretuFunc>);
        addRosterRule(services.rules, "RepeatJosiFunc", &makeRosterRule<RepeatJosiFunc>);
        addRosterRule(services.rules, "TariHeiretuFunc", &makeRosterRule<TariHeiretuFunc>);
        addRosterRule(services.rules, "BekiDomeFunc", &makeRosterRule<BekiDomeFunc>);
        addRosterRule(services.rules, "LengthSentenceFunc", &makeRosterRule<LengthSentenceFunc>);
        addRosterRule(services.rules, "LengthPunctFunc", &makeRosterRule<LengthPunctFunc>);
        addRosterRule(services.rules, "LengthHiraganaFunc", &makeRosterRule<LengthHiraganaFunc>);
        addRosterRule(services.rules, "LengthKatakanaFunc", &makeRosterRule<LengthKatakanaFunc>);
        addRosterRule(services.rules, "LengthKanjiFunc", &makeRosterRule<LengthKanjiFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    std::vector<std::string> run(const std::string& text,
                                 const std::vector<std::pair<std::u16string, std::uint32_t>>& options) {
        // Zeroing comes before the case's own values, or it would wipe them out. An option that a
        // case sets but kRuleCaseOptions does not list would keep its value in the cases after it.
        for (const char16_t* name : styletest::kRuleCaseOptions) engine_->setIntegerOption(name, 0);
        for (const auto& [name, value] : options) engine_->setIntegerOption(name, value);
        EXPECT_TRUE(engine_->execute(u16(text), kBuntaiCommandName)) << text;
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::vector<std::string> out;
        // The dump comes from dumpFinding here, not from styletest::dump as in the other engine,
        // so expected strings have to follow that function's format.
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) out.push_back(dumpFinding(*result->at(i)));
        return out;
    }

private:
    counted_ptr<ProofreaderImpl> engine_;
};

TEST(StyleRulesEndToEnd, RealSentences) {
    RuleEngine engine;
    for (const styletest::RuleCase& c : styletest::kRuleCases) {
        // The lists are compared whole, so an extra finding or a different order fails as much as
        // a missing one.
        const std::vector<std::string> found = engine.run(c.text, c.options);
        EXPECT_EQ(found, c.expected) << c.text;
    }
}

}  // namespace
}  // namespace zmprf
