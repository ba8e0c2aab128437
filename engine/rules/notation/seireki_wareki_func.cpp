/*
 * Checks that a Western year and a Japanese era year written as a pair, the second in brackets,
 * name the same year, and that each numeral is written in an accepted way. checkPhrases has
 * matchPair read the morphemes into the shared members seireki_ and wareki_, Western year first
 * and, if that gives 0, era first. The report and check methods put findings into pending_ and
 * clear the complete flag of an expression they have dealt with, which keeps later checks from
 * reporting it again. pending_ reaches the event manager only when matchPair returns 2.
 */
#include "engine/rules/notation/seireki_wareki_func.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>

#include "engine/core/event_manager.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/text/morpheme.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr char kClass[] = "SeirekiWarekiFunc";
constexpr char16_t kGannen[] = u"元";
// Codes of the analyser: a blank that may stand between a year and a bracket, opening and closing brackets,
// and the phrase type passed over after another calendar's name.
constexpr std::uint32_t kBlankCode = 673;
constexpr std::uint32_t kOpeningBracketCode = 676;
constexpr std::uint32_t kClosingBracketCode = 677;
constexpr std::uint32_t kSkippedPhraseCode = 11;

const std::u16string& text(const char* key) { return ruleMessage(kClass, key); }

// The template with each "%s" replaced, in order, by the values; the values are never read as templates.
std::u16string fill(const std::u16string& pattern, std::initializer_list<std::u16string> values) {
    std::u16string out;
    auto value = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Once the values run out, a further "%s" is copied as ordinary text; values without a
        // place in the pattern are dropped.
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u's' && value != values.end()) {
            out += *value++;
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

std::u16string decimal(std::int64_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The year's unit: 年 or 年度, also where the analyser joins it to the word after it into one (年版, 年産, 年度末,
// 年内: read ネン…; not 年上 or 年寄り, words read トシ…).
bool isYearUnit(const Morpheme& m) {
    if (m.elementCount() == 0) return false;
    const std::u16string& s = m.text();
    if (s == u"年" || s == u"年度") return true;
    return s.size() > 1 && s.front() == u'年' && m.reading().starts_with(u"ネン");
}

// Only the first character counts: "H" and "Ｈ" pass, 平成 and an empty string do not.
bool isCapitalLatin(const std::u16string& s) {
    return !s.empty() && ((s[0] >= u'A' && s[0] <= u'Z') || (s[0] >= u'Ａ' && s[0] <= u'Ｚ'));
}

// An invalid iterator gives an empty string, which is how matchPair recognises, through endText,
// that no year unit was written.
std::u16string surface(const MorphemeIterator& m) { return m.isValid() ? (*m).text() : std::u16string(); }

void addCandidate(ProofElementImpl& finding, const std::u16string& word) {
    addCandidateWord(CandidateWordImpl(word), finding.candidates);
}

// packRuleAttributes turns this block into 0x4011, and convertYearNumeral makes the request
// 0x404011 of it.
NumeralAttributes arabicBlock() {
    NumeralAttributes a;
    a.hasHalfwidthDigit = 1;
    a.styleMask = 4;
    a.notationKind = 2;
    return a;
}

// This block packs to 0x5021. convertYearNumeral then drops 0x4000 because 0x1000 is set too, so
// the request becomes 0x401021.
NumeralAttributes kanjiBlock() {
    NumeralAttributes a;
    a.isKanjiForm = 1;
    a.styleMask = 6;
    a.notationKind = 6;
    return a;
}

// The sentence text from the end of one morpheme to the start of a later one (empty when they touch).
std::u16string textBetween(const MorphemeIterator& before, const MorphemeIterator& after) {
    if (!before.isValid() || !after.isValid()) return {};
    const ElementRange a = before.range();
    const ElementRange b = after.range();
    const std::uint32_t from = a.position + a.length;
    // Covers touching and overlapping ranges alike, and keeps the unsigned subtraction below from
    // wrapping.
    if (b.position <= from) return {};
    const CharIterator c = after.charIterator(true);
    const std::uint32_t n = b.position - from;
    // The text is read backwards from the later morpheme, so both must lie in the same text. With
    // the first at position 4 and length 3 and the second at 9, n is 2 and units 7 and 8 are
    // returned.
    return std::u16string(c.text() - n, n);
}

// Whether the text of some morpheme of the phrase ends in one of the two units: no text joined from the
// phrase's morphemes ends in them otherwise.
bool endsSomeMorphemeIn(const Phrase& phrase, char16_t a, char16_t b) {
    for (std::uint32_t i = 0; i < phrase.morphemeCount(); ++i) {
        const std::u16string& t = phrase.morphemeAt(i).text();
        if (!t.empty() && (t.back() == a || t.back() == b)) return true;
    }
    return false;
}

}  // namespace

// Accepts the digits 0 to 9 only, so signs, full-width digits and a decimal point give no value.
// Leading zeros are harmless ("0012" is 12), and a number beyond 32 bits such as 2147483648 gives
// no value instead of a wrapped one.
std::optional<std::int32_t> parseYearNumber(const std::u16string& digits) {
    if (digits.empty()) return std::nullopt;
    std::string ascii;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9') return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error == std::errc::result_out_of_range || error != std::errc() || end != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    return value;
}

// Packs the attributes into the bit layout used for conversion requests: the low byte tells the
// kind of digits, 0x1000 to 0x4000 the style, and the two top bytes hold the separator and decimal
// codes. Half-width digits with style mask 4 give 0x4011. Kanji and daiji bits are added to the
// digit bits, so mixed numerals keep both.
std::uint32_t packRuleAttributes(const NumeralAttributes& a) {
    std::uint32_t b = 0;
    if (a.hasHalfwidthDigit && !a.hasFullwidthDigit)
        b = 0x11;
    else if (a.hasHalfwidthDigit && a.hasFullwidthDigit)
        b = 0x10;
    else if (a.hasFullwidthDigit)
        b = 0x12;
    if (a.hasDaijiForm) b |= 0x22;
    if (a.isKanjiForm) b |= 0x21;
    if (a.styleMask & 1) b |= 0x2000;
    if (a.styleMask & 2) b |= 0x1000;
    if (a.styleMask & 4) b |= 0x4000;
    b |= static_cast<std::uint32_t>(a.separatorCode) << 16;
    b |= static_cast<std::uint32_t>(a.decimalCode) << 24;
    return b;
}

bool isCalendarLabel(MorphemeIterator& iterator, bool advance) {
    if (!iterator.isValid()) return false;
    const std::u16string_view rest(iterator.text(), iterator.restLength());
    if (rest.empty() || (rest.front() != u'西' && rest.front() != u'グ')) return false;  // how the labels start
    for (const std::u16string_view label : {u"西暦", u"グレゴリオ暦", u"グレゴリウス暦"}) {
        if (rest.substr(0, label.size()) != label) continue;
        const MorphemeIterator last = seekMorpheme(iterator, static_cast<std::uint32_t>(label.size()));
        // The label has to end where a morpheme ends; if the analyser joined it to following
        // characters, the range is longer than the label and there is no match.
        if (!last.isValid() || getRange(iterator, last).length != label.size()) return false;
        // The iterator is left on the label's last morpheme, not after it, so the caller has to
        // take one more step to reach the numeral.
        if (advance) iterator = last;
        return true;
    }
    return false;
}

void YearExpression::reset() {
    complete = false;
    start = MorphemeIterator();
    end = MorphemeIterator();
    numeralDetail.set({}, {});
    // -1 means not worked out yet. resolveYear later stores the year, or 0 for a numeral that
    // names no valid year.
    year = -1;
}

std::u16string YearExpression::startText() const { return surface(start); }
std::u16string YearExpression::endText() const { return surface(end); }

void WesternYear::reset() {
    YearExpression::reset();
    eras.clear();
}

// Returns true for a numeral even without label or unit, since a bracket may still make it half of
// a pair. It counts as complete by itself only with both, as in 西暦2019年. On success the iterator
// stands on the last morpheme read, the numeral or its unit; on failure it may already have moved
// past the label.
bool WesternYear::parse(MorphemeIterator& it) {
    reset();
    const bool label = isCalendarLabel(it, true);
    if (label && !it.nextInSentence()) return false;
    if (!it.isValid() || !(*it).getAddInfo(numeralDetail)) return false;
    start = it;
    // A numeral with nothing after it has neither a unit nor a bracket, so it can be no year
    // expression here.
    if (it.at(1).elementCount() == 0) return false;
    if (isYearUnit(it.at(1))) {
        it.nextInSentence();
        end = it;
        complete = label;
    }
    return true;
}

// Works the year out once and keeps it. False means there was no numeral text to read; a numeral
// that was read but names no usable year gives true with year 0.
bool WesternYear::resolveYear() {
    if (year != -1) return true;
    if (numeralDetail.getAttributes().hasDecimalPoint) {
        year = 0;
        return true;
    }
    if (numeralDetail.getText().empty()) return false;
    const auto v = parseYearNumber(numeralDetail.getText());
    // The value is tested before erasForYear, which fills eras. A year without any era becomes 0,
    // so the candidate builders, which run only for a positive Western year, have eras to work
    // with.
    year = v && *v >= 1 && erasForYear(*v, eras) ? *v : 0;
    return true;
}

void EraYear::reset() {
    YearExpression::reset();
    eraName = MorphemeIterator();
    startOverride.clear();
    endOverride.clear();
    era = nullptr;
}

// Accepts an era name followed by a numeral, by 元年 or 元年度 as one morpheme, or by 元 alone. The last
// form is not complete, because no unit belongs to it; like a numeral without unit, it needs the
// pair in matchPair.
bool EraYear::parse(MorphemeIterator& it) {
    reset();
    if (!it.isValid()) return false;
    era = lookupEra((*it).text());
    if (era == nullptr) return false;
    eraName = it;
    if (!it.nextInSentence()) return false;
    if ((*it).getAddInfo(numeralDetail)) {
        start = it;
        if (isYearUnit(it.at(1))) {
            it.nextInSentence();
            end = it;
            complete = true;
        }
        return true;
    }
    const std::u16string s = (*it).text();
    if (s == u"元年" || s == u"元年度") {
        // One morpheme holds both the numeral and the unit, so start and end are the same. The
        // overrides split its text: for 元年度, startText gives 元 and endText gives 年度. The numeral
        // is recorded as "1" so that resolveYear can count with it.
        start = end = it;
        numeralDetail.set(u"1", {});
        startOverride = kGannen;
        endOverride = s.substr(1);
        complete = true;
        return true;
    }
    if (s == kGannen) {
        start = it;
        numeralDetail.set(u"1", {});
        startOverride = kGannen;
        return true;
    }
    return false;
}

std::u16string EraYear::startText() const { return startOverride.empty() ? surface(start) : startOverride; }
std::u16string EraYear::endText() const { return endOverride.empty() ? surface(end) : endOverride; }

bool EraYear::resolveYear() {
    if (year != -1) return true;
    if (era == nullptr) return false;
    if (numeralDetail.getAttributes().hasDecimalPoint) {
        year = 0;
        return true;
    }
    if (numeralDetail.getText().empty()) return false;
    const auto v = parseYearNumber(numeralDetail.getText());
    year = 0;
    if (v && *v >= 1) {
        // In 64 bits: an era year near the 32-bit limit must not wrap into a small year.
        const std::int64_t y = static_cast<std::int64_t>(era->firstYear) - 1 + *v;
        // An era with firstYear 1989 and lastYear 2019 turns year 31 into 1988 + 31 = 2019, while
        // year 32 would be 2020 and leaves 0. A lastYear of 0 marks an era that is still open and
        // has no upper limit of its own.
        if (y > 0 && y <= std::numeric_limits<std::int32_t>::max() && (y <= era->lastYear || era->lastYear == 0)) {
            year = static_cast<std::int32_t>(y);
        }
    }
    return true;
}

SeirekiWarekiFunc::SeirekiWarekiFunc() : SeirekiWarekiFunc(rosterEntry("SeirekiWarekiFunc")) {}

SeirekiWarekiFunc::SeirekiWarekiFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void SeirekiWarekiFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    // The bits choose the checks: 1 compares the two years of a pair, 2 checks era numerals, 4
    // checks Western numerals, 0x10 asks for 元 in an era's first year and 0x20 for a number there.
    option_ = static_cast<std::int32_t>(optionValue(options));
    setEnabled(option_ != 0);
}

