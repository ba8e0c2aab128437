#include "engine/rules/notation/suusi_ayamari_func.h"

#include <algorithm>
#include <bit>
#include <string>

#include "engine/core/dictionary_service.h"
#include "engine/core/event_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/pos_codes.h"
#include "engine/foundation/map_string.h"
#include "engine/rules/notation/numeral/numeral_chars.h"
#include "engine/rules/notation/numeral/numeral_morphemes.h"
#include "engine/text/morpheme.h"

namespace zmprf {

using namespace numeral_format;

namespace {

constexpr char kClass[] = "SuusiAyamariFunc";
constexpr char16_t kSeparatorOption[] = u"数詞表記桁区切り";
constexpr std::u16string_view kStartChars =
    u"0123456789０１２３４５６７８９〇零一壱弌壹二弐弍貳貮三参四五六七八九千百十拾";
// The classes counted per numeral: half-width, full-width, plain kanji digits, plain small units, all kanji
// digits, all small units.
constexpr std::u16string_view kCountedClasses[6] = {u"0123456789",
                                                    u"０１２３４５６７８９",
                                                    u"〇一二三四五六七八九",
                                                    u"千百十",
                                                    u"〇零一壱弌壹二弐弍貳貮三参四五六七八九",
                                                    u"千百十拾"};

bool hasNumeralCode(const Morpheme& m) { return m.posCode() == kNumeralCode || m.posCode() == kNumeralCodeOther; }

std::string kindKey(const char* prefix, std::uint32_t kind) { return std::string(prefix) + std::to_string(kind); }

CharIterator backOne(const NumeralCursor& c) {
    CharIterator it = c.iterator();
    it.backward(1);
    return it;
}

std::u16string textOf(const CharIterator& first, const CharIterator& last) {
    std::u16string out;
    if (first.isValid() && last.isValid() && first.range().position <= last.range().position) getText(out, first, last);
    return out;
}

// Whether the digits joined by separators are a list of numbers, not one grouped number:
// - numbers of one or two digits each (4,1,2,3 and 4,8,12,16; a grouped number has groups of three);
// - numbers joined by the ideographic comma, which Japanese writes between the items of a list (4、8、12、16);
// - two or more numbers of four or more digits (years 1996,1997,1998 and 2003-2006,2009-2012, ports
//   5801,5901): a number grouped wrongly has at most one such group.
// Before a unit, a comma before the last two digits of an amount (12,34円, 10,00円) makes one number. A number
// grouped wrongly with commas is still one number: 1,2345, 12,34,567, 100,00 and 1,00,000 are reported.
bool isNumberList(const std::u16string& written, bool amount) {
    static constexpr std::u16string_view kSeparators = u",，、､";
    if (written.find_first_of(u"、､") != std::u16string::npos) return true;
    std::size_t run = 0, longest = 0, long4 = 0;
    std::vector<std::size_t> runs;
    for (std::size_t i = 0; i <= written.size(); ++i) {
        if (i == written.size() || kSeparators.find(written[i]) != std::u16string_view::npos) {
            longest = std::max(longest, run);
            if (run >= 4) ++long4;
            runs.push_back(run);
            run = 0;
        } else {
            ++run;
        }
    }
    // Before a unit, two numbers of which the second has two digits are one amount with its comma put before the
    // last two digits (12,34円, 10,00円), not a list.
    if (amount && runs.size() == 2 && runs[1] == 2) return long4 >= 2;
    return longest <= 2 || long4 >= 2;
}

bool isOpeningBracket(char16_t c) { return c == u'(' || c == u'（' || c == u'[' || c == u'［'; }
bool isClosingBracket(char16_t c) { return c == u')' || c == u'）' || c == u']' || c == u'］'; }

// Whether groups of digits (their lengths and whether each starts with 0) split into two or more numbers each
// grouped right and of 1,000 or more (1,000,1,500,2,000: three prices): a list, no one number written wrongly.
bool groupedNumbers(const std::vector<std::size_t>& lengths, const std::vector<bool>& zero) {
    const std::size_t n = lengths.size();
    // can[i]: the groups from i on split so.
    std::vector<bool> can(n + 1, false);
    can[n] = true;
    for (std::size_t i = n; i-- > 0;) {
        if (lengths[i] > 3 || zero[i]) continue;
        for (std::size_t j = i + 1; j < n && lengths[j] == 3; ++j) {
            if (can[j + 1] && (i > 0 || j + 1 < n)) can[i] = true;
        }
    }
    return n >= 4 && can[0];
}

// Numbers joined by commas are a tuple or a list of values, not one grouped number, only on evidence of their own:
// three or more values of one to three digits that no grouped number makes, a first value 0 or two values of one
// digit after the first (0,0,255, 255,0,0, 1,2,3); numbers each grouped right (1,000,1,500,2,000); a first value
// of four or more digits, unit or not, unless a word that names one amount stands before it (1280,720ピクセル; not
// 合計は1234,567円: `sum`); or, unless a
// counter or a unit follows (`amount`: 1,2,345円, 1,2,345 km, 1,2,345バイト), two or more values that fill a
// bracket ((230,10,10), (1280,720)) or follow a word that names a tuple in the sentence (座標は1,2,345, RGB 1,23,45:
// `named`). A value with a leading zero (1,00,000) is a group of a number written wrongly, and 12,34,567 and
// 1,2,345 stay one number.
bool isTuple(const std::u16string& written, char16_t before, char16_t after, bool named, bool amount, bool sum) {
    const bool bracketed = isOpeningBracket(before) && isClosingBracket(after);
    static constexpr std::u16string_view kSeparators = u",，";
    std::vector<std::size_t> lengths;
    std::vector<bool> zero;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= written.size(); ++i) {
        if (i < written.size() && kSeparators.find(written[i]) == std::u16string_view::npos) continue;
        if (i == start) return false;
        for (std::size_t k = start; k < i; ++k) {
            const char16_t c = written[k];
            if (!((c >= u'0' && c <= u'9') || (c >= u'０' && c <= u'９'))) return false;
        }
        lengths.push_back(i - start);
        zero.push_back(written[start] == u'0' || written[start] == u'０');
        start = i + 1;
    }
    const std::size_t members = lengths.size();
    const bool short3 = std::all_of(lengths.begin(), lengths.end(), [](std::size_t l) { return l <= 3; });
    bool padded = false;  // a value of several digits with a leading zero
    std::size_t singles = 0;
    for (std::size_t m = 0; m < members; ++m) {
        if (lengths[m] > 1 && zero[m]) padded = true;
        if (m > 0 && lengths[m] == 1) ++singles;
    }
    if (members >= 3 && short3 && !padded && (zero[0] || singles >= 2)) return true;
    if (groupedNumbers(lengths, zero)) return true;
    // A first value of four or more digits starts no grouped number: the values are listed (画面は1280,720ピクセル),
    // unless a word that names one amount stands before them (合計は1234,567円: one number grouped wrongly).
    if (members >= 2 && lengths[0] >= 4 && !sum) return true;
    if (amount || padded) return false;
    return (bracketed || named) && members >= 2;
}

// Whether the digits joined by commas split into two or more values each written as a number of its own: no
// leading zero, grouped by threes or not grouped (300 | 1,200; 10 | 20 | 100), each value within a hundredfold of
// the one before it, and one that is no round one (not ending in 0) within a tenfold (16 | 32, 25 | 50 | 100, 12 | 24:
// values of one scale). Values listed look so; the digits of one number grouped wrongly do not (1,2,345 would be 1
// and 2,345, 1,23,456 1, 23 and 456, 12,34,567 12, 34 and 567, 1,50,000 1 and 50,000). A number so split is no number
// grouped wrongly to be joined again: 12,34 may be 1,234 with its comma out of place as well as 12 and 34.
bool splitsIntoValues(const std::u16string& written) {
    // The values before a large unit (10,20億, 300,1,200万): the unit is the values' as a counter is.
    std::u16string digits = written;
    while (!digits.empty() && numeral::isLargeUnit(digits.back())) digits.pop_back();
    std::vector<std::u16string> groups(1);
    for (const char16_t c : digits) {
        if (c == u',' || c == u'，') {
            groups.emplace_back();
        } else if (c >= u'0' && c <= u'9') {
            groups.back().push_back(c);
        } else if (c >= u'０' && c <= u'９') {
            groups.back().push_back(static_cast<char16_t>(c - u'０' + u'0'));
        } else {
            return false;
        }
    }
    if (groups.size() < 2) return false;
    for (const std::u16string& g : groups) {
        if (g.empty()) return false;
    }
    // From group i on, after a value `previous` (0 before the first): whether the rest splits so.
    const auto split = [&groups](auto& self, std::size_t i, double previous, std::size_t values) -> bool {
        if (i == groups.size()) return values >= 2;
        std::u16string digits;
        for (std::size_t j = i; j < groups.size(); ++j) {
            // A value of several groups: a first group of one to three digits, then groups of three.
            if (j > i && (groups[j].size() != 3 || groups[i].size() > 3)) break;
            digits += groups[j];
            if (digits.size() > 1 && digits.front() == u'0') break;
            double value = 0;
            for (const char16_t d : digits) value = value * 10 + (d - u'0');
            if (value == 0) continue;
            if (previous > 0 && (value > previous * 100 || previous > value * 100)) continue;
            // A value that is no round one stands in a list only beside values of its size (16 | 32, 25 | 50 | 100).
            const bool round = digits.size() == 1 || digits.back() == u'0';
            if (!round && previous > 0 && (value > previous * 10 || previous > value * 10)) continue;
            if (self(self, j + 1, value, values + 1)) return true;
        }
        return false;
    };
    return split(split, 0, 0, 0);
}

bool isLatinLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'Ａ' && c <= u'Ｚ') ||
           (c >= u'ａ' && c <= u'ｚ');
}

}  // namespace

