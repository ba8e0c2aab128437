// The handbook abbreviation rule ("略語"): an abbreviation is first written after its full form, in brackets
// (国内総生産（ＧＤＰ）), and only then alone. The dictionary marks abbreviations with replacement records of
// message 164 (not to stand alone) or 165 (usable alone) whose notations are the first-use forms. The first use
// of each abbreviation in a run is reported unless the text introduces it so; later uses, in any sentence or
// paragraph, are not.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"

namespace zmprf {

class HBRyakugoFunc : public ProofFunctionImpl {
public:
    HBRyakugoFunc();
    explicit HBRyakugoFunc(const RosterEntry& entry);

    // Integer option "ハンドブック（略語）": 0 off, 2 leaves alone every word usable alone (message 165), any
    // other value reports both kinds. Loads the messages (the dictionary's, else the built-in ones) afresh and
    // forgets the abbreviations seen.
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    // When the abbreviation is followed by its full form in brackets, the finding covers both and the
    // iterator moves to the closing bracket.
    bool checkMorphemes(MorphemeIterator& morpheme, EventManager& events) override;

    struct Message {
        std::u16string reason;
        std::u16string detail;
    };
    const std::map<uint32_t, Message>& messages() const { return messages_; }
    const std::u16string& title() const { return title_; }

private:
    bool usableAloneFiltered_ = false;
    std::map<uint32_t, Message> messages_;
    std::u16string title_;
    // Full-width surfaces of the abbreviations reported or introduced in this run.
    std::set<std::u16string> seen_;
};

}  // namespace zmprf
