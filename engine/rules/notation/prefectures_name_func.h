// The prefecture-name rule "都道府県名": an address written without its prefecture (新宿区西新宿) is reported
// with the address as the postal-code address library registers it (東京都新宿区) as candidate; where the
// option's bits ask for it, an address written with a prefecture that the user's style leaves out is
// reported too. The address search engine finds and scores the address; the rule decides where an address
// may start, how far the looked-up text reaches and when a place name is no address (横浜市役所, 東京消防庁).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/name_search.h"
#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/rules/notation/context_word.h"

namespace zmprf {

// The context words after a municipality's suffix character (市, 区, 町, 村) that make it part of another
// word, followed by those of every suffix ("共通").
std::vector<ContextWord> municipalContextWords(const std::u16string& suffix);

class PrefecturesNameFunc : public ProofFunctionImpl {
public:
    explicit PrefecturesNameFunc(const RosterEntry& entry);
    PrefecturesNameFunc(uint16_t functionId, const std::u16string& name, uint32_t needsMorphAnalysis,
                        CheckRuleID level);

    // Enabled by the integer option "都道府県名" when the address library is available; the option
    // "省略する都道府県" (1 to 47, 0 for none; any other value counts as 0) names the prefecture left out.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    // For tests: a search that stands in for the engine (not owned; null for none).
    void setSearch(AddressSearch* search) { search_ = search; }

    // Whether the place name found (n units from s) is part of another word: 横浜市役所, 横浜市民, 東京消防庁.
    static bool isNonAddressUse(const MorphemeIterator& s, uint32_t n);

private:
    bool reportPrefecture(const MorphemeIterator& s, const AddressSearchResult& result, EventManager& events);

    AddressSearch* search_ = nullptr;
    uint32_t option_ = 0;
};

// The prefecture number that reaches the engine: the option's value when it is 1 to 47, else 0.
int32_t omittedPrefectureNumber(uint32_t optionValue);

}  // namespace zmprf
