/*
 * Turns a run of morphemes into a finished phrase with part boundaries, a joined surface, a
 * numeric type code and a head word. Morphemes are appended first; finalize then completes the
 * list, records where each part begins and derives the code from the morpheme in front of the
 * ending. Three tables are tried in a fixed order for that code, and the first to accept the
 * morpheme decides, even if its code is 0. The part and head texts are joined on request from the
 * stored indices, so they are meaningful only after finalize. Indices outside the phrase resolve
 * to a shared null morpheme, which lets the code look one step past either end.
 */
#include "engine/text/phrase.h"

#include <algorithm>
#include <iterator>

namespace zmprf {

namespace {

// As the largest 32-bit value it doubles as an open end: joinPart clips it to the morpheme count.
constexpr std::uint32_t kNone = PhraseImpl::kNone;

bool has(const Morpheme& m, std::uint16_t field, std::uint16_t mask) { return m.testClass(field, mask); }
bool baseHas(const Morpheme& m, std::uint16_t mask) { return has(m, kClassBase, mask); }
bool typeHas(const Morpheme& m, std::uint16_t mask) { return has(m, kClassConjugationType, mask); }

// The smaller of two indices ignoring a none; none when both are none.
std::uint32_t minSet(std::uint32_t a, std::uint32_t b) {
    if (a == kNone) return b;
    if (b == kNone) return a;
    return std::min(a, b);
}

bool inRange(std::uint32_t value, std::uint32_t low, std::uint32_t high) { return value >= low && value <= high; }

// n is a copula-type ending or auxiliary.
bool testJ(const Morpheme& n) { return (baseHas(n, 0x1004) || baseHas(n, 0x0100)) && typeHas(n, 0x1000); }

// m is a noun of the 0x0800 classification.
bool testN(const Morpheme& m) {
    const std::uint16_t t = m.taigenClass();
    // A class with any of the 0xE000 bits passes only with a position code of 65 to 68; without
    // those bits the code does not matter.
    return (t & 0x0800) != 0 && ((t & 0xE000) == 0 || inRange(m.posCode(), 65, 68));
}

// m is an honorific suffix after a name.
bool testH(const Morpheme& m) {
    // Both the position code and the exact surface must match; a longer word that merely ends in a
    // suffix does not pass.
    if (m.posCode() != 115) return false;
    static const char16_t* const kSuffixes[] = {u"くん",   u"クン",   u"君",     u"さま", u"サマ",
                                                u"様",     u"さん",   u"サン",   u"氏",   u"ちゃま",
                                                u"チャマ", u"ちゃん", u"チャン", u"どの", u"殿"};
    for (const char16_t* suffix : kSuffixes) {
        if (m.text() == suffix) return true;
    }
    return false;
}

// Tables of the phrase type code. Each answers whether it accepts m, and the code through `code`.
bool tableA(const Morpheme& m, const Morpheme& n, std::uint32_t& code) {
    if (!baseHas(m, 0x0400)) return false;
    code = 0;
    const std::uint16_t t = m.taigenClass();
    const std::uint32_t pc = m.posCode();
    if (baseHas(m, 0x4000)) {
        if ((t & 0x8000) != 0) {
            if (typeHas(m, 0x0440)) {
                code = (baseHas(n, 0x1004) && typeHas(n, 0x0440)) ? 32 : 1;
            } else if (typeHas(m, 0x1000)) {
                code = testJ(n) ? 36 : 1;
            }
            return true;
        }
        // The switch compares the whole conjugation type, so a value with several bits set matches
        // no case and the code stays 0.
        switch (m.conjugationType()) {
            case 0x8000:
                // Even position codes 696 to 712 map to 16 to 24: 704 gives 16 + 8 / 2 = 20. Odd
                // ones in that span keep 0.
                if (pc >= 696 && pc <= 712 && pc % 2 == 0) code = 16 + (pc - 696) / 2;
                break;
            case 0x4000:
                code = pc == 148 ? 29 : pc == 150 ? 30 : 0;
                break;
            case 0x2000:
                code = pc == 191 ? 34 : pc == 196 ? 35 : 0;
                break;
            case 0x1000:
                code = testJ(n) ? 36 : 1;
                break;
            default:
                break;
        }
        return true;
    }
    if ((t & 0x8000) != 0) {
        // testN comes first, so a noun it accepts gets 12 even when the 0x8000 bit is set; testH
        // is asked only for this class.
        code = testN(m) ? 12 : testH(m) ? 6 : 1;
    } else if (t == 0x0200) {
        code = 13;
    } else if (t == 0x0400) {
        code = 11;
    } else if ((t & 0x0800) != 0) {
        code = 12;
    } else if (t == 0) {
        code = 1;
    }
    return true;
}

// Covers base class 0x8000 and any morpheme with a noun class, then base classes 0x0008 and
// 0x0080. It refuses only when none of these apply, and just those morphemes reach tableC.
bool tableB(const Morpheme& m, const Morpheme& n, std::uint32_t& code) {
    const std::uint16_t t = m.taigenClass();
    const std::uint32_t pc = m.posCode();
    code = 0;
    if (baseHas(m, 0x8000) || t != 0) {
        // Within this branch the first class bit found decides, from 0x1000 downwards. Position
        // code 61 is kept out and goes through the tests further down.
        if ((t & 0xE000) == 0 && pc != 61) {
            if ((t & 0x1000) != 0) {
                // The code runs against the position code: 17 gives 10, 20 gives 7 and 23 gives 4.
                // Outside that span the code stays 0, and the lower class bits are not tried.
                if (inRange(pc, 17, 23)) code = 10 - (pc - 17);
            } else if ((t & 0x0400) != 0) {
                code = 11;
            } else if ((t & 0x0800) != 0) {
                code = 12;
            } else if ((t & 0x0220) != 0) {
                code = 13;
            } else if ((t & 0x0180) != 0) {
                code = 14;
            } else if ((t & 0x0040) != 0) {
                code = 15;
            }
        } else if (baseHas(m, 0x4000) && (baseHas(n, 0x1000) || baseHas(n, 0x6000))) {
            // The following morpheme n matters twice here: its base class opens this branch, and
            // testJ(n) then chooses 36 over 32.
            if (typeHas(m, 0x1440)) {
                code = testJ(n) ? 36 : 32;
            } else if (typeHas(m, 0x0120)) {
                code = 33;
            }
        } else if (testN(m)) {
            // Must stand before the 0x8400 test, which would otherwise give 1 to a noun that has
            // both 0x8000 and 0x0800 set.
            code = 12;
        } else if ((t & 0x8400) != 0) {
            code = 1;
        } else if ((t & 0x4000) != 0) {
            code = 3;
        } else if ((t & 0x2000) != 0) {
            code = 2;
        }
        return true;
    }
    if (baseHas(m, 0x0008)) {
        // Several position codes share a result, such as 681 and 686, both 47. A code not listed
        // is still accepted, with 0.
        switch (pc) {
            case 680:
                code = 46;
                break;
            case 681:
            case 686:
                code = 47;
                break;
            case 682:
            case 687:
                code = 48;
                break;
            case 683:
            case 688:
                code = 49;
                break;
            case 684:
                code = 50;
                break;
            case 685:
            case 689:
                code = 51;
                break;
            case 690:
                code = 52;
                break;
            default:
                break;
        }
        return true;
    }
    if (baseHas(m, 0x0080)) {
        // Position codes with no case here, such as 672 or 674, give 0 and still end the search.
        switch (pc) {
            case 668:
            case 669:
                code = 39;
                break;
            case 670:
                code = 40;
                break;
            case 671:
                code = 41;
                break;
            case 673:
                code = 42;
                break;
            case 676:
                code = 43;
                break;
            case 677:
                code = 44;
                break;
            case 678:
            case 679:
                code = 45;
                break;
            default:
                break;
        }
        return true;
    }
    return false;
}

// Works from the conjugation type, and for type 0x8000 from the row as well. It is the last table,
// so a refusal here makes computeTypeCode answer 0.
bool tableC(const Morpheme& m, const Morpheme& n, std::uint32_t& code) {
    const std::uint16_t c = m.conjugationType();
    const std::uint16_t r = m.conjugationRow();
    const std::uint32_t pc = m.posCode();
    code = 0;
    switch (c) {
        case 0x8000:
            switch (r) {
                case 0x8000:
                    // One position code, 719, is set apart from the rest of its row and gets 25,
                    // the number the other rows skip.
                    code = pc == 719 ? 25 : 16;
                    break;
                case 0x4000:
                    code = 17;
                    break;
                case 0x2000:
                    code = 18;
                    break;
                case 0x1000:
                    code = 19;
                    break;
                case 0x0800:
                    code = 20;
                    break;
                case 0x0400:
                    code = 21;
                    break;
                case 0x0200:
                    code = 22;
                    break;
                case 0x0100:
                    code = 23;
                    break;
                case 0x0080:
                    code = 24;
                    break;
                case 0x0040:
                    code = 26;
                    break;
                case 0x0020:
                    code = 27;
                    break;
                case 0x0010:
                    code = 28;
                    break;
                default:
                    break;
            }
            return true;
        case 0x4000:
            code = (pc == 147 || pc == 148) ? 29 : inRange(pc, 149, 152) ? 30 : 0;
            return true;
        case 0x2000:
            code = inRange(pc, 190, 194) ? 34 : (pc == 195 || pc == 196) ? 35 : 0;
            return true;
        case 0x1000:
            // Wider than the same case in tableA: a following morpheme of base class 0x2000 is
            // enough for 36 here, even if testJ refuses it.
            code = (testJ(n) || baseHas(n, 0x2000)) ? 36 : 1;
            return true;
        case 0x0800:
            code = ((baseHas(n, 0x1004) || baseHas(n, 0x0100)) && typeHas(n, 0x0800)) ? 37 : 1;
            return true;
        default:
            // Reached when the type is not exactly one of the cases above, so the remaining bits
            // are tested by mask. 32 wins over 33, and 33 over 31, if several groups are present.
            if ((c & 0x0440) != 0) {
                code = 32;
            } else if ((c & 0x0120) != 0) {
                code = 33;
            } else if ((c & 0x0280) != 0) {
                code = 31;
            } else {
                return false;
            }
            return true;
    }
}

}  // namespace

// setPartIndices takes kNone to mean "not found yet", so the array has to be filled before it
// runs.
PhraseImpl::PhraseImpl() { std::fill(std::begin(parts_), std::end(parts_), kNone); }

void PhraseImpl::appendMorpheme(const MorphemeImplPtr& morpheme) { morphemes_.push_back(morpheme); }

const Morpheme& PhraseImpl::morphemeAt(std::uint32_t i) const {
    if (i >= morphemes_.size()) {
        return NullMorpheme::instance();
    }
    return *morphemes_[i];
}

// The order matters. Inserting an ending shifts the morphemes behind it, so the indices are set
// afterwards, and the type code reads those indices. The inserted endings have no text and leave
// the surface unchanged.
void PhraseImpl::finalize() {
    insertEmptyEndings();
    setPartIndices();
    surface_ = partText(0);
    typeCode_ = computeTypeCode();
}

// Gives each stem of type 0x4000 an ending of the same type, so that later steps find a boundary
// after it. A stem already followed by such an ending is left alone.
void PhraseImpl::insertEmptyEndings() {
    for (std::size_t i = 0; i < morphemes_.size(); ++i) {
        const MorphemeImpl& m = *morphemes_[i];
        if (!baseHas(m, 0x6000) || !typeHas(m, 0x4000)) {
            continue;
        }
        const bool last = i + 1 == morphemes_.size();
        std::uint16_t form = 0xC0;
        // The form value 4 needs both conditions: this word id and the last place in the phrase.
        // Elsewhere the same word gets 0xC0.
        if (last && m.hasWordId(4867)) {
            form = 4;
        }
        if (!last) {
            const MorphemeImpl& next = *morphemes_[i + 1];
            if (baseHas(next, 0x1000) && typeHas(next, 0x4000)) {
                continue;
            }
        }
        MorphemeAttributePtr attribute = make_counted<MorphemeAttribute>();
        attribute->base = 0x1000;
        attribute->conjugationType = 0x4000;
        attribute->conjugationForm = form;
        MorphemeImplPtr empty = make_counted<MorphemeImpl>();
        // The empty morpheme sits at the stem's end with no text: after a stem with start 4 and
        // length 2 it starts at 6.
        empty->set(m.start() + m.length(), std::u16string());
        empty->appendPart(attribute);
        morphemes_.insert(morphemes_.begin() + static_cast<std::ptrdiff_t>(i) + 1, empty);
        ++i;  // continue after the inserted morpheme
    }
}

// One pass in which each morpheme enters only the first branch that fits, so one with both 0x0400
// and 0x4000 counts for P2, not P0. P3 is set only while P4 is unset, so when both exist P3 comes
// before P4.
void PhraseImpl::setPartIndices() {
    std::uint32_t& p0 = parts_[0];
    std::uint32_t& p1 = parts_[1];
    std::uint32_t& p2 = parts_[2];
    std::uint32_t& p3 = parts_[3];
    std::uint32_t& p4 = parts_[4];
    std::uint32_t& p5 = parts_[5];
    for (std::uint32_t u = 0; u < morphemes_.size(); ++u) {
        const Morpheme& m = *morphemes_[u];
        if (baseHas(m, 0x0800)) {
            if (p1 == kNone) p1 = u;
        } else if (baseHas(m, 0x0400)) {
            if (p2 == kNone) p2 = u;
            // A further 0x0400 morpheme reopens the search for the ending, while P2 keeps the
            // first one. If four morphemes take the 0xC088, 0x1000, 0x0400 and 0x1000 branches in
            // turn, the result is P0 = 0, P2 = 2 and P3 = 3, not 1.
            p3 = kNone;
            p4 = kNone;
        } else if (baseHas(m, 0xC088)) {
            if (p0 == kNone) p0 = u;
        } else if (baseHas(m, 0x1000)) {
            if (p3 == kNone && p4 == kNone) p3 = u;
        } else if (baseHas(m, 0x2304)) {
            if (p4 == kNone) p4 = u;
        } else if (baseHas(m, 0x0060)) {
            if (p5 == kNone) p5 = u;
        }
    }
}

// Picks the morpheme m just before the ending, or the last one if there is no ending, and passes
// it to the tables with its successor n. A set P5 overrides all of this.
std::uint32_t PhraseImpl::computeTypeCode() const {
    const std::uint32_t p3 = parts_[3];
    const std::uint32_t p4 = parts_[4];
    if (parts_[5] != kNone) {
        return 39;
    }
    std::uint32_t k = 0;
    if (p3 != kNone) {
        k = p3 == 0 ? 0 : p3 - 1;
    } else if (p4 == kNone) {
        k = morphemeCount() - 1;  // wraps for an empty phrase: the null morpheme
    } else if (p4 == 0) {
        return 0;
    } else {
        k = p4 - 1;
        // A morpheme with position code 673 in front of P4 is stepped over if another precedes it:
        // with P4 = 3 and that code at 2, m is morpheme 1 and n is morpheme 2.
        if (morphemeAt(k).posCode() == 673 && k != 0) {
            k = p4 - 2;
        }
    }
    const Morpheme& m = morphemeAt(k);
    const Morpheme& n = morphemeAt(k + 1);
    std::uint32_t code = 0;
    // tableA has to come first: tableB would also accept a 0x0400 morpheme that has a noun class,
    // and would number it differently.
    if (tableA(m, n, code) || tableB(m, n, code) || tableC(m, n, code)) {
        return code;
    }
    return 0;
}

// Gives the part as a half-open range, where a last of kNone means up to the end. False means the
// part does not exist, and the outputs are then left untouched.
bool PhraseImpl::partRange(std::uint32_t kind, std::uint32_t& first, std::uint32_t& last) const {
    const std::uint32_t p0 = parts_[0], p1 = parts_[1], p2 = parts_[2], p3 = parts_[3], p4 = parts_[4];
    switch (kind) {
        case 0:
            first = 0;
            last = kNone;
            return true;
        case 1:
            if (p0 == kNone && p1 == kNone) return false;
            first = 0;
            last = minSet(p3, p4);
            return true;
        case 2:
            if (p1 == kNone) return false;
            first = p1;
            // An unset P0 is kNone, so the part then runs to the end of the phrase; a P0 before P1
            // gives an empty range.
            last = p0;
            return true;
        case 3:
            if (p2 == kNone) return false;
            first = p2;
            last = minSet(p3, p4);
            return true;
        case 4:
            if (p3 == kNone) return false;
            first = p3;
            last = (p4 == kNone || p4 >= p3) ? p4 : kNone;
            return true;
        case 5:
            if (p3 == kNone && p4 == kNone) return false;
            first = minSet(p3, p4);
            last = kNone;
            return true;
        default:
            return false;
    }
}

template <class Field>
std::u16string PhraseImpl::joinPart(std::uint32_t kind, Field field) const {
    std::uint32_t first = 0, last = 0;
    std::u16string out;
    if (!partRange(kind, first, last)) {
        return out;
    }
    // Turns an open end into the real count, which keeps the unchecked indexing below within the
    // list.
    const std::uint32_t end = std::min<std::uint32_t>(last, morphemeCount());
    for (std::uint32_t i = first; i < end; ++i) {
        out += field(*morphemes_[i]);
    }
    return out;
}

std::u16string PhraseImpl::partText(std::uint32_t kind) const {
    return joinPart(kind, [](const Morpheme& m) -> const std::u16string& { return m.text(); });
}

std::u16string PhraseImpl::partReading(std::uint32_t kind) const {
    return joinPart(kind, [](const Morpheme& m) -> const std::u16string& { return m.reading(); });
}

// Joins the surfaces from the head's start up to the ending and passes the result to toBaseForm.
// With P0 = 0 and P3 = 2, morphemes 0 and 1 are joined.
std::u16string PhraseImpl::text() const {
    const std::uint32_t p0 = parts_[0], p1 = parts_[1], p3 = parts_[3], p4 = parts_[4];
    std::uint32_t start = kNone;
    // P1 normally opens the head, but not if the phrase begins with position code 95 or 96; then
    // the head starts at P0 and the earlier morphemes are left out.
    if (p1 != kNone && firstMorpheme().posCode() != 95 && firstMorpheme().posCode() != 96) {
        start = p1;
    } else {
        start = p0;
    }
    if (start == kNone) {
        start = p3;
    }
    if (start == kNone) {
        // With P0 and P3 unset and P1 absent or passed over, there is no head to cut out, so the
        // stored surface is returned without conversion.
        return surface_;
    }
    std::uint32_t end = 0;
    if (p3 == kNone) {
        end = p4 != kNone ? p4 : morphemeCount();
    } else {
        end = (p4 != kNone && p4 < p3) ? p4 : p3;
    }
    end = std::min(end, morphemeCount());
    std::u16string head;
    for (std::uint32_t i = start; i < end; ++i) {
        head += morphemes_[i]->text();
    }
    // The conversion is steered by the position code of the last morpheme before end; the test for
    // 0 keeps end - 1 from wrapping.
    toBaseForm(head, morphemeAt(end == 0 ? 0 : end - 1).posCode());
    return head;
}

const Phrase& NullPhrase::instance() {
    // A function-local static is built on the first call and lives until the program ends, so
    // callers may keep the reference.
    static const NullPhrase null;
    return null;
}

}  // namespace zmprf