bool isLargeUnitMorpheme(const MorphemeIterator& morpheme) {
    if (!morpheme.isValid()) return false;
    const std::u16string& text = (*morpheme).text();
    if (text.empty()) return false;
    for (const char16_t c : text) {
        if (!numeral::isLargeUnit(c)) return false;
    }
    const MorphemeIterator next = morpheme + 1;
    return next.morpheme() == nullptr || hasNumeralCode(*next);
}

bool findNumeralStart(const MorphemeIterator& morpheme, CharIterator& character) {
    const Morpheme& m = *morpheme;
    if (hasNumeralCode(m) || isLargeUnitMorpheme(morpheme)) return true;
    if (!m.hasWordId(kMayHoldNumeralWordId)) return false;
    const MorphemeIterator next = morpheme.offset(1, true);
    const bool bounded = next.isValid();
    const std::uint32_t stop = bounded ? next.range().position : 0;
    while (character.isValid()) {
        if (bounded && character.range().position >= stop) return false;
        if (numeral::inSet(kStartChars, *character.text())) return true;
        character.forward(1);
    }
    return false;
}

std::vector<std::uint32_t> orderDigitKinds(const std::uint32_t counts[6]) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = {
        {1, counts[0]}, {2, counts[1]}, {4, counts[2] + counts[3]}};
    if (counts[4] + counts[5] != counts[2] + counts[3]) pairs.push_back({8, counts[4] + counts[5]});
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::uint32_t> kinds = {pairs[0].first};
    for (std::size_t i = 1; i < pairs.size() && pairs[i].second != 0; ++i) kinds.push_back(pairs[i].first);
    return kinds;
}

