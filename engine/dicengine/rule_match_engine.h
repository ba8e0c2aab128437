// The rule-matching engine "校正ルールマッチング辞書エンジン": owns up to eleven rule dictionaries (the six
// built-in sets and the user's five general ones), matches their rules against the morphemes of one sentence
// at a time through the rule matcher, chooses which matches become findings and reports them, filled from the
// rule's proof information, on behalf of the calling rule function.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/numeral_reader.h"
#include "engine/core/rule_match.h"
#include "engine/dicengine/dictionary_engine_impl.h"
#include "engine/ruledic/rule_matcher.h"

namespace zmprf {

// The eleven rule-dictionary keys, in the engine's order; the last five are the general rule dictionaries.
extern const char16_t* const kRuleDictionaryKeys[11];
extern const char16_t* const kGeneralRuleDictionaryKeys[5];

// The RuleMatchException code of a rule dictionary's result code.
int32_t toRuleMatchErrorCode(int ruleDicCode);

class RuleMatchDicEngine : public RuleMatchEngine, public DictionaryEngineImpl {
public:
    RuleMatchDicEngine();
    ~RuleMatchDicEngine() override;
    RuleMatchDicEngine& operator=(const RuleMatchDicEngine&) = delete;

    bool execute(ProofFunctionImpl* function, Construction* sentence, EventManager& events,
                 const std::u16string& dictionaryName) override;

    DictionaryEngine* clone() const override;
    void initialize() override {}
    void terminate() override;
    // Records the paths (two keys with one path, case folded, raise code 3); opens nothing.
    void openDictionary(const PathTable& paths) override;
    void closeDictionary() override;
    // Path over 256 ANSI bytes: code 2; otherwise the file is opened once by a checking reader.
    void checkDictionary(const std::u16string& key, const std::u16string& path) override;

    // For tests: the matches of the latest sentence before they were chosen.
    const std::vector<RuleMatchResult>& lastMatches() const { return lastMatches_; }
    // The maker of the numeral reader that writes the numeral-conversion candidates; copies made by clone
    // keep it. Without one such candidates are not offered.
    void setNumeralReaderCreator(NumeralReaderCreator creator);

private:
    RuleMatchDicEngine(const RuleMatchDicEngine& other);
    // The open matchers of the named dictionaries that have a path, in the order named.
    std::vector<RuleMatcher*> openMatchers(const std::vector<std::u16string>& names);
    // The open matchers execute uses for a dictionary name (empty: the general rule dictionaries).
    const std::vector<RuleMatcher*>& matchersFor(const std::u16string& dictionaryName);

    std::map<std::u16string, std::u16string> configuredPaths_;
    std::map<std::u16string, std::unique_ptr<RuleMatcher>> matchers_;
    bool opened_ = false;
    std::vector<RuleMatchResult> lastMatches_;
    std::map<std::u16string, std::vector<RuleMatcher*>> chosen_;
    std::vector<RuleMatchMorpheme> morphemes_;  // the latest sentence's, storage reused
    // The converter of this engine copy (one command on one thread uses it), made when first needed.
    NumeralReaderCreator numerals_;
    std::unique_ptr<NumeralReader> numeralReader_;
};

}  // namespace zmprf
