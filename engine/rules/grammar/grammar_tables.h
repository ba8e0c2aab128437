// The grammar rules' built-in tables, compiled in from data/rules: the onomatopoeia patterns of the
// unregistered-word rule and the noun-predicate pairs the missing-particle rule accepts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zmprf {

// The built-in onomatopoeia pattern sources, in list order.
const std::vector<std::u16string>& builtinOnomatopoeiaPatterns();

// A noun and the predicate word that may follow it without a particle (時間 あ: 時間あれば). The readings are
// kept but take no part in ordering or lookup. The words are views: of the built-in table's text (constant
// data of the library) for the built-in pairs; a pair made elsewhere views text that outlives it.
struct ParticleOmissionPair {
    std::u16string_view word1;
    std::u16string_view reading1;
    uint32_t pos1 = 0;
    std::u16string_view word2;
    std::u16string_view reading2;
    uint32_t pos2 = 0;
};

// Order by word1, pos1, word2, pos2 (UTF-16 unit comparison); the readings are ignored.
bool particleOmissionPairLess(const ParticleOmissionPair& a, const ParticleOmissionPair& b);
// The ordering fields of a pair, as views (a lookup key that copies no string).
struct ParticleOmissionKey {
    std::u16string_view word1;
    uint32_t pos1 = 0;
    std::u16string_view word2;
    uint32_t pos2 = 0;
};
inline ParticleOmissionKey particleOmissionKeyOf(const ParticleOmissionPair& p) {
    return {p.word1, p.pos1, p.word2, p.pos2};
}
inline bool particleOmissionKeyLess(const ParticleOmissionKey& a, const ParticleOmissionKey& b) {
    if (const int c = a.word1.compare(b.word1); c != 0) return c < 0;
    if (a.pos1 != b.pos1) return a.pos1 < b.pos1;
    if (const int c = a.word2.compare(b.word2); c != 0) return c < 0;
    return a.pos2 < b.pos2;
}
struct ParticleOmissionPairOrder {
    using is_transparent = void;
    bool operator()(const ParticleOmissionPair& a, const ParticleOmissionPair& b) const {
        return particleOmissionPairLess(a, b);
    }
    bool operator()(const ParticleOmissionPair& a, const ParticleOmissionKey& b) const {
        return particleOmissionKeyLess(particleOmissionKeyOf(a), b);
    }
    bool operator()(const ParticleOmissionKey& a, const ParticleOmissionPair& b) const {
        return particleOmissionKeyLess(a, particleOmissionKeyOf(b));
    }
};
// The pairs in that order, one of each (a sorted array: built at once from the table, looked up by halving).
class ParticleOmissionPairSet {
public:
    using const_iterator = std::vector<ParticleOmissionPair>::const_iterator;
    ParticleOmissionPairSet() = default;
    // The rows in order; of rows equal under the order the first is kept.
    explicit ParticleOmissionPairSet(std::vector<ParticleOmissionPair> rows);
    // Adds a pair unless an equal one is there (the first is kept); whether it was added.
    bool insert(const ParticleOmissionPair& pair);
    const_iterator find(const ParticleOmissionKey& key) const;
    const_iterator lower_bound(const ParticleOmissionKey& key) const;
    const_iterator begin() const { return pairs_.begin(); }
    const_iterator end() const { return pairs_.end(); }
    std::size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }

private:
    std::vector<ParticleOmissionPair> pairs_;
};

// The rows of the built-in pair table, in table order.
const std::vector<ParticleOmissionPair>& particleOmissionTable();
// The set of the table's rows; of rows equal under the order the first is kept.
ParticleOmissionPairSet buildParticleOmissionPairs();
// The set built once, on first use, and shared (the table is parsed only when the rule first needs it).
const ParticleOmissionPairSet& particleOmissionPairs();
bool containsParticleOmissionPair(const ParticleOmissionPairSet& set, const std::u16string& word1,
                                  const std::u16string& reading1, uint32_t pos1, const std::u16string& word2,
                                  const std::u16string& reading2, uint32_t pos2);

// Whether the set holds the words with the predicate code, whatever the noun's code (analysers differ in
// how they code a noun: お腹 as a general noun or as a noun of its own group).
bool containsParticleOmissionWords(const ParticleOmissionPairSet& set, const std::u16string& word1,
                                   const std::u16string& word2, uint32_t pos2);

// Whether a suffix that ends a noun phrase makes it an adverb (予定通り, 数カ月間, 作業中): the word of
// data/rules/adverbial-suffixes.tsv with its reading, or a kanji spelling of a word listed in kana with the
// same reading (通り read ドオリ as どおり).
bool isAdverbialSuffix(std::u16string_view word, std::u16string_view reading);

}  // namespace zmprf
