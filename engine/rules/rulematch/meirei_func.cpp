#include "engine/rules/rulematch/meirei_func.h"

#include "engine/core/proof_element.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {

// The stem of a five-step サ行 verb (押, 話, 出) whose ending begins at the paragraph position `position`; empty
// when the morpheme there is no such ending (する itself, or no analysis).
std::u16string fiveStepSaStemBefore(const Construction* sentence, std::uint32_t position) {
    if (sentence == nullptr) return {};
    for (PhraseIterator p = sentence->firstPhrase(); p.isValid(); p.forward(1)) {
        for (MorphemeIterator m = p.firstMorpheme(); m.isValid(); m.forward(1)) {
            const ElementRange r = m.range();
            if (r.position > position) return {};
            if (r.position != position || m.index() == 0) continue;
            const Morpheme& ending = *m;
            const Morpheme& stem = m[-1];
            const bool saEnding = ending.testClass(kClassBase, 0x1000) &&
                                  ending.testClass(kClassConjugationType, 0x8000) &&
                                  ending.testClass(kClassConjugationRow, 0x1000);
            const bool saStem = stem.testClass(kClassBase, 0x4000) && stem.testClass(kClassConjugationType, 0x8000) &&
                                stem.testClass(kClassConjugationRow, 0x1000);
            return saEnding && saStem ? stem.text() : std::u16string();
        }
    }
    return {};
}

}  // namespace

MeireiFunc::MeireiFunc() : MeireiFunc(rosterEntry("MeireiFunc")) {}

MeireiFunc::MeireiFunc(const RosterEntry& entry)
    : RuleMatchFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

bool MeireiFunc::checkSentence(Construction* sentence, EventManager& events) {
    sentence_ = sentence;
    widened_ = nullptr;
    const bool reported = RuleMatchFunc::checkSentence(sentence, events);
    sentence_ = nullptr;
    widened_ = nullptr;
    return reported;
}

void MeireiFunc::addCandidate(const std::u16string& word, ProofElementImpl& finding) {
    // A second candidate of the same match finds the stem already taken in.
    if (&finding != widened_ || !(finding.range == widenedRange_)) {
        widened_ = nullptr;
        stem_ = fiveStepSaStemBefore(sentence_, finding.range.start);
        if (!stem_.empty()) {
            const std::uint32_t n = static_cast<std::uint32_t>(stem_.size());
            finding.range.start -= n;
            finding.range.length += n;
            finding.text = stem_ + finding.text;
            widened_ = &finding;
            widenedRange_ = finding.range;
        }
    }
    if (widened_ == nullptr) {
        RuleMatchFunc::addCandidate(word, finding);
        return;
    }
    // The する forms of the row in the verb's own row: しな… from the irrealis さ, する… from the terminal す;
    // し… (して, しておいて) is the continuative of both.
    std::u16string rebuilt = stem_;
    if (word.starts_with(u"しな"))
        rebuilt += u"さ" + word.substr(1);
    else if (word.starts_with(u"する"))
        rebuilt += u"す" + word.substr(2);
    else
        rebuilt += word;
    RuleMatchFunc::addCandidate(rebuilt, finding);
}

}  // namespace zmprf
