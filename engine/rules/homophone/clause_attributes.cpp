// The attribute record of a clause's head word: the flag bytes 12-19 that the co-occurrence search masks the
// examples' features with. The head and its class come from the morphemes' classification fields (base,
// taigen, particle, unknown, conjugation type, row and form) and part-of-speech codes, tested as bit masks.
#include "engine/rules/homophone/clause_attributes.h"

#include "engine/core/word_predicates.h"
#include "engine/text/morpheme.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

bool is(const Morpheme& m, std::uint16_t field, std::uint16_t mask) { return m.testClass(field, mask); }

// Returns the whole field, for exact comparisons that a mask test cannot express. Any field not
// listed gives the base class.
std::uint16_t classField(const Morpheme& m, int field) {
    switch (field) {
        case kClassTaigen:
            return m.taigenClass();
        case kClassConjugationType:
            return m.conjugationType();
        case kClassConjugationForm:
            return m.conjugationForm();
        default:
            return m.baseClass();
    }
}

// Byte 19 from the conjugation form of m.
bool conjugationStep(const Morpheme& m, std::uint8_t* b) {
    // The first bit found in kOrder wins, and 0x04 is tried before 0x08, so a form of 0x0C yields
    // just 0x04. Bit 0x02 is only an addition: 0x82 sets both bits, while 0x02 alone counts as no
    // form and returns false.
    const std::uint16_t f = classField(m, kClassConjugationForm);
    static constexpr std::uint8_t kOrder[] = {0x80, 0x40, 0x20, 0x10, 0x04, 0x08};
    bool found = false;
    for (std::uint8_t bit : kOrder) {
        if ((f & bit) != 0) {
            b[19] |= bit;
            found = true;
            break;
        }
    }
    if (!found) return false;
    if ((f & 0x02) != 0) b[19] |= 0x02;
    return true;
}

// The predicate ending: byte 19 from the head and the morpheme after it in the phrase.
bool predicateEnding(const Phrase& phrase, std::uint32_t head, std::uint8_t* b) {
    const Morpheme& h = phrase.morphemeAt(head);
    // A head with neither 0x4000 nor 0x2000 supplies its own form, provided it has base 0x1000 and
    // a type in 0x660. Other heads take the ending from the next morpheme.
    if (!is(h, kClassBase, 0x6000)) {
        if (!is(h, kClassBase, 0x1000) || !is(h, kClassConjugationType, 0x660)) return false;
        return conjugationStep(h, b);
    }
    const Morpheme* n = head + 1 < phrase.morphemeCount() ? &phrase.morphemeAt(head + 1) : nullptr;
    // Without a follower of base 0x1004 there are two ways left to get an ending: word 9545 after
    // a 0x2000 head, or the text たる after a 0x1800 head. A head that closes its phrase has none.
    if (n == nullptr || !is(*n, kClassBase, 0x1004)) {
        if (n != nullptr && is(h, kClassConjugationType, 0x2000) && is(*n, kClassBase, 0x100) && n->hasWordId(9545)) {
            b[19] |= 0x40;
            return true;
        }
        if (n != nullptr && is(h, kClassConjugationType, 0x1800) && n->text() == u"たる") {
            b[19] |= 0x10;
            return true;
        }
        return false;
    }
    // Only a 0x4000 head with empty text goes on to the special cases below; otherwise the
    // follower's conjugation form decides.
    if (!is(h, kClassConjugationType, 0x4000) || !h.text().empty()) return conjugationStep(*n, b);
    if (is(*n, kClassBase, 0x200) && is(*n, kClassParticle, 0x8000)) {
        b[19] |= 0x40;
        return true;
    }
    if (!is(*n, kClassBase, 0x100)) return false;
    const std::uint32_t p = n->posCode();
    if ((p >= 399 && p <= 406) || p == 598 || p == 599 || (p >= 389 && p <= 395)) {
        b[19] |= 0x40;
        return true;
    }
    // Either word id gives 0x40; a follower with neither gives 0x80.
    b[19] |= !n->hasWordId(9538) && !n->hasWordId(9545) ? 0x80 : 0x40;
    return true;
}