// Rewrites a year numeral in the notation described by the attributes, with null meaning that no
// notation is to be copied. A Western year keeps only the digit kind from the low byte, since its
// style is fixed; an era year also keeps its own style bits.
std::u16string SeirekiWarekiFunc::convertYearNumeral(Kind kind, const std::u16string& text,
                                                     const NumeralAttributes* attributes) {
    const std::uint32_t b = attributes != nullptr ? packRuleAttributes(*attributes) : 0;
    std::uint32_t request = 0;
    if (kind == Kind::Western) {
        request = (b & 0xFF) | 0x404000;
    } else {
        // Attributes that pack to 0, as those recorded for 元 do, are replaced by 0x4012; only a
        // null pointer leaves the request without a digit kind.
        std::uint32_t r = attributes != nullptr ? (b == 0 ? 0x4012 : b & 0xFFFF) : 0;
        if (text == kGannen) {
            // 元 is turned into a number only if bit 0x20 asks for it, and then into a one that
            // fits the digit kind: kanji, half-width or, failing both, full-width.
            if ((option_ & 0x20) == 0) return text;
            if ((r & 0x20) && (r & 0x01)) return u"一";
            if ((r & 0x10) && (r & 0x01)) return u"1";
            return u"１";
        }
        if (r & 0x10) {
            // For Arabic digits the style bits 0x1000 and 0x2000 are cleared and 0x4000 is set,
            // whatever style was written.
            r = (r & 0xFFFF40FF) | 0x4000;
        } else if (r & 0x20) {
            // The order of these two tests matters when all three style bits are set: 0x7021 first
            // loses 0x2000 and then 0x4000, leaving 0x1021.
            if ((r & 0x2000) && (r & 0x4000)) r &= ~0x2000u;
            if ((r & 0x1000) && (r & 0x4000)) r &= ~0x4000u;
        }
        request = r | 0x400000;
    }
    std::vector<std::u16string> out;
    converter_.convert(text, request, out);
    // The converter may return no form, for example for a text it has nothing different to offer
    // for; the numeral is then kept as written.
    std::u16string result = out.empty() ? text : out.front();
    if (kind == Kind::Era && (option_ & 0x10) &&
        (result == u"１" || result == u"1" || result == u"一" || result == u"壱")) {
        result = kGannen;
    }
    return result;
}

