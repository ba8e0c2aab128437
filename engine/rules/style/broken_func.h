// "くだけた表現": colloquial contractions and words inside one phrase (〜てる, 〜ちゃう, じゃ, やっぱり, すいません …),
// one finding per phrase with the phrase rewritten in the written form. The knowledge is in three pattern
// tables (data/rules/colloquial-patterns.tsv): the main rows, the exception rows some main rows consult, and
// the tail rows (a prolonged sound or a drawn-out particle) that count only after a main row in the phrase.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/text/iterator.h"

namespace zmprf {

class BrokenFunc : public ProofFunctionImpl {
public:
    // One element of a row: a text, a reading (either absent) and a part-of-speech condition (0 none,
    // kVerbFormCondition a conjugating word in the attributive form).
    struct Element {
        std::optional<std::u16string> text;
        std::optional<std::u16string> reading;
        uint32_t condition = 0;
        bool used() const { return text || reading || condition != 0; }
    };
    struct PatternRow {
        Element current;
        uint8_t context = 0;  // the context flag the row applies to
        bool anyContext = false;
        Element prev, next, prevPhrase, nextPhrase;
        bool checkExceptions = false;
        uint32_t category = 0;
        std::optional<std::u16string> insertText;
        std::optional<std::u16string> replaceText;
        bool off = false;  // a row of the table kept in its place but never matched
    };
    // The rows of one table a morpheme may match, by the context and the morpheme's part-of-speech code: a row
    // whose own element asks for a code matches only morphemes of that code, the other rows are tried at every
    // code. Lists hold row numbers in table order, so the first row that matches is the one a scan would find.
    class RowIndex {
    public:
        RowIndex() = default;
        explicit RowIndex(const std::vector<PatternRow>& rows);
        // The rows worth trying for a morpheme of code in context k (0 or 1), in table order.
        std::span<const uint32_t> candidates(uint8_t k, uint32_t code) const;

    private:
        // Per context: the list number of each code that has rows of its own (0: only the rows of any code),
        // and the lists.
        std::vector<uint32_t> slot_[2];
        std::vector<std::vector<uint32_t>> lists_[2];
    };
    // Each table ends with our own rows (after the transcribed ones).
    struct PatternTables {
        std::vector<PatternRow> main, exceptions, tail;
        std::size_t transcribedMain = 0;
        std::size_t transcribedExceptions = 0;
        std::size_t transcribedTail = 0;
        RowIndex mainIndex, exceptionIndex, tailIndex;
    };
    static constexpr uint32_t kVerbFormCondition = 0x80000001u;

    BrokenFunc();
    explicit BrokenFunc(const RosterEntry& entry);

    // Bit 0 of "くだけた表現" enables the rule; bit 15 asks for the exclusion test on every finding.
    void configure(ProofCommand& command, const OptionMap& options) override;
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override;

    // The tables, parsed once from the embedded text.
    static const PatternTables& tables();

    // The main (tail) row that applies at morpheme m of phrase p in context k, or null: through the index, and
    // by a plain scan of the table (the reference the index must agree with).
    static const PatternRow* matchMainRow(const MorphemeIterator& m, const PhraseIterator& p, uint8_t k);
    static const PatternRow* matchTailRow(const MorphemeIterator& m, const PhraseIterator& p, uint8_t k);
    static const PatternRow* scanMainRows(const MorphemeIterator& m, const PhraseIterator& p, uint8_t k);
    static const PatternRow* scanTailRows(const MorphemeIterator& m, const PhraseIterator& p, uint8_t k);

    // A row that matched at a morpheme of the phrase.
    struct Record {
        const PatternRow* row;
        MorphemeIterator at;
    };

private:
    std::vector<Record> detectColloquial(const PhraseIterator& phrase) const;
    static bool matchRow(const PatternRow& row, const MorphemeIterator& m, const PhraseIterator& p, uint8_t k);
    // matchRow without the context test, with *m already resolved to current.
    static bool matchRowAt(const PatternRow& row, const Morpheme& current, const MorphemeIterator& m,
                           const PhraseIterator& p);
    static bool matchElement(const Morpheme& m, const Element& element);
    static bool matchPosCondition(const Morpheme& m, uint32_t condition);

    uint32_t colloquialOptions_ = 0;
    uint32_t exclusionFlag_ = 0;
};

}  // namespace zmprf