std::vector<std::uint32_t> candidateFormatCodes(const NumeralAttributes& a, std::uint32_t k) {
    const bool p = a.hasSeparator != 0, s = a.hasSmallUnit != 0, l = a.hasLargeUnit != 0, d = a.hasDecimalPoint != 0;
    const bool arabic = k == kAscii || k == kFullwidth;
    if (p) {
        if (s) return {};
        if (l && !d) return {k | kSeparatedGroups, k | kSeparated};
        return {k | kSeparated};
    }
    if (!s && !l) return {k | kPlain | kKeepZeros};
    if (d) return arabic ? std::vector<std::uint32_t>{k | kPlain | kKeepZeros} : std::vector<std::uint32_t>{};
    if (!s) {  // large units only
        if (arabic) return {k | kTransliterate | kTensToDigits, k | kPlain | kKeepZeros};
        return {k | kTransliterate, k | kGroups};
    }
    if (l) {
        if (arabic) return {k | kTransliterate | kTensToDigits, k | kGroups, k | kPlain | kKeepZeros};
        return {k | kTransliterate, k | kUnitWords, k | kGroups};
    }
    if (arabic) return {k | kGroups, k | kPlain | kKeepZeros};
    return {k | kTransliterate, k | kUnitWords};
}

SuusiAyamariFunc::SuusiAyamariFunc() : SuusiAyamariFunc(rosterEntry("SuusiAyamariFunc")) {}

