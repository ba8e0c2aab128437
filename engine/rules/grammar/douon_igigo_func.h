// The homonym usage-example rule: a word that the system dictionary gives a usage-example number (a word with
// homonyms or same-reading kanji: 計る, 測る, 量る, 図る) is reported with every alternative of its group,
// each written in the sentence's own form and commented with its usage example.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class TblInfoDouonYourei;

class DouonIgigoFunc : public ProofFunctionImpl {
public:
    using Example = std::pair<std::u16string, std::u16string>;  // head, usage example

    DouonIgigoFunc();
    explicit DouonIgigoFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    // For tests: a table in place of the engine's.
    void setTable(const TblInfoDouonYourei* table) { table_ = table; }

    // Finds the written word in the examples: heads are cut to their stems (marks removed), the matched example
    // moves to the front, and what the key holds before and after the stem joins prefix and suffix. listing gets
    // the heads joined by "、". A key in kana is replaced whole by every stem. False when no stem, nor the first
    // character of one, occurs in the key.
    static bool locateExample(std::vector<Example>& examples, const std::u16string& key, std::u16string& prefix,
                              std::u16string& suffix, std::u16string& listing);

private:
    static bool locateByFirstChar(std::vector<Example>& examples, const std::u16string& key, std::u16string& prefix,
                                  std::u16string& suffix);
    bool reportExamples(MorphemeIterator& it, uint32_t number, bool prefixed, EventManager& events);

    const TblInfoDouonYourei* table_ = nullptr;
};

}  // namespace zmprf
