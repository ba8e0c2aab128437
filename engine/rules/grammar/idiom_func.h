// The idiom rule: set phrases written in a wrong form (汚名挽回, 的を得る) found by the longest wrong form of the
// system dictionary's idiom table that begins at a morpheme, reported with the table's correct forms.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class TblInfoKanyouAyamari;

class IdiomFunc : public ProofFunctionImpl {
public:
    IdiomFunc();
    explicit IdiomFunc(const RosterEntry& entry);

    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    // For tests: a table in place of the engine's.
    void setTable(const TblInfoKanyouAyamari* table) { table_ = table; }

private:
    const TblInfoKanyouAyamari* table_ = nullptr;
};

}  // namespace zmprf
