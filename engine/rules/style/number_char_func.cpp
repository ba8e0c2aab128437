/*
 * Finds numerals in a sentence and reports those not written in the configured kind of digits.
 * checkMorphemes walks morphemes and characters in step, lets the shared analyser recognise a
 * numeral at the current position, trims it to word boundaries and hands over to checkNumeral.
 * That method condenses the analyser's result into a NumeralShape, which decides both whether the
 * numeral is a mismatch and which format words are tried. The expression then turns each format
 * word into text for the candidate list. Analyser and expression are members that hold the current
 * numeral, so a numeral must be dealt with before the next analysis starts.
 */
#include "engine/rules/style/number_char_func.h"

#include <string_view>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/rules/notation/numeral/numeral_chars.h"
#include "engine/rules/notation/numeral/numeral_morphemes.h"

namespace zmprf {

using namespace numeral_format;

namespace {

constexpr char kClass[] = "NumberCharFunc";

NumeralShape shapeOf(const NumberAnalizer& analyser, const std::u16string& text) {
    const NumeralAttributes& a = analyser.attributes();
    NumeralShape s;
    s.ascii = a.hasHalfwidthDigit != 0;
    s.fullwidth = a.hasFullwidthDigit != 0;
    s.separator = a.hasSeparator != 0;
    s.decimalPoint = a.hasDecimalPoint != 0;
    for (const char16_t c : text) {
        // The analyser's attributes do not supply these two flags here; they come from the
        // characters, so a unit anywhere in the numeral sets them.
        if (numeral::inSet(numeral::SmallUnits, c)) s.smallUnit = true;
        if (numeral::inSet(numeral::LargeUnits, c)) s.largeUnit = true;
    }
    s.kanji = a.isKanjiForm != 0;
    s.formal = a.hasDaijiForm != 0;
    if (!text.empty()) {
        s.startsWithZero = numeral::inSet(numeral::ZeroChars, text[0]);
        s.startsWithSmallUnit = numeral::inSet(numeral::SmallUnits, text[0]);
    }
    const std::int32_t integral = static_cast<std::int32_t>(analyser.integerEnd().position()) -
                                  static_cast<std::int32_t>(analyser.start().position());
    // True for an integer part of exactly two characters led by ten, such as 十五; 十 alone and 二十 do
    // not count. The format lists leave out some layouts for this shape.
    s.startsWithTen = integral == 2 && (text[0] == u'十' || text[0] == u'拾');
    s.unitWord = static_cast<char16_t>(a.unitAfterDigits);
    return s;
}

// A character that makes a numeral part of code, a name or a dotted number (ext4, amd64, 9.5.3, v1-2,
// foo_1): ASCII letters, digits and the symbols that join them. Blanks, brackets and sentence punctuation
// are prose.
bool isCodeContext(char16_t c) {
    // A 0, which stands for no character before the numeral, falls below 0x21 and so counts as
    // prose, as do Japanese characters above 0x7E.
    if (c < 0x21 || c > 0x7E) return false;
    return std::u16string_view(u"()[]{},;!?\"'").find(c) == std::u16string_view::npos;
}

}  // namespace

NumberCharFunc::NumberCharFunc() : NumberCharFunc(rosterEntry("NumberCharFunc")) {}

NumberCharFunc::NumberCharFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void NumberCharFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    target_ = optionValue(options);
    // Messages are loaded only for the three known targets, since their keys are built from the
    // number; other values leave the old texts but disable the rule.
    if (target_ >= 1 && target_ <= 3) {
        reason_ = ruleMessage(kClass, "reason." + std::to_string(target_));
        detail_ = ruleMessage(kClass, "detail." + std::to_string(target_));
        setEnabled(true);
    } else {
        setEnabled(false);
    }
}

bool NumberCharFunc::mismatches(std::uint32_t target, const NumeralShape& s) {
    switch (target) {
        case 1:
            // Units count as a mismatch for Arabic targets, so 5万 is reported under target 1
            // although its digit is already half-width.
            return s.formal || s.kanji || s.fullwidth || s.smallUnit || s.largeUnit;
        case 2:
            return s.formal || s.kanji || s.ascii || s.smallUnit || s.largeUnit;
        case 3:
            // Only Arabic digits matter here: 5万 is a mismatch because of its 5, while a numeral
            // wholly in kanji passes in whatever layout.
            return s.ascii || s.fullwidth;
        default:
            return false;
    }
}

