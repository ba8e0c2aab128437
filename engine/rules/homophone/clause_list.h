// The clause view of a sentence for the homophone check: a clause is one phrase of the analysed sentence.
// ClauseListImpl asks about clauses by index (texts, readings in half-width katakana as the co-occurrence
// dictionary keys them, a 20-byte attribute record of the clause's head word, yes/no properties);
// ConcreteClauseListImpl serves them from a sentence's phrases; ClauseCursor holds a list and an index.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rules/homophone/clause_attributes.h"

namespace zmprf {

class Construction;

// A reading in half-width katakana, encoded in CP932, as the co-occurrence dictionary keys it; empty when the
// mapping fails.
std::string halfWidthKatakanaCp932(std::u16string_view reading);

struct ClausePrefix {
    uint32_t readingLength = 0;
    uint32_t textLength = 0;
};

class ClauseListImpl {
public:
    virtual ~ClauseListImpl() = default;
    virtual int count() const = 0;
    // The attributes can be made and byte 13 is set.
    virtual bool hasModifierFlag(int index) const = 0;
    // Some morpheme of the clause is nominal.
    virtual bool hasNominalMorpheme(int index) const = 0;
    // Whether the clause's lead morpheme passes the lead test, and whether its morphemes pass the clause walk.
    virtual bool testLeadMorpheme(int index) const = 0;
    virtual bool walkMorphemes(int index) const = 0;
    // The reading and text lengths of the words before a counter-like head (a numeral before 円); false
    // and zero when the clause has none.
    virtual bool prefixLengths(int index, ClausePrefix& out) const = 0;
    virtual bool isSkippedClause(int index) const { return (void)index, false; }
    virtual bool hasExampleNumber(int index) const { return (void)index, false; }
    virtual bool isSymbolClause(int index) const { return (void)index, false; }
    // The clause is an adverb or an adverbial phrase (とても, すぐに, 徹底的に, 厳しく, 一年間): a reader
    // looks past it from a partner to its verb.
    virtual bool isAdverbialClause(int index) const { return (void)index, false; }
    // The clause is an adjective alone in the form that modifies a noun (新しい, 古い).
    virtual bool isAttributiveAdjective(int index) const { return (void)index, false; }
    // Half-width katakana reading in CP932; true when not empty. Modes: 0 the whole clause, 1 its head word
    // (the key), 2 what follows the head word, 3 the conjugating part.
    virtual bool reading(int index, std::string& out, int mode) const = 0;
    // The text of the same parts; true when not empty.
    virtual bool text(int index, std::u16string& out, int mode) const = 0;
    virtual bool attributes(int index, ClauseAttributes& out) const = 0;
    virtual std::u16string wideReading(int index) const = 0;
};

class ConcreteClauseListImpl : public ClauseListImpl {
public:
    void bind(const Construction* sentence) {
        sentence_ = sentence;
        readings_.clear();
    }
    const Construction* sentence() const { return sentence_; }

    int count() const override;
    bool hasModifierFlag(int index) const override;
    bool hasNominalMorpheme(int index) const override;
    bool testLeadMorpheme(int index) const override;
    bool walkMorphemes(int index) const override;
    bool prefixLengths(int index, ClausePrefix& out) const override;
    bool hasExampleNumber(int index) const override;
    bool isSymbolClause(int index) const override;
    bool isAdverbialClause(int index) const override;
    bool isAttributiveAdjective(int index) const override;
    bool reading(int index, std::string& out, int mode) const override;
    bool text(int index, std::u16string& out, int mode) const override;
    bool attributes(int index, ClauseAttributes& out) const override;
    std::u16string wideReading(int index) const override;

private:
    // A clause's reading in modes 0-3 as reading() made it, kept until the next bind: the checker asks for
    // the readings of each clause again as it looks at the clauses around it.
    struct Reading {
        bool known = false;
        bool found = false;
        std::string text;
    };
    static constexpr int kKeptModes = 4;
    bool makeReading(int index, std::string& out, int mode) const;

    const Construction* sentence_ = nullptr;
    mutable std::vector<Reading> readings_;
};

class ClauseCursor {
public:
    ClauseCursor() = default;
    // index when 0 <= index < count, else 0.
    ClauseCursor(const ClauseListImpl* list, int index);

    const ClauseListImpl* list() const { return list_; }
    int index() const { return index_; }
    // One clause on; false (and the cursor on the last clause) at the end.
    bool next();
    // One clause back; false (and the cursor on the first clause) at the start.
    bool prev();

    bool attributes(ClauseAttributes& out) const { return list_ != nullptr && list_->attributes(index_, out); }
    std::string readingOf(int mode) const;
    std::size_t readingLength(int mode) const { return readingOf(mode).size(); }
    // In mode 1 the prefix text is left out.
    std::u16string textOf(int mode) const;
    int compareReading(const std::string& s, int mode) const;
    int compareText(const std::u16string& s, int mode) const;
    bool isSymbolClause() const { return list_ != nullptr && list_->isSymbolClause(index_); }
    bool isSkippedClause() const { return list_ != nullptr && list_->isSkippedClause(index_); }
    bool isAdverbialClause() const { return list_ != nullptr && list_->isAdverbialClause(index_); }
    bool isAttributiveAdjective() const { return list_ != nullptr && list_->isAttributiveAdjective(index_); }
    // A clause the checker and the pair matcher look past between two clauses: a blank or an adverbial phrase.
    bool isPassedOver() const { return textOf(0) == u" " || isAdverbialClause(); }
    bool hasExampleNumber() const { return list_ != nullptr && list_->hasExampleNumber(index_); }
    bool hasNominalMorpheme() const { return list_ != nullptr && list_->hasNominalMorpheme(index_); }
    bool hasModifierFlag() const { return list_ != nullptr && list_->hasModifierFlag(index_); }
    bool prefixLengths(ClausePrefix& out) const { return list_ != nullptr && list_->prefixLengths(index_, out); }
    bool testLeadMorpheme() const { return list_ != nullptr && list_->testLeadMorpheme(index_); }
    bool walkMorphemes() const { return list_ != nullptr && list_->walkMorphemes(index_); }
    std::u16string wideReading() const { return list_ != nullptr ? list_->wideReading(index_) : std::u16string(); }

private:
    const ClauseListImpl* list_ = nullptr;
    int index_ = 0;
};

}  // namespace zmprf
