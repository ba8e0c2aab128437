/*
 * Answers questions about the clauses of an analysed sentence by finding each clause's phrase and
 * testing the classes, codes and text of its morphemes. Lookups by index go through one
 * bounds-checked helper, so an index outside the sentence, or no sentence at all, gives false or
 * an empty result. Readings become half-width katakana in CP932, through a table of units for pure
 * kana and through the full mapping for other text, and are kept per clause and part until another
 * sentence is bound. The cursor adds a position in such a list and turns a missing answer into an
 * empty value or an unequal comparison.
 */
#include "engine/rules/homophone/clause_list.h"

#include <array>

#include "engine/core/word_predicates.h"
#include "engine/foundation/map_string.h"
#include "engine/foundation/pos_table.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/phrase.h"
#include "platform/codec.h"

namespace zmprf {

namespace {

constexpr uint32_t kHalfWidthKatakana = 0x400000 | 0x200000;

// The phrase of clause `index`, or null outside the sentence.
const Phrase* phraseAt(const Construction* sentence, int index) {
    if (sentence == nullptr || index < 0 || static_cast<uint32_t>(index) >= sentence->phraseCount()) return nullptr;
    PhraseIterator it(sentence, static_cast<uint32_t>(index));
    if (!it.isValid()) return nullptr;
    // The iterator ends here but the pointer lives on, so the phrase has to be held by the
    // sentence itself, and the pointer must not outlast the sentence.
    return &*it;
}

// The phrase part kind of a mode: 0 whole, 1 the head word, 2 what follows it, 3 the conjugating part.
uint32_t partKind(const Phrase& phrase, int mode) {
    switch (mode) {
        case 0:
            return 0;
        case 1: {
            const Morpheme& first = phrase.firstMorpheme();
            // For such a head mode 1 takes the same part as mode 3, so both modes give the same
            // reading and text.
            const bool nominalStem =
                (first.testClass(kClassBase, 0x1004)) &&
                (first.testClass(kClassConjugationType, 0x400) || first.testClass(kClassConjugationType, 0x200));
            return nominalStem ? 4 : 1;
        }
        case 2:
            return 5;
        default:
            // Any mode outside 0-2 lands here, a negative one too, so a wrong mode is served as
            // mode 3 and does not fail.
            return 4;
    }
}

// The range of units whose readings are kept one by one: hiragana and katakana, of which readings are made.
constexpr char16_t kKeptFirst = 0x3040;
// One past the last kept unit: the table has 0x3100 - 0x3040 = 192 entries and ends with 0x30FF.
constexpr char16_t kKeptEnd = 0x3100;

std::string plainHalfWidthKatakanaCp932(std::u16string_view reading) {
    std::u16string half;
    if (!mapString(kHalfWidthKatakana, reading, half)) return {};
    return ferro::platform::toCp932(half);
}

// The width and kana mapping works unit by unit (a voiced kana gives two half-width units), and CP932 encodes
// each of those characters on its own: a reading of kana is the concatenation of its units' encodings, made
// once per unit.
const std::array<std::string, kKeptEnd - kKeptFirst>& keptUnitReadings() {
    // Built on the first call and constant afterwards; the language runs this initialisation once
    // even when several threads arrive together.
    static const std::array<std::string, kKeptEnd - kKeptFirst> table = [] {
        std::array<std::string, kKeptEnd - kKeptFirst> out;
        for (char16_t c = kKeptFirst; c < kKeptEnd; ++c) {
            // A unit the mapping refuses is kept as an empty string and so adds nothing to a
            // reading.
            out[c - kKeptFirst] = plainHalfWidthKatakanaCp932(std::u16string_view(&c, 1));
        }
        return out;
    }();
    return table;
}

}  // namespace

std::string halfWidthKatakanaCp932(std::u16string_view reading) {
    // One unit outside the kana range sends the whole reading through the mapping. Otherwise the
    // table serves it: が (0x304C) takes entry 12, the two bytes B6 DE.
    for (const char16_t c : reading) {
        if (c < kKeptFirst || c >= kKeptEnd) return plainHalfWidthKatakanaCp932(reading);
    }
    const auto& units = keptUnitReadings();
    std::string out;
    // Two bytes a unit is the size of a kana with its sound mark, so the appends need no further
    // allocation.
    out.reserve(reading.size() * 2);
    for (const char16_t c : reading) out += units[c - kKeptFirst];
    return out;
}

int ConcreteClauseListImpl::count() const {
    return sentence_ != nullptr ? static_cast<int>(sentence_->phraseCount()) : 0;
}

bool ConcreteClauseListImpl::hasModifierFlag(int index) const {
    ClauseAttributes attributes;
    // The local record hides the method of the same name, so the call needs this->.
    return this->attributes(index, attributes) && attributes.bytes[13] != 0;
}

bool ConcreteClauseListImpl::hasNominalMorpheme(int index) const {
    const Phrase* phrase = phraseAt(sentence_, index);
    if (phrase == nullptr) return false;
    for (uint32_t i = 0; i < phrase->morphemeCount(); ++i) {
        const Morpheme& m = phrase->morphemeAt(i);
        if (m.testClass(kClassBase, 0x1004) || m.testClass(kClassBase, 0x100)) return true;
    }
    return false;
}

bool ConcreteClauseListImpl::testLeadMorpheme(int index) const {
    const Phrase* phrase = phraseAt(sentence_, index);
    // phraseAt serves only as the bounds check; the test takes an iterator, so a new one is set on
    // the same clause.
    return phrase != nullptr && isWordAttrMatchAAt(PhraseIterator(sentence_, static_cast<uint32_t>(index)));
}

bool ConcreteClauseListImpl::walkMorphemes(int index) const {
    const Phrase* phrase = phraseAt(sentence_, index);
    return phrase != nullptr && walkClauseMorphemes(PhraseIterator(sentence_, static_cast<uint32_t>(index)));
}

bool ConcreteClauseListImpl::prefixLengths(int index, ClausePrefix& out) const {
    out = ClausePrefix{};
    const Phrase* phrase = phraseAt(sentence_, index);
    if (phrase == nullptr) return false;
    // The lengths are summed apart from out, so a walk that fails midway leaves out at zero.
    ClausePrefix walked;
    for (uint32_t i = 0; i < phrase->morphemeCount(); ++i) {
        const Morpheme& m = phrase->morphemeAt(i);
        if (!m.testClass(kClassBase, 0xCC88)) return false;
        const uint32_t code = m.posCode();
        if (code >= 131 && code <= 134) {
            if (walked.textLength == 0) return false;  // nothing stands before the head
            out = walked;
            return true;
        }
        // The two lengths have different units: bytes of CP932 for the reading, UTF-16 units for
        // the text. With 三 read さん before 円 they are 2 and 1.
        walked.readingLength += static_cast<uint32_t>(halfWidthKatakanaCp932(m.reading()).size());
        walked.textLength += static_cast<uint32_t>(m.text().size());
    }
    return false;
}

bool ConcreteClauseListImpl::hasExampleNumber(int index) const {
    const Phrase* phrase = phraseAt(sentence_, index);
    if (phrase == nullptr) return false;
    for (uint32_t i = 0; i < phrase->morphemeCount(); ++i) {
        if (hasDouonYoureiNo(phrase->morphemeAt(i))) return true;
        // The first morpheme is tested whatever its class; the search then ends before the first
        // follower that fails the class test.
        if (i + 1 < phrase->morphemeCount() && !phrase->morphemeAt(i + 1).testClass(kClassBase, 0xCC88)) break;
    }
    return false;
}

bool ConcreteClauseListImpl::isSymbolClause(int index) const {
    const Phrase* phrase = phraseAt(sentence_, index);
    return phrase != nullptr && phrase->firstMorpheme().testClass(kClassBase, 0xF8);
}

bool ConcreteClauseListImpl::isAdverbialClause(int index) const {
    // Phrase types: 12 an adverb (とても, すぐに, ゆっくりと), 36 a な-word with に (丁寧に, 徹底的に), 34 an
    // adjective, adverbial only in its continuative く (厳しく, not 厳しい). A bare quantity (一年間, 三回:
    // numerals and a counter) is adverbial too. A noun of time alone (毎年, 今日) is not passed over: it sets
    // the scene of the clause after it more often than it stands between a verb and its partner.
    constexpr uint32_t kAdverbPhrase = 12, kAdjectivePhrase = 34, kNaWordPhrase = 36;
    constexpr uint32_t kAdjectiveContinuative = 277;
    const Phrase* phrase = phraseAt(sentence_, index);
    // An empty phrase must leave here, because the unsigned count - 1 below would wrap.
    if (phrase == nullptr || phrase->morphemeCount() == 0) return false;
    const uint32_t count = phrase->morphemeCount();
    const Morpheme& last = phrase->morphemeAt(count - 1);
    switch (phrase->posCode()) {
        case kAdverbPhrase:
            return true;
        case kNaWordPhrase:
            return last.text() == u"に";
        case kAdjectivePhrase:
            return last.posCode() == kAdjectiveContinuative;
        default:
            break;
    }
    const auto isNumeral = [](uint32_t code) { return code >= 57 && code <= 59; };
    const auto isCounter = [](uint32_t code) { return code >= 131 && code <= 134; };
    if (!isCounter(last.posCode())) return false;
    // The loop leaves out the last morpheme, already known to be a counter: for 三回 it tests 三
    // alone. A counter by itself runs it zero times and passes.
    for (uint32_t i = 0; i + 1 < count; ++i) {
        if (!isNumeral(phrase->morphemeAt(i).posCode())) return false;
    }
    return true;
}

bool ConcreteClauseListImpl::isAttributiveAdjective(int index) const {
    // An adjective phrase (34) of the stem and its ending い alone: 新し・い, not 新しく or 新しいので.
    constexpr uint32_t kAdjectivePhrase = 34, kAdjectiveContinuative = 277;
    const Phrase* phrase = phraseAt(sentence_, index);
    if (phrase == nullptr || phrase->posCode() != kAdjectivePhrase || phrase->morphemeCount() > 2) return false;
    const Morpheme& last = phrase->morphemeAt(phrase->morphemeCount() - 1);
    return last.posCode() != kAdjectiveContinuative && !last.text().empty() && last.text().back() == u'い';
}

bool ConcreteClauseListImpl::reading(int index, std::string& out, int mode) const {
    const int clauses = count();
    // What has no slot in the table is made afresh on each call, without being kept.
    if (index < 0 || index >= clauses || mode < 0 || mode >= kKeptModes) return makeReading(index, out, mode);
    // Sized on the first request after a bind, with four slots a clause: clause 2 in mode 1 uses
    // slot 2 * 4 + 1 = 9. This const method writes to the table, so threads sharing one list need
    // a lock around it.
    if (readings_.empty()) readings_.resize(static_cast<std::size_t>(clauses) * kKeptModes);
    Reading& kept = readings_[static_cast<std::size_t>(index) * kKeptModes + static_cast<std::size_t>(mode)];
    if (!kept.known) {
        // A failed reading is kept as well; known tells it from a slot not yet filled, so it is
        // not made again.
        kept.found = makeReading(index, kept.text, mode);
        kept.known = true;
    }
    out = kept.text;
    return kept.found;
}

bool ConcreteClauseListImpl::makeReading(int index, std::string& out, int mode) const {
    out.clear();
    const Phrase* phrase = phraseAt(sentence_, index);
    if (phrase == nullptr) return false;
    out = halfWidthKatakanaCp932(phrase->partReading(partKind(*phrase, mode)));
    return !out.empty();
}

bool ConcreteClauseListImpl::text(int index, std::u16string& out, int mode) const {
    out.clear();
    const Phrase* phrase = phraseAt(sentence_, index);
    if (phrase == nullptr) return false;
    out = phrase->partText(partKind(*phrase, mode));
    return !out.empty();
}

bool ConcreteClauseListImpl::attributes(int index, ClauseAttributes& out) const {
    out = ClauseAttributes{};
    const Phrase* phrase = phraseAt(sentence_, index);
    return phrase != nullptr && clauseAttributes(*phrase, out);
}

// The head word's reading in the form the phrase gives it, without the mapping to half-width
// katakana.
std::u16string ConcreteClauseListImpl::wideReading(int index) const {
    const Phrase* phrase = phraseAt(sentence_, index);
    return phrase != nullptr ? phrase->partReading(partKind(*phrase, 1)) : std::u16string();
}

ClauseCursor::ClauseCursor(const ClauseListImpl* list, int index) : list_(list) {
    const int n = list_ != nullptr ? list_->count() : 0;
    // An empty or null list also leaves index 0, where no clause stands; the methods then rely on
    // the null test or on the list's own bounds check.
    index_ = index >= 0 && index < n ? index : 0;
}

bool ClauseCursor::next() {
    const int n = list_ != nullptr ? list_->count() : 0;
    if (index_ < n - 1) {
        ++index_;
        return true;
    }
    // Sets the index back on the last clause, also when the list has become shorter since the
    // cursor was placed.
    index_ = n > 0 ? n - 1 : 0;
    return false;
}

bool ClauseCursor::prev() {
    if (index_ > 0) {
        --index_;
        return true;
    }
    index_ = 0;
    return false;
}

std::string ClauseCursor::readingOf(int mode) const {
    std::string out;
    if (list_ == nullptr || !list_->reading(index_, out, mode)) out.clear();
    return out;
}

std::u16string ClauseCursor::textOf(int mode) const {
    std::u16string out;
    if (list_ == nullptr || !list_->text(index_, out, mode)) return {};
    ClausePrefix prefix;
    // Only the text loses the prefix: a head text 三円 with a prefix of one unit becomes 円, while
    // readingOf(1) keeps the numeral's reading.
    if (mode == 1 && list_->prefixLengths(index_, prefix))
        out.erase(0, std::min<std::size_t>(prefix.textLength, out.size()));
    return out;
}

int ClauseCursor::compareReading(const std::string& s, int mode) const {
    std::string own;
    // A missing reading counts as greater, so it does not compare equal even to an empty s;
    // callers cannot tell it from a reading that really sorts later.
    if (list_ == nullptr || !list_->reading(index_, own, mode)) return 1;
    // std::string compares bytes as unsigned, so katakana bytes sort after ASCII whatever the sign
    // of char.
    const int c = own.compare(s);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int ClauseCursor::compareText(const std::u16string& s, int mode) const {
    std::u16string own;
    // This takes the list's text directly, so in mode 1 the prefix that textOf cuts off is still
    // part of the comparison.
    if (list_ == nullptr || !list_->text(index_, own, mode)) return 1;
    const int c = own.compare(s);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace zmprf