std::vector<std::uint32_t> NumberCharFunc::arabicFormats(std::uint32_t target, const NumeralShape& s) {
    const std::uint32_t a = target == 2 ? kFullwidth : kAscii;
    // Full-width is tested first, so a numeral mixing both widths counts as full-width: a foreign
    // source for target 1, but the target's own kind for target 2.
    const std::uint32_t src = s.fullwidth ? kFullwidth : s.ascii ? kAscii : kKanji;
    std::vector<std::uint32_t> words;
    auto pair = [&] {
        if (s.separator)
            words.insert(words.end(), {kSeparated | a, kPlain | a});
        else
            words.insert(words.end(), {kPlain | a, kSeparated | a});
    };
    // When the digits already have the right width, the plain and separated layouts lead the list.
    // Otherwise a character-by-character conversion leads, if the source has Arabic digits, and
    // the pair follows near the end. The pair starts with the layout the source uses: １，２３４ gets
    // the separated form before the plain one.
    if (src == a) {
        pair();
    } else if (src != kKanji) {
        words.push_back(kTransliterate | a);
        if (!s.startsWithTen && !s.startsWithSmallUnit) words.push_back(kTransliterate | a | kPlainUnits);
    }
    // Group layouts serve units that do not directly follow Arabic digits, as in 百二十三; a numeral
    // like 5万 takes the unit branch below instead. The two branches exclude each other through
    // unitWord.
    if (s.unitWord == 0 && (s.smallUnit || s.largeUnit)) {
        if (!s.separator) {
            if (!s.startsWithTen) words.push_back(kGroups | a);
            words.push_back(kSeparatedGroups | a);
        } else {
            words.push_back(kSeparatedGroups | a);
            if (!s.startsWithTen) words.push_back(kGroups | a);
        }
    }
    if (s.unitWord != 0) {
        const std::uint32_t first = s.separator ? kSeparatedWithUnit : kPlainWithUnit;
        const std::uint32_t second = s.separator ? kPlainWithUnit : kSeparatedWithUnit;
        words.insert(words.end(), {first | a, second | a});
        if (s.largeUnit) words.insert(words.end(), {first | a | kPlainUnits, second | a | kPlainUnits});
    }
    if (src != a) pair();
    // The zero-keeping layout comes last, so for ００５ under target 1 it follows the conversions and
    // the plain and separated forms.
    if (s.startsWithZero) words.push_back(kPlain | a | kKeepZeros);
    return words;
}

std::vector<std::uint32_t> NumberCharFunc::kanjiFormats(const NumeralShape& s) {
    const std::uint32_t k = kKanji, f = kDaiji, z = kKeepZeros;
    std::vector<std::uint32_t> words = {kTransliterate | k};
    auto add = [&](std::initializer_list<std::uint32_t> more) { words.insert(words.end(), more); };
    const bool zero = s.startsWithZero, large = s.largeUnit, small = s.smallUnit, sep = s.separator;
    // The branches sort by leading zero, large unit, small unit and separator, and the layout
    // nearest to the source comes early. 1,234 has a separator and no unit, so separated precedes
    // plain and the list has seven words. A numeral having separators and both kinds of unit
    // matches no branch and keeps only the transliteration.
    if (!zero) {
        if (!large && !small && !sep) {
            add({kPlain | k, kSeparated | k, kGroups | k, kSeparatedGroups | k, kUnitWords | k, kUnitWords | f});
        } else if (!large && !small && sep) {
            add({kSeparated | k, kPlain | k, kSeparatedGroups | k, kGroups | k, kUnitWords | k, kUnitWords | f});
        } else if (!large && small) {
            add({kUnitWords | k, kUnitWords | f, kSeparated | k, kSeparated | f});
        } else if (large && !sep) {
            add({kGroups | k, kSeparatedGroups | k, kUnitWords | k, kUnitWords | f});
        } else if (large && !small && sep) {
            add({kGroups | k, kSeparatedGroups | k, kUnitWords | k, kUnitWords | f});
        }
    } else {
        // With leading zeros, the first two words of each branch keep them and the last two are
        // plain forms without that flag: 007 gives the transliteration plus four. Small units are
        // tested before large ones, so a numeral with both and no separator takes the small-unit
        // layouts.
        if (!large && !small && !sep) {
            add({kPlain | k | z, kPlain | f | z, kPlain | k, kPlain | f});
        } else if (!large && !small && sep) {
            add({kSeparated | k | z, kSeparated | f | z, kPlain | k, kPlain | f});
        } else if (small && !sep) {
            add({kUnitWords | k | z, kUnitWords | f | z, kPlain | k, kPlain | f});
        } else if (large && !small && !sep) {
            add({kGroups | k | z, kGroups | f | z, kPlain | k, kPlain | f});
        } else if (large && !small && sep) {
            add({kSeparatedGroups | k | z, kSeparatedGroups | f | z, kPlain | k, kPlain | f});
        }
    }
    return words;
}

