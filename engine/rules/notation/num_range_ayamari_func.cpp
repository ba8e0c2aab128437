/*
 * Walks the text from one numeral to the next, looking for a number, a dash and a second number.
 * checkMorphemes reads both ends with analyser_, drops the forms that are not incomplete ranges,
 * and passes the texts and digit maps to buildRangeCandidates. That method tries to lend one end
 * the missing part of the other and accepts a result only if it reads as a whole number and keeps
 * the range growing. reportRange then sends the finished candidate to the event manager.
 */
#include "engine/rules/notation/num_range_ayamari_func.h"

#include <algorithm>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/rules/notation/numeral/numeral_chars.h"
#include "engine/rules/notation/numeral/numeral_morphemes.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {

// This set is wider than the three hyphens isYearMonth accepts, so 2008～12 is still examined as a
// range while 2008-12 is not.
constexpr std::u16string_view kDashes = u"ーｰ－-～‐‑‒–—―";

// 1 for Arabic digits of either width, 4 for kanji and formal kanji, 7 for anything else.
int notationClass(std::uint32_t kind) {
    if (kind >= 1 && kind <= 3) return 1;
    if (kind >= 4 && kind <= 6) return 4;
    return 7;
}

bool startsNumber(char16_t c) {
    return numeral::inSet(numeral::ArabicDigits, c) || numeral::inSet(numeral::KanjiDigits, c) ||
           numeral::inSet(numeral::SmallUnits, c);
}

std::u16string textOf(const CharIterator& first, const CharIterator& last) {
    std::u16string out;
    getText(out, first, last);
    return out;
}

bool sameRange(const CharIterator& a, const CharIterator& b) { return a.range() == b.range(); }

// The house-number contexts before a range's first number: 3丁目1～3, 1番地2-5, 千代田区1-2.
bool followsAddressWord(const Morpheme& before, char16_t dash) {
    const std::uint32_t code = before.posCode();
    const std::u16string& surface = before.text();
    if (code >= 131 && code <= 134) return surface == u"丁目" || surface == u"番地";
    if (code == 20) return !surface.empty() && (surface.back() == u'区' || surface.back() == u'町');
    // The same dash just before the number makes it a later link of a chain.
    return surface.size() == 1 && surface[0] == dash;
}

// A printable ASCII character other than a blank: a range that touches one stands in code or a formula
// ($((1500-28)), x=1-5), not in prose.
bool isAsciiSymbolOrLetter(char16_t c) { return c > 0x20 && c < 0x7F; }

// 2008-12: a year and a month, not a range of years.
bool isYearMonth(const std::u16string& s1, const DigitMap& digits2, const std::u16string& s2, char16_t dash) {
    if (dash != u'-' && dash != u'－' && dash != u'‐') return false;
    const bool fourDigits = s1.size() == 4 && std::all_of(s1.begin(), s1.end(), [](char16_t c) {
                                return numeral::inSet(numeral::ArabicDigits, c);
                            });
    if (!fourDigits || s2.empty() || s2.size() > 2) return false;
    const std::int32_t month = (digits2.count(1) ? digits2.at(1) * 10 : 0) + (digits2.count(0) ? digits2.at(0) : 0);
    // The exponent test turns away values above 99 whose low two digits would pass for a month.
    // 2010-15 fails on the month itself, since 15 is more than 12.
    return month >= 1 && month <= 12 && highestNonzeroExponent(digits2) <= 1;
}

}  // namespace

bool isRangeDash(char16_t c) { return numeral::inSet(kDashes, c); }

NumRangeAyamariFunc::NumRangeAyamariFunc() : NumRangeAyamariFunc(rosterEntry("NumRangeAyamariFunc")) {}

NumRangeAyamariFunc::NumRangeAyamariFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void NumRangeAyamariFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    option_ = optionValue(options);
    setEnabled(option_ == 1);
}

// Uses its own reader, so the state of analyser_ is left alone. The analyser skips leading
// characters that cannot start a numeral and stops at the first one that does not fit, so the
// reading counts only if it begins at index 0 and ends at the last character of w. On failure
// digits is not assigned.
bool NumRangeAyamariFunc::readWhole(const std::u16string& w, DigitMap& digits) {
    NumberAnalizer reader;
    if (w.empty() || !reader.analyze(NumeralCursor(CharIterator(0, w, 0)), false)) return false;
    CharIterator first, last;
    reader.getNumeralRange(first, last);
    if (!first.isValid() || !last.isValid() || first.index() != 0 || last.index() + last.charLength() != w.size()) {
        return false;
    }
    digits = reader.integerDigits();
    return true;
}