// Gives the ways in which an era year may be offered. It normally has one entry, in the notation
// of the year that was written. It reads wareki_ and seireki_, so both must hold the current pair.
std::vector<std::u16string> SeirekiWarekiFunc::eraNumberVariants(const std::u16string& number) {
    const std::u16string v = convertYearNumeral(Kind::Era, number, &wareki_.numeralDetail.getAttributes());
    if (wareki_.startText() != kGannen || v == kGannen) return {v};
    // Written with 元, the era year shows no notation of its own: offer digits and kanji.
    const NumeralAttributes arabic = arabicBlock();
    const NumeralAttributes kanji = kanjiBlock();
    const std::u16string digits =
        seireki_.numeralDetail.getAttributes().hasHalfwidthDigit ? convertYearNumeral(Kind::Era, number, &arabic) : v;
    return {digits, convertYearNumeral(Kind::Era, number, &kanji)};
}

// Tells whether the first year is offered as 元. Bit 0x10 always allows it, and bit 0x20 alone
// rules it out. With neither set it depends on the name: 元 may follow 平成 but not a Latin
// abbreviation such as H.
bool SeirekiWarekiFunc::firstYearWithGannen(std::int32_t n, const std::u16string& abbreviation) const {
    return n == 1 && ((option_ & 0x10) || ((option_ & 0x30) == 0 && !isCapitalLatin(abbreviation)));
}