// Called for heads with base 0x400. The codes 131 to 134 are settled before the base and type
// tests, so they win whatever those fields hold.
bool nominal(const Morpheme& h, std::uint8_t* b) {
    const std::uint32_t p = h.posCode();
    const std::uint16_t t = classField(h, kClassTaigen);
    const std::uint16_t c = classField(h, kClassConjugationType);
    if (p >= 131 && p <= 134) {
        b[13] |= 0x04;
        return true;
    }
    if (!is(h, kClassBase, 0x4000)) {
        if (p == 115 || p == 116) {
            // 0xFE is the union of the bits predicateB sets one at a time in this byte for taigen
            // 0x1000 heads (0x02 up to 0x80), so such a suffix carries all of those kinds at once.
            b[12] |= 0xFE;
            return true;
        }
        if ((t & 0x8000) != 0) {
            b[13] |= 0x80;
            if ((t & 0x800) != 0) b[14] |= 0x80;
            return true;
        }
        // An exact comparison: 0x200 together with another bit, such as 0x220, does not qualify
        // here, although predicateB accepts it by mask.
        if (t == 0x200) {
            b[14] |= 0x40;
            return true;
        }
        if (t == 0) {
            b[13] |= 0x80;
            return true;
        }
        return false;
    }
    if (is(h, kClassTaigen, 0x8000)) {
        if (is(h, kClassConjugationType, 0x440)) {
            b[13] |= 0xC0;
            return true;
        }
        if (is(h, kClassConjugationType, 0x1000)) {
            b[13] |= 0x80;
            b[14] |= 0x02;
            return true;
        }
        return false;
    }
    if (c == 0x8000) {
        // The index in the table is the shift: 696 sets 0x80, 702 (index 3) sets 0x10 and 710 sets
        // 0x01. Byte 17 is then full, so 712 goes to the top of byte 18. Codes between these, such
        // as 697, give false.
        static constexpr std::uint32_t kRows[] = {696, 698, 700, 702, 704, 706, 708, 710};
        for (int i = 0; i < 8; ++i) {
            if (p == kRows[i]) {
                b[17] |= static_cast<std::uint8_t>(0x80 >> i);
                return true;
            }
        }
        if (p == 712) {
            b[18] |= 0x80;
            return true;
        }
        return false;
    }
    if (c == 0x4000) {
        b[15] |= 0x40;
        return true;
    }
    if (c == 0x2000 && p == 191) {
        b[15] |= 0x02;
        return true;
    }
    if (c == 0x2000 && p == 196) {
        b[15] |= 0x01;
        return true;
    }
    if (c == 0x1000) {
        b[14] |= 0x02;
        return true;
    }
    return false;
}

bool predicateA(const Phrase& phrase, std::uint32_t head, std::uint8_t* b) {
    const Morpheme& h = phrase.morphemeAt(head);
    const std::uint32_t p = h.posCode();
    // predicateEnding writes byte 19 as a side effect before the class is known. A head without an
    // ending continues only if its type has a bit of 0x1C40.
    if (!predicateEnding(phrase, head, b) && !is(h, kClassConjugationType, 0x1C40)) return false;
    if (is(h, kClassConjugationType, 0x8000)) {
        b[15] |= 0x80;
        struct RowBit {
            std::uint16_t mask;
            int byte;
            std::uint8_t bit;
        };
        // The first matching row wins. Rows 0x4000 to 0x100 fall one bit lower each time in byte
        // 17, but the byte 18 entries do not follow mask order: 0x10 maps to 0x40, above the bits
        // for 0x40 and 0x20. Row 0x8000 is left out because its bit depends on the part-of-speech
        // code.
        static constexpr RowBit kRows[] = {{0x4000, 17, 0x40}, {0x2000, 17, 0x20}, {0x1000, 17, 0x10},
                                           {0x800, 17, 0x08},  {0x400, 17, 0x04},  {0x200, 17, 0x02},
                                           {0x100, 17, 0x01},  {0x80, 18, 0x80},   {0x40, 18, 0x10},
                                           {0x20, 18, 0x08},   {0x10, 18, 0x40}};
        for (const RowBit& row : kRows) {
            if (is(h, kClassConjugationRow, row.mask)) {
                b[row.byte] |= row.bit;
                return true;
            }
        }
        if (is(h, kClassConjugationRow, 0x8000)) {
            if (p == 695 || p == 696 || p == 722 || p == 723 || p == 733 || p == 742 || p == 751 || p == 752) {
                b[17] |= 0x80;
                return true;
            }
            if (p == 719) {
                b[18] |= 0x20;
                return true;
            }
        }
        // Byte 15 already holds 0x80 at this point, and byte 19 may be set too, so a false result
        // does not mean an empty record.
        return false;
    }
    // The types are tried in a fixed order and the first match decides, so a head with several
    // type bits gets the class of the earliest test.
    if (is(h, kClassConjugationType, 0x4000)) {
        b[15] |= 0x40;
        return true;
    }
    if (is(h, kClassConjugationType, 0x2000)) {
        if (p >= 190 && p <= 194) {
            b[15] |= 0x02;
            return true;
        }
        if (p == 195 || p == 196) {
            b[15] |= 0x01;
            return true;
        }
        return false;
    }
    if (is(h, kClassConjugationType, 0x1800)) {
        if (p == 204) {
            b[14] |= 0x02;
            return true;
        }
        if (p == 205) {
            b[14] |= 0x01;
            return true;
        }
        return false;
    }
    if (is(h, kClassConjugationType, 0x440)) {
        b[15] |= 0x20;
        return true;
    }
    if (is(h, kClassConjugationType, 0x120)) {
        b[15] |= 0x10;
        return true;
    }
    if (is(h, kClassConjugationType, 0x280)) {
        b[15] |= 0x04;
        return true;
    }
    return false;
}

