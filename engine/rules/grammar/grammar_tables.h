// The grammar rules' built-in tables, compiled in from data/rules: the onomatopoeia patterns of the
// unregistered-word rule and the noun-predicate pairs the missing-particle rule accepts.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace zmprf {

// The built-in onomatopoeia pattern sources, in list order.
const std::vector<std::u16string>& builtinOnomatopoeiaPatterns();

// A noun and the predicate word that may follow it without a particle (時間 あ: 時間あれば). The readings are
// kept but take no part in ordering or lookup.
struct ParticleOmissionPair {
    std::u16string word1;
    std::u16string reading1;
    uint32_t pos1 = 0;
    std::u16string word2;
    std::u16string reading2;
    uint32_t pos2 = 0;
};

// Order by word1, pos1, word2, pos2 (UTF-16 unit comparison); the readings are ignored.
bool particleOmissionPairLess(const ParticleOmissionPair& a, const ParticleOmissionPair& b);
struct ParticleOmissionPairOrder {
    bool operator()(const ParticleOmissionPair& a, const ParticleOmissionPair& b) const {
        return particleOmissionPairLess(a, b);
    }
};
using ParticleOmissionPairSet = std::set<ParticleOmissionPair, ParticleOmissionPairOrder>;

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

}  // namespace zmprf