void SeirekiWarekiFunc::orderWrittenEraFirst() {
    const EraEntry* written = lookupEra(surface(wareki_.eraName));
    if (written == nullptr) return;
    // A year in which one era ended and another began can belong to both. The era the user wrote
    // moves to the front, so its candidate comes first, and the others keep their order.
    std::stable_partition(seireki_.eras.begin(), seireki_.eras.end(),
                          [&](const EraEntry* e) { return e->name == written->name; });
}

counted_ptr<ProofElementImpl> SeirekiWarekiFunc::pairFinding() {
    counted_ptr<ProofElementImpl> finding(createElement());
    finding->reason = text("reason.pair");
    finding->detail = text("detail.pair");
    return finding;
}

// Builds corrections for a Western year with the era year in brackets. For 2018年（平成31年） the
// Western year is kept first, and 2018 - 1989 + 1 = 30 gives 2018年（平成30年）; after that the era year
// is kept, giving 2019年（平成31年）. The finding's range ends at the closing bracket, so each candidate
// must contain the brackets and everything between them.
void SeirekiWarekiFunc::buildWesternFirstCandidates(ProofElementImpl& finding) {
    MorphemeIterator afterNumeral = seireki_.start;
    afterNumeral.nextInSentence();
    std::u16string mid;
    // Starting right after the numeral, this takes in the unit if there is one, any blank and the
    // opening bracket.
    getText(mid, afterNumeral, openBracket_);
    const std::u16string eraText = surface(wareki_.eraName);
    const std::u16string closeText = surface(closeBracket_);
    const std::u16string w0 = convertYearNumeral(Kind::Western, seireki_.startText(), nullptr);
    const std::u16string tail = wareki_.endText() + closeText;
    for (const EraEntry* r : seireki_.eras) {
        const std::u16string a = eraAbbreviationLike(*r, eraText);
        const std::int32_t n = seireki_.year - r->firstYear + 1;
        if (firstYearWithGannen(n, a)) addCandidate(finding, w0 + mid + a + kGannen + tail);
        // With n = 1 and bit 0x10 set, the number would itself be turned into 元 and repeat the
        // candidate just added.
        if (n != 1 || (option_ & 0x10) == 0) {
            for (const std::u16string& v : eraNumberVariants(decimal(n)))
                addCandidate(finding, w0 + mid + a + v + tail);
        }
    }
    const std::u16string w1 =
        convertYearNumeral(Kind::Western, decimal(wareki_.yearOrZero()), &seireki_.numeralDetail.getAttributes());
    for (const std::u16string& v : eraNumberVariants(wareki_.startText())) {
        addCandidate(finding, w1 + mid + eraText + v + tail);
    }
}