bool NumRangeAyamariFunc::buildRangeCandidates(std::vector<std::u16string>& candidates, const std::u16string& s1,
                                               const DigitMap& digits1, bool sep1, const std::u16string& s2,
                                               const DigitMap& digits2, bool sep2, char16_t dash) {
    const std::int32_t e1 = highestNonzeroExponent(digits1);
    const std::int32_t e2 = highestNonzeroExponent(digits2);
    DigitMap digitsW;
    if (e1 > e2) {
        // The second end is shorter: it may lack the first end's leading characters (1500～600).
        if (sep1 || sep2) return false;
        // Tries the shortest borrowed prefix first and never makes the second end longer than the
        // first. For 1500～20, k = 1 gives 120, which is below 1500, and k = 2 gives 1520, so the
        // candidate is 1500～1520.
        for (std::size_t k = 1; k + s2.size() <= s1.size(); ++k) {
            const std::u16string w = s1.substr(0, k) + s2;
            if (readWhole(w, digitsW) && compareDigitMaps(digits1, digitsW) < 0) {
                candidates.push_back(s1 + dash + w);
                return true;
            }
        }
        return false;
    }
    // The first end may lack the second end's unit words (3～5万).
    if (compareDigitMaps(digits1, digits2) >= 0) return false;
    // j0 becomes the index where the closing run of unit characters in s2 begins. Without such a
    // run, as in 3～5, there is nothing to lend to the first end.
    std::size_t j0 = s2.size();
    while (j0 > 0 && isNumeralUnitChar(s2[j0 - 1])) --j0;
    if (j0 == s2.size()) return false;
    const bool one = e1 == 0 && digits1.count(0) != 0 && digits1.at(0) == 1;
    const bool endsSmall = !s1.empty() && isSmallUnitChar(s1.back());
    // The longest unit suffix is tried first. For 3～5万, j0 is 1 and w is 3万; 30000 is below 50000,
    // so the candidate is 3万～5万.
    for (std::size_t j = j0; j < s2.size(); ++j) {
        // A small unit is not attached to a first end of 1, nor directly after another small unit.
        // So 2～3千 gives 2千～3千, but 1～3千 gives no candidate.
        if ((one || endsSmall) && isSmallUnitChar(s2[j])) continue;
        const std::u16string w = s1 + s2.substr(j);
        if (readWhole(w, digitsW) && compareDigitMaps(digitsW, digits2) < 0) {
            candidates.push_back(w + dash + s2);
            return true;
        }
    }
    return false;
}

void NumRangeAyamariFunc::reportRange(const std::vector<std::u16string>& candidates, EventManager& events,
                                      const CharIterator& begin, const CharIterator& end) {
    counted_ptr<ProofElementImpl> element(createElement());
    element->reason = ruleMessage("NumRangeAyamariFunc", "reason");
    element->detail = ruleMessage("NumRangeAyamariFunc", "detail");
    // The reported span covers both numbers and the dash, because each candidate replaces the
    // whole range.
    element->setRange(begin, end);
    for (const std::u16string& candidate : candidates)
        addCandidateWord(CandidateWordImpl(candidate), element->candidates);
    events.notifyElement(element);
}

bool NumRangeAyamariFunc::checkMorphemes(MorphemeIterator& mi, EventManager& events) {
    while (mi.isValid() && !isNumeralMorpheme(mi)) mi.forward(1);
    if (!mi.isValid()) return false;
    CharIterator ch = mi.charIterator(true);
    while (mi.isValid()) {
        if (!checkNumeralMorpheme(mi, ch)) return false;
        // This loop runs once and exists for its exits: break gives up the current numeral and
        // goes on from ch, while return ends the whole call.
        do {
            if (!analyser_.analyze(NumeralCursor(ch), true)) break;
            const NumeralAttributes a1 = analyser_.attributes();
            // leadingZero depends on the first character alone, so a lone zero counts as well.
            if (a1.hasDecimalPoint || a1.leadingZero) return false;
            CharIterator f1, l1;
            analyser_.getNumeralRange(f1, l1);
            // The first number's attributes, range and digits are copied out here because the
            // second analysis resets analyser_.
            const DigitMap digits1 = analyser_.integerDigits();
            ch = l1;
            if (!ch.forward(1)) return false;
            const char16_t dash = *ch.text();
            if (!isRangeDash(dash)) break;
            if (!ch.forward(1)) return false;
            const std::u16string s1 = textOf(f1, l1);
            if (!startsNumber(*ch.text())) break;
            if (!analyser_.analyze(NumeralCursor(ch), true)) return false;
            const NumeralAttributes a2 = analyser_.attributes();
            if (a2.hasDecimalPoint || a2.leadingZero) return false;
            CharIterator f2, l2;
            analyser_.getNumeralRange(f2, l2);
            // Ends in different notations, such as 3～五, are not paired. Setting ch to l2 makes the
            // scan resume after the second number instead of reading it again as a first end.
            if (notationClass(a1.notationKind) != notationClass(a2.notationKind)) {
                ch = l2;
                break;
            }
            const char16_t after = *l2.charAt(1);
            if (after == u'年' || after == dash) return false;
            const DigitMap digits2 = analyser_.integerDigits();
            if ((isIntegerZero(digits1) && highestNonzeroExponent(digits2) == 0) ||
                (isIntegerZero(digits2) && highestNonzeroExponent(digits1) == 0)) {
                return false;
            }
            // mi stands on the first number only when f1 starts where the morpheme does; otherwise
            // mi.at(-1) would not be the word just before the range.
            if (sameRange(f1, mi.charIterator(true)) && followsAddressWord(mi.at(-1), dash)) return false;
            const std::u16string s2 = textOf(f2, l2);
            // At the start of the text 0 stands in for the missing neighbour, and the ASCII test
            // rejects it.
            const char16_t before = f1.isFirst() ? 0 : *f1.charAt(-1);
            if (isAsciiSymbolOrLetter(before) || isAsciiSymbolOrLetter(after) || isYearMonth(s1, digits2, s2, dash)) {
                ch = l2;
                break;
            }
            std::vector<std::u16string> candidates;
            if (buildRangeCandidates(candidates, s1, digits1, a1.hasSeparator != 0, s2, digits2, a2.hasSeparator != 0,
                                     dash)) {
                reportRange(candidates, events, f1, l2);
            }
            ch = l2;
        } while (false);
        ch.forward(1);
        // The scan advances by characters, so the morpheme iterator has to catch up before the
        // next round tests it.
        syncMorphemeIterator(ch, mi);
    }
    return false;
}

}  // namespace zmprf