SuusiAyamariFunc::SuusiAyamariFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void SuusiAyamariFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    option_ = optionValue(options);
    std::vector<char16_t>& allowed = analyser_.allowedSeparators;
    allowed.clear();
    if ((option_ & 15) != 0) {
        const std::uint32_t separators = integerOptionOr(options, kSeparatorOption, 0);
        if ((separators & 0x10) == 0) {
            allowed = {u',', u'，', u'、', u'､'};
        } else {
            if (separators & 1) allowed.push_back(u',');
            if (separators & 2) allowed.push_back(u'，');
            if (separators & 8) allowed.push_back(u'、');
            if (separators & 4) allowed.push_back(u'､');
        }
    }
    units_ = nullptr;
    releaseMorphEngine();
    if ((option_ & numeral_fault::kGrouping) != 0) {
        // The unit table tells a unit symbol after the digits (1,2,345 km) from other letters; without the
        // engine or the table only counters make an amount.
        if (DictionaryEngine* engine = command.getDictionary(kMorphEngineName)) {
            if (auto* morph = dynamic_cast<MorphEngine*>(engine)) {
                bindMorphEngine(engine);
                try {
                    units_ = dynamic_cast<const TblInfoTani*>(morph->getDictionaryTable(u"単位テーブル"));
                } catch (const Exception&) {
                    units_ = nullptr;
                }
            } else {
                engine->release();
            }
        }
    }
    setEnabled((option_ & 15) != 0);
}

void SuusiAyamariFunc::release() {
    units_ = nullptr;
    releaseMorphEngine();
}

bool SuusiAyamariFunc::isUnitSymbol(const std::u16string& text) const {
    if (units_ == nullptr || text.empty()) return false;
    std::u16string key;
    mapString(lcmapflag::kFullWidth, text, key);
    std::vector<std::u16string> found;
    if (units_->findInMap3(key, found) || units_->findInMap5(key, found)) return true;
    for (std::size_t n = 1; n < key.size(); ++n) {
        if (units_->findInMap1(key.substr(0, n), found) && units_->findInMap3(key.substr(n), found)) return true;
    }
    return false;
}

bool SuusiAyamariFunc::countsSomething(const MorphemeIterator& after) const {
    if (!after.isValid()) return false;
    MorphemeIterator next = after;
    if ((*next).posCode() == pos::kSpace && !next.nextInSentence()) return false;
    const Morpheme& word = *next;
    const std::uint32_t code = word.posCode();
    if (code >= pos::kGroup44First && code <= pos::kGroup44Last) return true;
    // A unit symbol the analyser does not know (km, kg), alone, not run into more letters or digits.
    const std::u16string& text = word.text();
    if (isUnitSymbol(text)) return true;
    if (text.empty()) return false;
    // Any other unit or counter: a word in katakana (バイト, ユーロ, ページ), a word of Latin letters, or a noun
    // written in kanji (文字, 世帯).
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return (c >= u'ァ' && c <= u'ヺ') || c == u'ー'; })) {
        return text.front() != u'ー';
    }
    // A unit of one Latin letter (1,2,345B, 1,2,345m) or of several, when no digit follows (bytes, USD; not the
    // n of 9600n8).
    if (std::all_of(text.begin(), text.end(), isLatinLetter)) {
        const MorphemeIterator later = next.offset(1, true);
        const std::u16string& rest = later.isValid() ? (*later).text() : std::u16string();
        return rest.empty() || !numeral::inSet(u"0123456789０１２３４５６７８９", rest.front());
    }
    const char16_t c = text.front();
    return word.testClass(kClassBase, 0x8000) && ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF));
}