// The counterpart for an era year with the Western year in brackets. The year outside the brackets
// is again the one kept first: 平成31年（2018年） gives 平成31年（2019年） and then 平成30年（2018年）. A label such
// as 西暦 inside the brackets stands before seireki_.start, so it falls into the text between and is
// preserved.
void SeirekiWarekiFunc::buildEraFirstCandidates(ProofElementImpl& finding) {
    // The text between the era expression and the Western numeral, taken by position so that an era year
    // and a Western year in one phrase or in adjacent phrases are handled alike.
    const std::u16string mid = textBetween(wareki_.lastIterator(), seireki_.start);
    const std::u16string eraText = surface(wareki_.eraName);
    const std::u16string closeText = surface(closeBracket_);
    const std::u16string westernTail = seireki_.endText() + closeText;
    const std::u16string w1 =
        convertYearNumeral(Kind::Western, decimal(wareki_.yearOrZero()), &seireki_.numeralDetail.getAttributes());
    for (const std::u16string& v : eraNumberVariants(wareki_.startText())) {
        addCandidate(finding, eraText + v + wareki_.endText() + mid + w1 + westernTail);
    }
    const std::u16string w0 = convertYearNumeral(Kind::Western, seireki_.startText(), nullptr);
    const std::u16string tail = wareki_.endText() + mid + w0 + westernTail;
    for (const EraEntry* r : seireki_.eras) {
        const std::u16string a = eraAbbreviationLike(*r, eraText);
        const std::int32_t n = seireki_.year - r->firstYear + 1;
        if (firstYearWithGannen(n, a)) addCandidate(finding, a + kGannen + tail);
        if (n != 1 || (option_ & 0x10) == 0) {
            for (const std::u16string& v : eraNumberVariants(decimal(n))) addCandidate(finding, a + v + tail);
        }
    }
}

void SeirekiWarekiFunc::reportYearMismatch() {
    counted_ptr<ProofElementImpl> finding = pairFinding();
    orderWrittenEraFirst();
    const ElementRange w = seireki_.firstIterator().range();
    const ElementRange e = wareki_.firstIterator().range();
    // matchPair runs in either order and passes none on, so it is worked out here from the
    // positions in the text.
    const bool westernFirst = w.position < e.position || (w.position == e.position && w.length < e.length);
    if (westernFirst) {
        finding->setRange(seireki_.start, closeBracket_);
        buildWesternFirstCandidates(*finding);
    } else {
        finding->setRange(wareki_.eraName, closeBracket_);
        buildEraFirstCandidates(*finding);
    }
    pending_.push_back(finding);
    // The finding covers both expressions, so neither numeral is to be checked again for its
    // notation.
    seireki_.complete = wareki_.complete = false;
}