bool predicateB(const Phrase& phrase, std::uint32_t head, std::uint8_t* b) {
    const Morpheme& h = phrase.morphemeAt(head);
    const std::uint32_t p = h.posCode();
    if (is(h, kClassTaigen, 0xE000) || p == 61) {
        if (!is(h, kClassBase, 0x4000)) {
            // The record is still all zero on entry, so plain assignment and OR come to the same
            // thing here.
            b[13] = 0x80;
            return true;
        }
        // Without base 0x1000 or 0x2000 the head gets a byte 13 class and no ending. With one of
        // them, base 0x5000 and type 0x1000 set 0x02 in byte 14, while base 0x6000 with neither
        // 0x1004 nor 0x100 falls through to 0x20 in byte 15.
        const bool nominalHead = is(h, kClassBase, 0x1000) || is(h, kClassBase, 0x2000);
        const bool nominalClass = is(h, kClassBase, 0x1004) || is(h, kClassBase, 0x100);
        if (is(h, kClassConjugationType, 0x1C40)) {
            if (!nominalHead) {
                b[13] = is(h, kClassConjugationType, 0x440) ? 0x40 : 0x80;
                return true;
            }
            if (nominalClass && is(h, kClassConjugationType, 0x1000))
                b[14] |= 0x02;
            else if (nominalClass && is(h, kClassConjugationType, 0x800))
                b[14] |= 0x01;
            else
                b[15] = 0x20;
        } else if (nominalHead && is(h, kClassConjugationType, 0x120)) {
            b[15] = 0x10;
        } else {
            b[13] = 0x80;
            return true;
        }
        // The result is ignored on purpose: the class bits stand even when no ending is found.
        predicateEnding(phrase, head, b);
        return true;
    }
    if (is(h, kClassTaigen, 0x1000)) {
        b[13] |= 0x80;
        static constexpr std::uint8_t kNames[] = {0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
        // Codes 18 to 23 index the table, so 20 gives 0x10; any other code gets the general bit
        // 0x02. The range test also keeps the unsigned subtraction from wrapping.
        b[12] |= p >= 18 && p <= 23 ? kNames[p - 18] : 0x02;
        return true;
    }
    // From here on the first taigen group that matches decides alone: a head with both 0x400 and
    // 0x800 sets only byte 13.
    if (is(h, kClassTaigen, 0x400)) {
        b[13] |= 0x20;
        return true;
    }
    if (is(h, kClassTaigen, 0x800)) {
        b[14] |= 0x80;
        return true;
    }
    if (is(h, kClassTaigen, 0x220)) {
        b[14] |= 0x40;
        return true;
    }
    if (is(h, kClassTaigen, 0x180)) {
        b[14] |= 0x20;
        return true;
    }
    if (is(h, kClassTaigen, 0x40)) {
        b[14] |= 0x10;
        return true;
    }
    return false;
}

}  // namespace

// Returns the index of the last morpheme in the unbroken run of 0xCC88 classes that opens the
// phrase, or -1 if there is none. For bases 0x8000, 0x400, 0x200 the result is 1, since 0x200 is
// outside the mask. A first morpheme with base 0x1004 and type 0x440 is the head itself, whatever
// follows.
int clauseHead(const Phrase& phrase) {
    if (phrase.morphemeCount() == 0) return -1;
    const Morpheme& first = phrase.firstMorpheme();
    if (is(first, kClassBase, 0x1004) && is(first, kClassConjugationType, 0x440)) return 0;
    if (!is(first, kClassBase, 0xCC88)) return -1;
    std::uint32_t i = 0;
    while (i + 1 < phrase.morphemeCount() && is(phrase.morphemeAt(i + 1), kClassBase, 0xCC88)) ++i;
    return static_cast<int>(i);
}

bool clauseAttributes(const Phrase& phrase, ClauseAttributes& out) {
    // Cleared before the head is sought, so a phrase without a head returns false with an all-zero
    // record.
    out = ClauseAttributes{};
    const int head = clauseHead(phrase);
    if (head < 0) return false;
    const Morpheme& h = phrase.morphemeAt(static_cast<std::uint32_t>(head));
    std::uint8_t* b = out.bytes;
    // Base 0x400 is tested first and takes precedence over the taigen class. Of the remaining
    // heads, those with neither base 0x8000 nor any taigen bit go to predicateA, the others to
    // predicateB.
    if (is(h, kClassBase, 0x400)) return nominal(h, b);
    if (!is(h, kClassBase, 0x8000) && classField(h, kClassTaigen) == 0)
        return predicateA(phrase, static_cast<std::uint32_t>(head), b);
    return predicateB(phrase, static_cast<std::uint32_t>(head), b);
}

}  // namespace zmprf