bool SuusiAyamariFunc::showsList(const MorphemeIterator& after, bool values) const {
    constexpr int kLookAhead = 8;  // the unit, の, and a count or a choice word (のうち一つを選ぶ)
    MorphemeIterator m = after;
    for (int i = 0; i < kLookAhead && m.isValid(); ++i) {
        const Morpheme& word = *m;
        // The clause ends at a blank or a punctuation mark.
        if (word.posCode() == pos::kSpace ||
            (!word.text().empty() && numeral::inSet(u"、。，．；;：:！？!?", word.text().front()))) {
            return false;
        }
        // A choice between the values and something else (1,2,345円またはそれ以上) shows no list: a choice
        // conjunction counts only after values that split as listed ones.
        if (values && word.hasWordId(kChoiceConjunctionWordId)) return true;
        // A count of kinds right after the digits counts them (12,345種): it names no list of them.
        if (word.hasWordId(kShowsListWordId) && i > 0) {
            // A count of kinds needs its number (2種類, 二通り) and says the values are several; a choice word
            // (いずれ, 選べる) stands alone and shows a list only after digits that split into values of one scale
            // (1,2,345円のいずれか is one amount grouped wrongly).
            const std::uint32_t code = word.posCode();
            const bool pronoun = code >= pos::kPronounFirst && code <= pos::kPronounLast;
            const bool verbalNoun = code == 29;  // 選択
            if (pronoun || verbalNoun || !word.testClass(kClassBase, 0x8000)) return values;
            const Morpheme& number = m.at(-1);
            if (number.elementCount() != 0 &&
                (number.posCode() == kNumeralCode || number.posCode() == kNumeralCodeOther)) {
                return true;
            }
        }
        if (!m.nextInSentence()) break;
    }
    return false;
}

bool SuusiAyamariFunc::namesAmount() const {
    MorphemeIterator m = numeralStart_;
    while (m.isValid() && m.prevInSentence()) {
        if ((*m).hasWordId(kNamesAmountWordId)) return true;
    }
    return false;
}

bool SuusiAyamariFunc::namesTuple() const {
    // From the morpheme where the numeral starts back to the sentence's start.
    MorphemeIterator m = numeralStart_;
    while (m.isValid() && m.prevInSentence()) {
        if ((*m).hasWordId(kNamesTupleWordId)) return true;
    }
    return false;
}

std::uint32_t SuusiAyamariFunc::writtenAlphabet() const {
    std::uint32_t bits = 0;
    if (savedAttributes_.hasHalfwidthDigit) bits |= kAscii;
    if (savedAttributes_.hasFullwidthDigit) bits |= kFullwidth;
    if (savedAttributes_.isKanjiForm || savedAttributes_.hasDaijiForm) bits |= kKanji;
    return bits;
}

bool SuusiAyamariFunc::detectMixedDigits(const NumeralCursor& start, const NumeralCursor& end,
                                         std::vector<std::uint32_t>& kinds) {
    kinds.clear();
    std::fill(std::begin(digitCounts_), std::end(digitCounts_), 0u);
    for (NumeralCursor c = start; c.usable() && c.position() < end.position(); c.forward()) {
        for (int i = 0; i < 6; ++i) {
            if (numeral::inSet(kCountedClasses[i], c.current())) ++digitCounts_[i];
        }
    }
    const int classes = (digitCounts_[0] > 0) + (digitCounts_[1] > 0) + (digitCounts_[4] + digitCounts_[5] > 0);
    if (classes < 2) return false;
    kinds = orderDigitKinds(digitCounts_);
    return true;
}

bool SuusiAyamariFunc::detectGroupingError(const CharIterator& first, const CharIterator& lastInt,
                                           const MorphemeIterator& after) const {
    const std::u16string written = textOf(first, lastInt);
    if (written.find_first_of(numeral::SmallUnits.data(), 0, numeral::SmallUnits.size()) != std::u16string::npos) {
        return false;
    }
    const auto& allowed = analyser_.allowedSeparators;
    if (std::none_of(written.begin(), written.end(),
                     [&](char16_t c) { return std::find(allowed.begin(), allowed.end(), c) != allowed.end(); })) {
        return false;
    }
    const bool amount = countsSomething(after);
    if (isNumberList(written, amount)) return false;
    if (isTuple(written, *first.charAt(-1), *lastInt.charAt(1), namesTuple(), amount, namesAmount())) return false;
    // Values listed before their unit: a choice or a count of kinds after them (300,1,200円の2種類,
    // 500,1,000,1,500円のいずれか) shows a list, not one number grouped wrongly.
    if (showsList(after, splitsIntoValues(written))) return false;
    // Digits joined to letters are notation (a serial line ttyS0,9600n8, a version v1,2), not a grouped number,
    // unless the letters are a unit (1,2,345km).
    if (isLatinLetter(*first.charAt(-1)) || (!amount && isLatinLetter(*lastInt.charAt(1)))) return false;
    // The standard reading of the transliteration (the analyser's last reading) against the integer part.
    CharIterator f, l;
    analyser_.getNumeralRange(f, l);
    if (!f.isValid() || !l.isValid()) return false;
    if (unitsBetween(f, l) == unitsBetween(first, lastInt)) return false;
    const char16_t next = *l.charAt(1);
    return next != 0 && !isNumeralUnitChar(next);
}