// Used when the Western year is valid but the era year is not. The comment lists each era of the
// Western year with the year in it, and the candidates replace only the era expression.
void SeirekiWarekiFunc::reportEraYearInvalid() {
    counted_ptr<ProofElementImpl> finding = pairFinding();
    orderWrittenEraFirst();
    const std::u16string eraText = surface(wareki_.eraName);
    const std::u16string unit = wareki_.endText();
    std::u16string items;
    for (const EraEntry* r : seireki_.eras) {
        const std::u16string a = eraAbbreviationLike(*r, eraText);
        const std::int32_t n = seireki_.yearOrZero() - r->firstYear + 1;
        const std::u16string m = convertYearNumeral(Kind::Era, decimal(n), &wareki_.numeralDetail.getAttributes());
        if (!items.empty()) items += text("item.separator");
        // Unless a number is asked for, a first year gets its own text, which needs only the era's
        // name.
        if (n == 1 && (option_ & 0x20) == 0) {
            items += fill(text("item.first"), {r->name});
            if ((option_ & 0x10) || !isCapitalLatin(a)) addCandidate(*finding, a + kGannen + unit);
            if ((option_ & 0x10) == 0) addCandidate(*finding, a + m + unit);
        } else {
            items += fill(text("item.year"), {r->name, m});
            if (n != 1 || (option_ & 0x10) == 0) addCandidate(*finding, a + m + unit);
        }
    }
    finding->setRange(wareki_.eraName, wareki_.lastIterator());
    finding->comment =
        fill(text("comment.eras.of.year"), {convertYearNumeral(Kind::Western, seireki_.startText(), nullptr), items});
    pending_.push_back(finding);
    // The Western year stays complete, so checkWesternNumeral may still add a finding of its own.
    wareki_.complete = false;
}

// Used when the era year is valid but the Western numeral gave 0. The replacement is the year
// worked out from the era, in the digits the user wrote and with the user's unit; the era
// expression stays open to its own check.
void SeirekiWarekiFunc::reportWesternYearInvalid() {
    counted_ptr<ProofElementImpl> finding = pairFinding();
    finding->setRange(seireki_.start, seireki_.lastIterator());
    const std::u16string e = convertYearNumeral(Kind::Era, wareki_.startText(), nullptr);
    const std::u16string y =
        convertYearNumeral(Kind::Western, decimal(wareki_.yearOrZero()), &seireki_.numeralDetail.getAttributes());
    finding->comment = fill(text("comment.era.year.is"), {wareki_.era->name, e, y});
    addCandidate(*finding, y + seireki_.endText());
    pending_.push_back(finding);
    seireki_.complete = false;
}

// Returns 0 if there was nothing to check, 1 if the numeral is in order and 2 if a finding was
// added. Western years are to be written without unit characters, separators or leading zeros.
int SeirekiWarekiFunc::checkWesternNumeral() {
    if (!seireki_.complete || (option_ & 4) == 0) return 0;
    counted_ptr<ProofElementImpl> finding(createElement());
    const NumeralAttributes& a = seireki_.numeralDetail.getAttributes();
    if (!a.hasDecimalPoint && seireki_.numeralDetail.getText() != u"0") {
        const bool unitOrSeparator = a.hasLargeUnit || a.hasSmallUnit || a.hasSeparator;
        const bool zero = a.leadingZero != 0;
        if (!unitOrSeparator && !zero) return 1;
        // Each comment names a single cause, so a numeral with both kinds of fault gets none,
        // though it still gets the corrected candidate.
        if (unitOrSeparator != zero)
            finding->comment = text(unitOrSeparator ? "comment.western.units" : "comment.leading.zero");
        addCandidate(*finding, convertYearNumeral(Kind::Western, seireki_.startText(), nullptr));
    } else {
        // Zero and decimal numbers have no correct form to suggest, so this finding carries a
        // comment but no candidate.
        finding->comment = text("comment.positive");
    }
    finding->setRange(seireki_.start, seireki_.start);
    finding->reason = text("reason.western");
    finding->detail = text("detail.western");
    pending_.push_back(finding);
    seireki_.complete = false;
    return 2;
}

