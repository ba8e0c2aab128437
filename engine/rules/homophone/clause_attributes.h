// The attribute record of a clause's head word (bytes 12-19, the flag bytes the co-occurrence search reads)
// and the head itself, from the morphemes' classification fields.
#pragma once

#include <cstdint>

namespace zmprf {

class Phrase;

// 20 bytes; bytes 0-11 stay zero here. 13 and 14 say what kind of nominal the head is (13/0x80 a noun,
// 14/0x02 one taking する), 15 and 16 what kind of predicate (15/0x80 a five-step verb with its row in 17
// and 18, 15/0x40 a one-step verb, 15/0x02 an adjective), 19 the ending that follows the head.
struct ClauseAttributes {
    std::uint8_t bytes[20] = {};
};

// The index of the clause's head morpheme within the phrase; -1 when the phrase has none.
int clauseHead(const Phrase& phrase);
// The attributes of the phrase's head; false (and all zero) when it has no head or the head has no class.
bool clauseAttributes(const Phrase& phrase, ClauseAttributes& out);

}  // namespace zmprf