void SuusiAyamariFunc::reportFinding(const std::vector<std::u16string>& candidates, std::uint32_t kind,
                                     const CharIterator& begin, const CharIterator& end,
                                     const std::optional<std::u16string>& key) {
    counted_ptr<ProofElementImpl> element(createElement());
    element->reason = ruleMessage(kClass, kindKey("reason.", kind));
    element->detail = ruleMessage(kClass, kindKey("detail.", kind));
    element->setRange(begin, end);
    for (const std::u16string& c : candidates) addCandidateWord(CandidateWordImpl(c), element->candidates);
    if (key) element->key.textKey = *key;
    sink_->notifyElement(element);
}

void SuusiAyamariFunc::reportMixedDigits(const NumeralCursor& start, const NumeralCursor& end, const CharIterator& last,
                                         const std::vector<std::uint32_t>& kinds, bool sameSpan) {
    expression_.setMarkA(savedAttributes_.separatorChar);
    expression_.setMarkB(savedAttributes_.decimalChar);
    std::vector<std::u16string> candidates;
    if (sameSpan) {
        // The analyser's digits hold the value of the transliteration, which is the value of the numeral.
        const NumeralParts& parts = analyser_.parts();
        const NumeralAttributes transliterated = analyser_.attributes();
        for (const std::uint32_t k : kinds) {
            expression_.setSource(start, end, &parts, &parts.fractionDigits);
            for (const std::uint32_t code : candidateFormatCodes(transliterated, k)) {
                std::u16string out;
                expression_.format(code, out);
                if (!out.empty()) candidates.push_back(out);
            }
        }
    }
    removeDuplicateStrings(candidates, textOf(start.iterator(), last));
    reportFinding(candidates, numeral_fault::kMixedDigits, start.iterator(), last, std::nullopt);
}

bool SuusiAyamariFunc::reportGroupingError(const CharIterator& first, const CharIterator& lastInt,
                                           const MorphemeIterator& after) {
    std::u16string s = textOf(first, lastInt);
    // Values that split as listed ones are reported, but never joined into one number (300,1,200 is no 3,001,200),
    // unless a word that names one amount stands before them (合計は1234,567円).
    const bool values = !namesAmount() && splitsIntoValues(s);
    s.erase(std::remove(s.begin(), s.end(), static_cast<char16_t>(savedAttributes_.separatorChar)), s.end());
    std::vector<std::u16string> candidates;
    NumberAnalizer fresh;
    CharIterator f, l;
    bool accepted = !s.empty() && fresh.analyze(NumeralCursor(CharIterator(0, s, 0)), false);
    if (accepted) {
        fresh.getNumeralRange(f, l);
        accepted = f.isValid() && l.isValid() && f.index() == 0 && l.index() + l.charLength() == s.size();
    }
    if (accepted) {
        // A number below 1000 has no groups to misplace.
        if (highestNonzeroExponent(fresh.integerDigits()) < 3) return false;
        std::uint32_t style = 0;
        const bool p = savedAttributes_.hasSeparator != 0;
        if (savedAttributes_.hasSmallUnit) {
            style = p ? 0 : kUnitWords;
        } else if (savedAttributes_.hasLargeUnit) {
            style = p ? kSeparatedPaddedGroups : 0;
        } else {
            style = p ? kSeparated : kPlain;
        }
        if (style != 0 && !values) {
            expression_.setMarkA(savedAttributes_.separatorChar);
            expression_.setMarkB(savedAttributes_.decimalChar);
            CharIterator endIt = lastInt;
            endIt.forward(1);
            expression_.setSource(NumeralCursor(first), NumeralCursor(endIt), &fresh.parts(), nullptr);
            std::u16string out;
            expression_.format(writtenAlphabet() | style, out);
            if (!out.empty()) candidates.push_back(out);
        }
    }
    std::u16string key = ruleMessage(kClass, "key.grouping") + u"\"";
    if (after.isValid()) key += (*after).text();
    key += u"\"";
    reportFinding(candidates, numeral_fault::kGrouping, first, lastInt, key);
    return true;
}

