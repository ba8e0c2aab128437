// The official-document notation rule ("公用文表記"): words whose dictionary entry holds the notation of
// official documents, and honorific prefixes written against it (御ゆっくり → ごゆっくり, ご確認 → 御確認 in
// the standard setting).
#pragma once

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/rules/notation/kanji_support.h"

namespace zmprf {

class KouyoubunFunc : public ProofFunctionImpl {
public:
    KouyoubunFunc();
    explicit KouyoubunFunc(const RosterEntry& entry);

    // Option "公用文表記": 0 off, 1 standard, 2 explanations and public relations, other values on without
    // the particulars of 1 and 2. Stays off without the kanji-standard table.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

private:
    const TblInfoKanjiKijyun* table_ = nullptr;
    uint32_t mode_ = 0;
};

}  // namespace zmprf
