/*
 * Decides which morphemes are worth comparing for notation variants and broadcasts each one as a
 * VariationCandidate. configure fixes the mode; checkMorphemes then sorts a morpheme by its base
 * class, gathers its numbers through variantNumbers and candidateNumbers, filters by mode and
 * spelling, and sends the result through the EventManager. The other methods are static and read
 * only the morpheme and its neighbours in the sentence. checkMorphemes returns false on every
 * path, so a nomination shows only in the broadcast.
 */
#include "engine/core/variation_func.h"

#include <algorithm>

#include "engine/core/word_predicates.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/pos_codes.h"
#include "engine/foundation/pos_table.h"

namespace zmprf {

using namespace variation;

VariationFunc::VariationFunc(YureDetector* detector)
    : ProofFunctionImpl(1, u"表記ゆれ", 1, CheckMorphemes), detector_(detector) {}

void VariationFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    // Every value but 1 and 2 becomes 0, so while the function is enabled mode_ is either 1 or 2.
    const uint32_t value = integerOptionOr(options, u"表記ゆれ（チェック対象）");
    mode_ = (value == 1 || value == 2) ? value : 0;
    setEnabled(mode_ != 0);
}

std::vector<uint32_t> VariationFunc::variantNumbers(const Morpheme& m) {
    std::vector<uint32_t> numbers;
    const int32_t parts = m.elementCount();
    for (int32_t i = 0; i < parts; ++i) {
        const Morpheme& part = m.elementAt(i);
        if (i != 0 && (part.baseClass() & 0x3) == 0) continue;
        AddInfoYureNo record;
        if (!part.getAddInfo(record)) continue;
        std::vector<uint32_t> found;
        record.getNumbers(found);
        numbers.insert(numbers.end(), found.begin(), found.end());
    }
    // std::unique drops only adjacent duplicates, so the sort must come first: 7, 3 from one
    // analysis and 3 from another end as 3, 7.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

MorphemeIterator VariationFunc::annotatedWord(const MorphemeIterator& it) {
    const std::u16string& text = (*it).text();
    if (text.empty() || text.size() > 5) return {};
    const CharClassMask c = makeCharClassMask(text);
    if (!c.isSubsetOf(charClassKana) || !c.intersects(charClassKanaLetters)) return {};
    // The reading has to fit one kana set as a whole; a text that mixes hiragana and katakana is
    // not taken as a reading.
    if (!c.isSubsetOf(charClassHiragana) && !c.isSubsetOf(charClassKatakana) && !c.isSubsetOf(charClassHalfKatakana)) {
        return {};
    }
    MorphemeIterator open = it;
    MorphemeIterator close = it;
    if (!open.prevInSentence(1) || !close.nextInSentence(1)) return {};
    const std::u16string& o = (*open).text();
    const std::u16string& e = (*close).text();
    // Both brackets must have the same width, so a full-width opening with a half-width closing
    // one is refused.
    if (!((o == u"(" && e == u")") || (o == u"（" && e == u"）"))) return {};
    MorphemeIterator word = open;
    if (!word.prevInSentence(1)) return {};
    if (!makeCharClassMask((*word).text()).intersects(charClassKanji)) return {};
    return word;
}

bool VariationFunc::continuativeStandsAsNoun(const MorphemeIterator& it) {
    if (!it.isValid() || ((*it).baseClass() & pos::kConjugableStem) == 0) return false;
    constexpr uint16_t kOneStep = 0x4000, kContinuative = 0x40;
    MorphemeIterator next = it;
    // At the sentence's end no ending follows, and only a one-step stem can be a continuative by
    // itself.
    if (!next.nextInSentence(1)) return ((*it).conjugationType() & kOneStep) != 0;
    if (((*next).baseClass() & pos::kEnding) != 0) {
        // The continuative ending (み of 振込み; the empty ending the phrase gives a one-step stem, 乗換え).
        if (((*next).conjugationForm() & kContinuative) == 0) return false;
        // Steps past the ending, so that the tests below look at the word after the whole noun. A
        // one-step stem without an ending morpheme already has that word in next.
        if (!next.nextInSentence(1)) return true;
    } else if (((*it).conjugationType() & kOneStep) == 0) {
        return false;
    }
    const Morpheme& after = *next;
    const uint16_t base = after.baseClass();
    const uint32_t code = after.posCode();
    if ((base & pos::kParticle) != 0) {
        constexpr uint16_t kCase = 0x2000, kAdverbial = 0x1000, kBinding = 0x0800;
        return (after.particleClass() & (kCase | kAdverbial | kBinding)) != 0 && code != pos::kParticleNi;
    }
    if (code >= pos::kSymbolCodesFirst && code <= pos::kSymbolCodesLast) return code != pos::kComma;
    if ((code >= pos::kAuxDaro && code <= pos::kAuxDaLast) || (code >= pos::kAuxDesho && code < pos::kAuxTaFirst))
        return true;  // the copula だ, です
    return (base & (pos::kNounLike | pos::kGroup43)) != 0;  // a noun or a suffix after it: one compound noun
}

// With 5 and 0x20000007 as input, a noun use yields 7 and a verb use yields 5. A verb use with
// only noun-group numbers yields nothing, and the caller then treats the word as unnumbered.
std::vector<uint32_t> VariationFunc::candidateNumbers(const MorphemeIterator& it, std::vector<uint32_t> numbers) {
    auto nounGroup = [](uint32_t n) { return (n & ContinuativeNounNumber) != 0; };
    if (std::none_of(numbers.begin(), numbers.end(), nounGroup)) return numbers;
    const bool asNoun = continuativeStandsAsNoun(it);
    std::vector<uint32_t> kept;
    for (uint32_t n : numbers) {
        if (nounGroup(n) == asNoun) kept.push_back(n & ~ContinuativeNounNumber);
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

bool VariationFunc::checkMorphemes(MorphemeIterator& it, EventManager& events) {
    if (!it.isValid()) return false;
    const Morpheme& m = *it;
    const uint16_t base = m.baseClass();
    std::vector<uint32_t> numbers;
    uint32_t flags = 0;
    // A verb stem counted as the noun its continuative spells (振込 of 振込み beside 振り込み) stands for the whole
    // written word: the candidate runs over its continuative ending too, so that unifying the group rewrites the
    // word and nothing after it.
    MorphemeIterator last = it;
    if (base & 0xCC00) {
        const std::vector<uint32_t> own = variantNumbers(m);
        numbers = candidateNumbers(it, own);
        // Tests own and not numbers, because candidateNumbers has already stripped the bit looked
        // for here.
        const bool asNoun = std::any_of(own.begin(), own.end(), [](uint32_t n) { return n & ContinuativeNounNumber; }) &&
                            !numbers.empty() && continuativeStandsAsNoun(it);
        MorphemeIterator next = it;
        if (asNoun && next.nextInSentence(1) && ((*next).baseClass() & pos::kEnding) != 0) last = next;
        if (mode_ == 1) {
            const bool narrow =
                std::any_of(numbers.begin(), numbers.end(), [](uint32_t n) { return n & NarrowNumber; });
            // In narrow mode a word of these classes needs word id 0x5000 or at least one number
            // with NarrowNumber.
            if (!m.hasWordId(0x5000) && !narrow) return false;
        }
    } else if (base & 0x2300) {
        if (mode_ != 2) return false;
        numbers = candidateNumbers(it, variantNumbers(m));
        if (numbers.empty()) return false;
    } else if (base & 0x8) {
        // This branch leaves numbers empty, so its words always pass through the unnumbered
        // filters below.
        if (m.unknownClass() & 0x440) return false;
        flags = CategoryC;
    } else {
        return false;
    }
    const std::u16string& text = m.text();
    const CharClassMask c = makeCharClassMask(text);
    if (!numbers.empty()) {
        flags |= Numbered;
    } else {
        if (c.isSubsetOf(charClassKanji)) return false;
        // A surrogate pair counts as one character although its size is 2.
        const bool oneChar = text.size() == 1 || (text.size() == 2 && text[0] >= 0xD800 && text[0] <= 0xDBFF &&
                                                  text[1] >= 0xDC00 && text[1] <= 0xDFFF);
        if (oneChar && charClassKanaLetters.contains(classifyCharAt(text, 0))) return false;
        if ((flags & CategoryC) == 0) flags |= Unnumbered;
    }
    if (mode_ == 1 && (flags & CategoryC) && !c.isSubsetOf(charClassKatakanaSymbol)) return false;
    // Exactly one kind bit is set, as KindMask comparisons such as isReplaceTarget expect.
    if (isSystemReplaceTarget(m)) {
        flags |= KindReplace;
    } else if (m.hasWordId(0x2300)) {
        flags |= KindFunction;
    } else {
        flags |= KindPlain;
    }
    VariationCandidate candidate;
    candidate.first = it;
    candidate.last = last;
    candidate.annotated = annotatedWord(it);
    // Points at this call's local vector, so a listener must copy the numbers it wants to keep.
    candidate.numbers = &numbers;
    candidate.flags = flags;
    events.notifyVariationElement(candidate);
    return false;
}

}  // namespace zmprf