void SuusiAyamariFunc::reportDecimalWithUnits(const CharIterator& first, const CharIterator& last) {
    // The value is the decimal numeral before the unit words raised by their powers (12.5万 is 125000); a
    // value that keeps a fraction gets no candidate.
    std::u16string written = textOf(first, last);
    std::size_t unitsAt = written.size();
    while (unitsAt > 0 && isNumeralUnitChar(written[unitsAt - 1])) --unitsAt;
    std::vector<std::u16string> candidates;
    std::int32_t power = 0;
    for (std::size_t i = unitsAt; i < written.size(); ++i) power += numeralUnitExponent(written[i]);
    const std::u16string decimal = written.substr(0, unitsAt);
    NumberAnalizer fresh;
    CharIterator f, l;
    if (power > 0 && !decimal.empty() && fresh.analyze(NumeralCursor(CharIterator(0, decimal, 0)), false)) {
        fresh.getNumeralRange(f, l);
        const bool whole = f.isValid() && l.isValid() && f.index() == 0 && l.index() + l.charLength() == decimal.size();
        NumeralParts value;
        bool integral = whole;
        for (const auto& [p, digit] : fresh.integerDigits()) addDigitAt(value.integerDigits, p + power, digit);
        for (const auto& [p, digit] : fresh.fractionDigits()) {
            if (p + power >= 0) {
                addDigitAt(value.integerDigits, p + power, digit);
            } else if (digit != 0) {
                integral = false;
            }
        }
        for (std::int32_t p = 0; p < power; ++p) addDigitAt(value.integerDigits, p, 0);
        if (integral) {
            expression_.setMarkA(savedAttributes_.separatorChar);
            expression_.setMarkB(savedAttributes_.decimalChar);
            CharIterator endIt = last;
            endIt.forward(1);
            expression_.setSource(NumeralCursor(first), NumeralCursor(endIt), &value, nullptr);
            std::u16string out;
            expression_.format(writtenAlphabet() | (savedAttributes_.hasSeparator ? kSeparated : kPlain), out);
            if (!out.empty()) candidates.push_back(out);
        }
    }
    reportFinding(candidates, numeral_fault::kDecimalWithUnits, first, last, std::nullopt);
}

bool SuusiAyamariFunc::checkNumeral(const NumeralCursor& start, const NumeralCursor& integerEnd,
                                    const NumeralCursor& end, const MorphemeIterator& after) {
    const CharIterator first = start.iterator();
    const CharIterator lastInt = backOne(integerEnd);
    const CharIterator last = end == start ? end.iterator() : backOne(end);
    const std::int32_t writtenSpan = unitsBetween(first, last);

    // The candidate builders may have pointed the expression at digits that lived only for their call.
    expression_.clear();
    expression_.formatRange(start, end, 4, transliteration_);
    const bool reread = analyser_.NumberAnalizer::analyze(NumeralCursor(CharIterator(0, transliteration_, 0)), false);
    bool sameSpan = false;
    if (reread) {
        CharIterator f, l;
        analyser_.getNumeralRange(f, l);
        sameSpan = f.isValid() && l.isValid() && unitsBetween(f, l) == writtenSpan;
    }

    std::uint32_t detected = 0;
    std::vector<std::uint32_t> kinds;
    if (detectMixedDigits(start, end, kinds)) detected |= numeral_fault::kMixedDigits;
    if (integerEnd.position() > start.position() && analyser_.hasUnitOrderError(first, lastInt)) {
        detected |= numeral_fault::kUnitOrder;
    }
    if (savedAttributes_.separatorChar != 0 && reread && detectGroupingError(first, lastInt, after)) {
        detected |= numeral_fault::kGrouping;
    }
    if ((savedAttributes_.hasSmallUnit || savedAttributes_.hasLargeUnit) && savedAttributes_.hasDecimalPoint) {
        detected |= numeral_fault::kDecimalWithUnits;
    }
    const std::uint32_t enabled = option_ & detected;
    if (enabled == 0) return false;
    // A numeral with several faults gets one combined finding, also when only one of them is switched on;
    // when a grouping fault is among them there is no finding at all (the digits are then as likely a list
    // or an identifier as one misgrouped number).
    if (std::popcount(detected) > 1) {
        if ((detected & numeral_fault::kGrouping) != 0) return false;
        reportFinding({}, numeral_fault::kSeveral, first, last, std::nullopt);
        return true;
    }
    switch (enabled) {
        case numeral_fault::kMixedDigits:
            reportMixedDigits(start, end, last, kinds, sameSpan);
            return true;
        case numeral_fault::kUnitOrder:
            reportFinding({}, numeral_fault::kUnitOrder, first, lastInt,
                          textOf(first, lastInt) + ruleMessage(kClass, "key.order"));
            return true;
        case numeral_fault::kGrouping:
            return reportGroupingError(first, lastInt, after);
        default:
            reportDecimalWithUnits(first, last);
            return true;
    }
}