bool NumberCharFunc::checkNumeral(EventManager& events) {
    CharIterator first, last;
    analyser_.getNumeralRange(first, last);
    std::u16string text;
    if (first.isValid() && last.isValid() && first.range().position <= last.range().position)
        getText(text, first, last);
    // An invalid or reversed range leaves the text empty, and the numeral is passed over.
    if (text.empty()) return false;
    const NumeralShape shape = shapeOf(analyser_, text);
    if (!mismatches(target_, shape)) return false;
    // Numbers inside identifiers and dotted numbers stay as they are.
    const char16_t before = first.isFirst() ? 0 : *first.charAt(-1);
    // last is the numeral's final character, not the position after it, so the following character
    // is at offset 1.
    if (isCodeContext(before) || isCodeContext(*last.charAt(1))) return false;
    // A single kanji digit is mostly part of a word (一種, 同一, 十分, 二次): not rewritten in Arabic digits.
    if (target_ != 3 && text.size() == 1 && !shape.ascii && !shape.fullwidth) return false;
    const NumeralAttributes& a = analyser_.attributes();
    expression_.clear();
    // A mark is passed on only if the numeral contains it; otherwise 0 says there is none.
    expression_.setMarkA(a.hasSeparator ? a.separatorChar : 0);
    expression_.setMarkB(a.hasDecimalPoint ? a.decimalChar : 0);
    const NumeralParts& parts = analyser_.parts();
    // The expression receives addresses inside the analyser, so the formatting below has to finish
    // before another analysis changes those parts.
    expression_.setSource(analyser_.start(), analyser_.end(), &parts, &parts.fractionDigits);
    const std::vector<std::uint32_t> words = target_ == 3 ? kanjiFormats(shape) : arabicFormats(target_, shape);
    const std::int32_t power = numeralUnitExponent(shape.unitWord);
    std::vector<std::u16string> candidates;
    for (const std::uint32_t word : words) {
        // Each layout is tried without and with kOwnMarks, so seven format words give at most
        // fourteen strings; layouts that yield nothing are dropped.
        for (const std::uint32_t w : {word, word | kOwnMarks}) {
            std::u16string out;
            expression_.format(w, out, shape.unitWord, power);
            if (!out.empty()) candidates.push_back(out);
        }
    }
    removeDuplicateStrings(candidates, text);
    if (candidates.empty()) return false;
    counted_ptr<ProofElementImpl> finding(createElement());
    finding->reason = reason_;
    finding->detail = detail_;
    finding->setRange(first, last);
    for (const std::u16string& c : candidates) addCandidateWord(CandidateWordImpl(c), finding->candidates);
    finding->key.textKey = finding->text;
    events.notifyElement(finding);
    return true;
}

bool NumberCharFunc::checkMorphemes(MorphemeIterator& mi, EventManager& events) {
    while (mi.isValid() && !isNumeralMorpheme(mi)) mi.forward(1);
    if (!mi.isValid()) return false;
    CharIterator ch = mi.charIterator(true);
    bool reported = false;
    // mi and ch describe the same place in two units, morphemes and characters. Whenever one is
    // moved below, the other has to be brought back in line before the next numeral is sought.
    while (mi.isValid() && checkNumeralMorpheme(mi, ch)) {
        bool found = false;
        if (analyser_.analyze(NumeralCursor(ch), false)) {
            if (morphemeLength(mi) < unitsBetween(ch, analyser_.start().iterator())) {
                // The numeral begins beyond this morpheme: look again from the next one.
                if (!mi.forward(1)) break;
                continue;
            }
            found = true;
            // end() is the position after the numeral, so syncing mi to it shows whether the
            // numeral stops at a word boundary or inside a word.
            ch = analyser_.end().iterator();
            syncMorphemeIterator(ch, mi);
            if (mi.isValid() && !isNumeralMorpheme(mi) && charOffsetInMorpheme(ch, mi) > 0) {
                // The numeral's tail lies inside a word: cut it back to the word's start.
                analyser_.compareSpan(charOffsetInMorpheme(ch, mi));
                ch = analyser_.end().iterator();
                if (!ch.isFirst()) {
                    const char16_t before = *ch.charAt(-1);
                    // The cut may leave a separator as the last character; it is punctuation then
                    // and not part of the number, so one more character is taken off.
                    if (before != 0 && before == analyser_.attributes().separatorChar) {
                        analyser_.compareSpan(1);
                        ch = analyser_.end().iterator();
                    }
                }
                // A shortened span may no longer be a numeral, so the analyser decides again
                // whether the match stands. A numeral that needed no cut skips this step.
                found = analyser_.commitMatch();
            }
            if (found) {
                // checkNumeral stands on the left of || so that it still runs after an earlier
                // numeral has been reported.
                reported = checkNumeral(events) || reported;
                CharIterator first, last;
                analyser_.getNumeralRange(first, last);
                // ch goes back to the numeral's last character because the common forward(1) below
                // steps past it; staying at end() would skip one character.
                ch = last;
            }
        }
        ch.forward(1);
        if (!ch.isValid()) {
            // At the end of the text mi is run through the rest of the sentence. It is the
            // caller's own iterator, so where it stops is visible to the caller.
            while (mi.nextInSentence()) {}
            break;
        }
        syncMorphemeIterator(ch, mi);
    }
    return reported;
}

}  // namespace zmprf