// Returns 0 if the setting or the year does not call for the check, 1 if the first year is written
// as wanted and 2 if the finding has been filled in. The caller has to add it to pending_. When
// both bits are set, 0x10 decides.
int SeirekiWarekiFunc::checkFirstYear(ProofElementImpl& finding) {
    if ((option_ & 0x30) == 0 || wareki_.numeralDetail.getText() != u"1") return 0;
    const bool wantGannen = (option_ & 0x10) != 0;
    const bool writtenGannen = wareki_.startText() == kGannen;
    if (wantGannen == writtenGannen) return 1;
    if (wantGannen) {
        finding.reason = text("reason.gannen");
        finding.detail = text("detail.gannen");
        addCandidate(finding, kGannen);
    } else {
        finding.reason = text("reason.one");
        finding.detail = text("detail.one");
        for (const char16_t* c : {u"１", u"1", u"一"}) addCandidate(finding, c);
    }
    // Only the first character: 元 of 元年, the digit of 1年.
    const CharIterator first = wareki_.start.charIterator(true);
    finding.setRange(first, first);
    wareki_.complete = false;
    return 2;
}

int SeirekiWarekiFunc::checkEraNumeral() {
    if (!wareki_.complete) return 0;
    counted_ptr<ProofElementImpl> finding(createElement());
    // Runs before the test of bit 2, because the form of the first year has option bits of its
    // own. A result other than 2 leaves the finding untouched for the checks below.
    if (checkFirstYear(*finding) == 2) {
        pending_.push_back(finding);
        return 2;
    }
    if ((option_ & 2) == 0) return 0;
    const NumeralAttributes& a = wareki_.numeralDetail.getAttributes();
    const std::u16string& digits = wareki_.numeralDetail.getText();
    if (!wareki_.resolveYear() || wareki_.year == 0) {
        if (a.hasDecimalPoint || digits == u"0") {
            finding->comment = text("comment.positive");
        } else {
            // An open era has no last year to name in the comment, so nothing is reported; nor is
            // a numeral that cannot be read as a positive number.
            if (wareki_.era->lastYear == 0) return 0;
            const auto v = parseYearNumber(digits);
            if (!v || *v <= 0) return 0;
            // Counts both end years: 1989 to 2019 gives 2019 - 1989 + 1 = 31, the highest year of
            // that era.
            const std::int32_t max = wareki_.era->lastYear - wareki_.era->firstYear + 1;
            const std::u16string m = convertYearNumeral(Kind::Era, decimal(max), &a);
            finding->comment = fill(text("comment.era.ends"), {wareki_.era->name, m});
        }
    } else {
        // Unit characters count against the numeral only together with Arabic digits; in a kanji
        // numeral such as 三十一 they are the normal way of writing.
        const bool c1 = (a.hasHalfwidthDigit || a.hasFullwidthDigit) && (a.hasLargeUnit || a.hasSmallUnit);
        const bool c2 = a.hasSeparator != 0;
        const bool c3 = a.leadingZero != 0;
        const int count = c1 + c2 + c3;
        if (count == 0) return 1;
        if (count == 1)
            finding->comment = text(c1 ? "comment.era.units" : c2 ? "comment.era.separator" : "comment.leading.zero");
        addCandidate(*finding, convertYearNumeral(Kind::Era, wareki_.startText(), &a));
    }
    finding->setRange(wareki_.start, wareki_.start);
    finding->reason = text("reason.era");
    finding->detail = text("detail.era");
    pending_.push_back(finding);
    wareki_.complete = false;
    return 2;
}