bool SuusiAyamariFunc::checkMorphemes(MorphemeIterator& mi, EventManager& events) {
    sink_ = &events;
    while (mi.isValid() && !isNumeralMorpheme(mi) && !isLargeUnitMorpheme(mi)) mi.forward(1);
    if (!mi.isValid()) return false;
    CharIterator ch = mi.charIterator(true);
    if (!findNumeralStart(mi, ch)) return false;
    bool result = false;
    for (;;) {
        const MorphemeIterator saved = mi;
        bool beyond = false;
        if (analyser_.analyze(NumeralCursor(ch))) {
            if (morphemeLength(mi) < unitsBetween(ch, analyser_.start().iterator())) {
                // The numeral begins beyond this morpheme: look again from the next one.
                mi.forward(1);
                beyond = true;
            } else {
                // A decimal fraction followed by unit words (12.5万) is one numeral to this rule.
                NumeralCursor numeralEnd = analyser_.end();
                bool unitsAfterFraction = false;
                if (analyser_.attributes().hasDecimalPoint) {
                    NumeralCursor x = numeralEnd;
                    while (x.usable() && isNumeralUnitChar(x.current())) x.forward();
                    if (x.position() > numeralEnd.position()) {
                        MorphemeIterator holder = mi;
                        syncMorphemeIterator(x.iterator(), holder);
                        if (charOffsetInMorpheme(x.iterator(), holder) == 0) {
                            numeralEnd = x;
                            unitsAfterFraction = true;
                        }
                    }
                }
                ch = numeralEnd.iterator();
                syncMorphemeIterator(ch, mi);
                if (!unitsAfterFraction && mi.isValid() && (!mi.isLast() || ch.isValid()) &&
                    charOffsetInMorpheme(ch, mi) > 0 && !hasNumeralCode(*mi)) {
                    // The numeral ends inside a word: cut it back to the word's start, and a separator left
                    // at its new end too.
                    analyser_.compareSpan(charOffsetInMorpheme(ch, mi));
                    ch = analyser_.end().iterator();
                    if (ch.range().position != saved.range().position) {
                        const char16_t before = *ch.charAt(-1);
                        if (before != 0 && before == analyser_.attributes().separatorChar) {
                            analyser_.compareSpan(1);
                            ch = analyser_.end().iterator();
                        }
                    }
                    mi = saved;
                    syncMorphemeIterator(ch, mi);
                    numeralEnd = analyser_.end();
                }
                analyser_.computeAttributes(false);
                savedAttributes_ = analyser_.attributes();
                const NumeralCursor start = analyser_.start();
                const NumeralCursor integerEnd = analyser_.integerEnd();
                if (unitsAfterFraction) {
                    const std::u16string units = textOf(analyser_.end().iterator(), backOne(numeralEnd));
                    for (const char16_t c : units) {
                        if (isSmallUnitChar(c))
                            savedAttributes_.hasSmallUnit = 1;
                        else
                            savedAttributes_.hasLargeUnit = 1;
                    }
                }
                if (numeralEnd.position() > start.position()) {
                    numeralStart_ = saved;
                    result = checkNumeral(start, integerEnd, numeralEnd, ch.isValid() ? mi : MorphemeIterator());
                    if (!mi.isValid()) return result;
                }
            }
        }
        if (!beyond) {
            ch.forward(1);
            if (!ch.isValid()) {
                while (mi.nextInSentence()) {}
                return result;
            }
            syncMorphemeIterator(ch, mi);
            if (!mi.isValid()) return result;
        }
        if (!mi.isValid() || !findNumeralStart(mi, ch)) return result;
    }
}

}  // namespace zmprf
