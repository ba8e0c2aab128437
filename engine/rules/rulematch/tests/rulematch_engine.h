// A proofreading engine over the built system dictionary and the six built-in rule dictionaries with the
// rule-dictionary rules in the roster, for the tests that run real sentences through the whole chain.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

namespace zmprf {

using ferro::platform::fromUtf8;

inline std::filesystem::path dataDir() {
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    return folder != nullptr ? folder : "share/ferrolint";
}

inline std::u16string dataFile(const char* name) { return fromUtf8((dataDir() / name).string()); }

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

    // One finding as the batch runs keep it: its text, its start in its sentence and its candidates.
    struct Found {
        std::u16string text;
        uint32_t start = 0;
        std::vector<std::u16string> candidates;
    };

    // The findings of the rule under test for many sentences at once, each sentence a paragraph of its own (a
    // sentence holds no line break): the findings of sentence i in found[i], in the engine's order.
    std::vector<std::vector<Found>> runLines(const std::vector<std::u16string>& sentences, const char16_t* rule,
                                             uint32_t value = 1) {
        for (const char16_t* name : kRuleOptions)
            engine_->setIntegerOption(name, name == std::u16string_view(rule) ? value : 0);
        std::u16string text;
        std::vector<uint32_t> starts;
        for (const std::u16string& sentence : sentences) {
            starts.push_back(static_cast<uint32_t>(text.size()));
            text += sentence;
            text += u'\n';
        }
        std::vector<std::vector<Found>> found(sentences.size());
        EXPECT_TRUE(engine_->execute(text, kBuntaiCommandName));
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            const ProofElementImpl* finding = result->at(i);
            if (finding == nullptr) continue;
            const auto line = std::upper_bound(starts.begin(), starts.end(), finding->range.start) - starts.begin() - 1;
            if (line < 0) continue;
            Found f{finding->text, finding->range.start - starts[static_cast<size_t>(line)], {}};
            for (const CandidateWordImpl& c : finding->candidates) f.candidates.push_back(c.getHyoki());
            found[static_cast<size_t>(line)].push_back(std::move(f));
        }
        return found;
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

}  // namespace zmprf
