// The rule-dictionary expression rules on real sentences through the whole chain: the normal proofreading
// command splits the text, the analyser gives morphemes, the rule-matching engine matches the built rule
// dictionaries and the rules report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/command_manager.h"
#include "engine/core/finding_dump.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/core/rule_roster.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "engine/rules/rulematch/ambiguous_degree_func.h"
#include "engine/rules/rulematch/ambiguous_sentence_end_func.h"
#include "engine/rules/rulematch/business_match_func.h"
#include "engine/rules/rulematch/corporate_name_func.h"
#include "engine/rules/rulematch/mawarikudoi_func.h"
#include "engine/rules/rulematch/meirei_func.h"
#include "engine/rules/rulematch/rule_match_func.h"
#include "platform/codec.h"
#include "rulematch_cases.h"

namespace zmprf {
namespace {

using ferro::platform::fromUtf8;

std::filesystem::path dataDir() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    return folder != nullptr ? folder : "share/ferrolint";
}

std::u16string dataFile(const char* name) { return fromUtf8((dataDir() / name).string()); }

// A proofreading engine over the built system dictionary and the six built-in rule dictionaries with the
// rule-dictionary rules in the roster, only the rule under test switched on.
class RuleMatchEngineUnderTest {
public:
    explicit RuleMatchEngineUnderTest(const std::vector<std::pair<std::u16string, std::u16string>>& extra = {}) {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, "RuleMatchFunc", &makeRosterRule<RuleMatchFunc>);
        addRosterRule(services.rules, "CorporateNameFunc", &makeRosterRule<CorporateNameFunc>);
        addRosterRule(services.rules, "BusinessMatchFunc", &makeRosterRule<BusinessMatchFunc>);
        addRosterRule(services.rules, "MawarikudoiFunc", &makeRosterRule<MawarikudoiFunc>);
        addRosterRule(services.rules, "MeireiFunc", &makeRosterRule<MeireiFunc>);
        addRosterRule(services.rules, "AmbiguousDegreeFunc", &makeRosterRule<AmbiguousDegreeFunc>);
        addRosterRule(services.rules, "AmbiguousSentenceEndFunc", &makeRosterRule<AmbiguousSentenceEndFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), dataFile("ZMPRF4ST.DIC"));
        for (const auto& [key, file] : kBuiltInRuleDictionaries) dictionaries->setPath(key, dataFile(file));
        for (const auto& [key, path] : extra) dictionaries->setPath(key, path);
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    }

    // The rule under test gets the option value `value`, every other rule 0; `extra` sets another option.
    std::string run(const std::string& text, const char16_t* rule, uint32_t value = 1,
                    const char16_t* extraOption = nullptr, uint32_t extraValue = 0) {
        for (const char16_t* name : kRuleOptions)
            engine_->setIntegerOption(name, name == std::u16string_view(rule) ? value : 0);
        if (extraOption != nullptr) engine_->setIntegerOption(extraOption, extraValue);
        EXPECT_TRUE(engine_->execute(fromUtf8(text), kBuntaiCommandName)) << text;
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        std::string out;
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            const auto* finding = dynamic_cast<const ProofElementImpl*>(result->at(i));
            out += (out.empty() ? "" : "\n") + (finding != nullptr ? dumpFinding(*finding) : "?");
        }
        return out;
    }

    ProofreaderImpl& engine() { return *engine_; }

    static constexpr std::pair<const char16_t*, const char*> kBuiltInRuleDictionaries[] = {
        {u"ビジネス文ルール辞書", "ZMPRFRBIZT.DIC"},
        {u"前株・後株ルール辞書", "ZMPRFRCOT.DIC"},
        {u"回りくどい表現ルール辞書", "ZMPRFRRAT.DIC"},
        {u"命令的表現ルール辞書", "ZMPRFRIMPT.DIC"},
        {u"あいまいな程度・時期表現ルール辞書", "ZMPRFRAMDT.DIC"},
        {u"あいまいな文末表現ルール辞書", "ZMPRFRAMET.DIC"},
    };

private:
    static constexpr const char16_t* kRuleOptions[] = {u"校正ルール",        u"前株・後株", u"ビジネス文",
                                                       u"回りくどい表現",    u"命令的表現", u"あいまいな程度・時期表現",
                                                       u"あいまいな文末表現"};
    counted_ptr<ProofreaderImpl> engine_;
};

TEST(RuleMatchEndToEndTest, RealSentences) {
    RuleMatchEngineUnderTest engine;
    for (const rulematchtest::Case& c : rulematchtest::kCases)
        EXPECT_EQ(engine.run(c.text, c.rule), c.expected) << c.text;
}

TEST(RuleMatchEndToEndTest, CorporateFormsWithTheAbbreviationOption) {
    RuleMatchEngineUnderTest engine;
    EXPECT_EQ(engine.run("株式会社トヨタ自動車に勤める。", u"前株・後株", 1, u"法人等略語", 2),
              "0+10 株式会社トヨタ自動車 | 前株・後株の誤り | トヨタ自動車（株） トヨタ自動車(株) トヨタ自動車㈱ | "
              "株式会社トヨタ自動車");
    EXPECT_EQ(engine.run("株式会社トヨタ自動車に勤める。", u"前株・後株", 1, u"法人等略語", 1),
              "0+10 株式会社トヨタ自動車 | 前株・後株の誤り | トヨタ自動車株式会社 | 株式会社トヨタ自動車");
}

}  // namespace
}  // namespace zmprf