// Reads a at the iterator and b in the brackets after it, then runs the checks. It returns 0 if
// neither expression is complete, 1 if something was read without a finding and 2 if pending_ has
// received one. a and b must be seireki_ and wareki_ in either order, since the checks work on
// those members.
int SeirekiWarekiFunc::matchPair(YearExpression& a, YearExpression& b, MorphemeIterator& it) {
    a.complete = b.complete = false;
    if (!a.parse(it)) return 0;
    const bool unitA = !a.endText().empty();
    openBracket_ = closeBracket_ = MorphemeIterator();
    bool paired = false;
    // The body runs once; each break leaves it as soon as the text stops looking like a pair. What
    // was read up to then stays, so an expression that is complete by itself still has its numeral
    // checked.
    do {
        const int n = it.at(1).posCode() == kBlankCode ? 2 : 1;
        if (it.at(n).elementCount() == 0 || it.at(n).posCode() != kOpeningBracketCode) break;
        it.nextInSentence(n);
        openBracket_ = it;
        // The second expression is read with a copy, so if it fails the caller's iterator stays on
        // the opening bracket.
        MorphemeIterator t = it;
        if (!t.nextInSentence() || !b.parse(t)) break;
        it = t;
        const bool unitGiven = unitA || !b.endText().empty();
        if (it.at(1).elementCount() == 0 || it.at(1).posCode() != kClosingBracketCode) break;
        it.nextInSentence();
        closeBracket_ = it;
        const int k = it.at(1).posCode() == kBlankCode ? 2 : 1;
        // A unit may also follow the closing bracket and serve both years, as in 2019（平成31）年. If
        // there is none in any of the three places, the numbers are not taken for years.
        if (isYearUnit(it.at(k))) {
            it.nextInSentence(k);
        } else if (!unitGiven) {
            break;
        }
        paired = true;
        // The brackets stand in for what is missing: a Western year without 西暦 is not complete
        // alone, but it is as half of a pair.
        a.complete = b.complete = true;
    } while (false);
    if (!a.complete && !b.complete) return 0;

    int pairResult = 0;
    if (paired && (option_ & 1) && seireki_.complete && wareki_.complete) {
        const std::int32_t ys = seireki_.resolveYear() ? seireki_.year : 0;
        const std::int32_t yw = wareki_.resolveYear() ? wareki_.year : 0;
        // A year of 0 is one that could not be resolved. If just one side is valid, it is used to
        // correct the other; if neither is, only the numeral checks below can report anything.
        if (ys > 0 && yw > 0) {
            if (ys == yw) {
                pairResult = 1;
            } else {
                reportYearMismatch();
                pairResult = 2;
            }
        } else if (ys > 0) {
            reportEraYearInvalid();
            pairResult = 2;
        } else if (yw > 0) {
            reportWesternYearInvalid();
            pairResult = 2;
        }
    }
    // These come after the pair reports, which clear complete on what they have covered; both
    // checks return 0 for such an expression.
    const int r1 = checkWesternNumeral();
    const int r2 = checkEraNumeral();
    const int numeral = r1 == 2 ? 2 : r1 == 1 ? (r2 == 2 ? 2 : 1) : r2;
    return pairResult == 2 || numeral == 2 ? 2 : 1;
}

bool SeirekiWarekiFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    MorphemeIterator m = phrase.firstMorpheme();
    if (!m.isValid()) return false;
    const bool label = isCalendarLabel(m, false);
    if (!label && endsSomeMorphemeIn(*phrase, u'暦', u'紀')) {
        // A year after another calendar's name (皇紀, 旧暦) is passed over; an era name ending in 暦 is none.
        const std::u16string t = (*phrase).partText(0);
        if (!t.empty() && (t.back() == u'暦' || t == u"皇紀") && lookupEra(t) == nullptr) {
            // The steps are made on copies, so at the end of the text a failed step leaves the
            // caller's phrase where it was.
            PhraseIterator next = phrase;
            if (next.forward(1)) {
                phrase = next;
                PhraseIterator further = phrase;
                if ((*phrase).posCode() == kSkippedPhraseCode && further.forward(1)) phrase = further;
            }
            return false;
        }
    }
    m = phrase.firstMorpheme();
    pending_.clear();
    // Both expressions start with a calendar label, a numeral or an era name; without one neither reading
    // moves the iterator and nothing is found.
    if (!label && !(*m).getAddInfo(probe_) && lookupEra((*m).text()) == nullptr) return false;
    // The era-first reading is tried only if the Western-first one recognised nothing; a result of
    // 1 already settles the text.
    int r = matchPair(seireki_, wareki_, m);
    if (r == 0) r = matchPair(wareki_, seireki_, m);
    // The phrase only moves forward, to the one where reading stopped, so a pair spread over
    // several phrases is not read again from its middle.
    if (m.isValid() && m.phraseIterator().index() > phrase.index()) phrase = m.phraseIterator();
    if (r != 2) {
        pending_.clear();
        return false;
    }
    for (const auto& finding : pending_) events.notifyElement(finding);
    pending_.clear();
    return true;
}

}  // namespace zmprf
