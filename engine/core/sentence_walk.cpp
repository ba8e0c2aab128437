// The code that walks sentences: the check levels, the rule set's walk, and the range and text of a finding
// between two sentence-element iterators.
#include <algorithm>

#include "engine/core/event_manager.h"
#include "engine/core/function_suite.h"
#include "engine/core/proof_element.h"
#include "engine/core/proof_function.h"
#include "engine/text/iterator.h"

namespace zmprf {

bool CheckRule::checkSentence(Construction* sentence, EventManager& events) {
    if (sentence == nullptr) return false;
    bool reported = false;
    for (PhraseIterator phrase = sentence->firstPhrase(); phrase.isValid(); phrase.forward(1)) {
        if (checkPhrase(phrase, events)) reported = true;
    }
    return reported;
}

namespace {

// Whether a morpheme position lies before another in the sentence (a phrase index before the first phrase
// counts as -1).
bool isBefore(const MorphemeIterator& a, const MorphemeIterator& b) {
    const auto phraseA = static_cast<int32_t>(a.phraseIterator().index());
    const auto phraseB = static_cast<int32_t>(b.phraseIterator().index());
    if (phraseA != phraseB) return phraseA < phraseB;
    return a.index() < b.index();
}

}  // namespace

bool PhraseRule::checkPhrase(PhraseIterator& phrase, EventManager& events) {
    return function_->checkPhrases(phrase, events);
}

bool MorphemeRule::checkPhrase(PhraseIterator& phrase, EventManager& events) {
    if (!function_->acceptPhrase(phrase)) return false;
    bool reported = false;
    MorphemeIterator morpheme = phrase.firstMorpheme();
    while (morpheme.isValid()) {
        const MorphemeIterator checked = morpheme;
        if (function_->checkMorphemes(morpheme, events)) reported = true;
        // A rule may move its iterator on, and the walk continues after where it was left; a rule that left
        // it before the morpheme it was given does not make the walk go back (that would never end).
        if (isBefore(morpheme, checked)) morpheme = checked;
        morpheme.forward(1);
    }
    // Continue after the phrase the rule moved to.
    phrase = morpheme.phraseIterator();
    return reported;
}

bool CharRule::checkPhrase(PhraseIterator& phrase, EventManager& events) {
    if (!function_->acceptPhrase(phrase)) return false;
    bool reported = false;
    for (MorphemeIterator morpheme = phrase.firstMorpheme(); morpheme.isValid(); morpheme.forward(1)) {
        MorphemeIterator accepted = morpheme;
        if (!function_->acceptMorpheme(accepted)) continue;
        for (CharIterator chars = morpheme.charIterator(false); chars.isValid(); chars.forward(1)) {
            if (function_->checkChars(chars, events)) reported = true;
        }
    }
    return reported;
}

bool SurfaceRule::checkPhrase(PhraseIterator& phrase, EventManager& events) {
    (void)phrase, (void)events;
    return false;
}

bool SurfaceRule::checkSentence(Construction* sentence, EventManager& events) {
    if (sentence == nullptr) return false;
    bool reported = false;
    for (CharIterator chars = sentence->chars(); chars.isValid(); chars.forward(1)) {
        if (function_->checkChars(chars, events)) reported = true;
    }
    return reported;
}

bool ProofRuleSet::checkSentence(Construction* sentence, EventManager& events) {
    if (sentence == nullptr || !isEnabled()) return false;
    bool reported = false;
    PhraseIterator phrase = sentence->firstPhrase();
    if (sentence->phraseCount() != 0 && phrase.isValid()) {
        for (; phrase.isValid(); phrase.forward(1)) {
            for (auto& member : members_) {
                if (member->checkRule().checkPhrase(phrase, events)) {
                    reported = true;
                    break;
                }
            }
        }
        return reported;
    }
    for (CharIterator chars = sentence->chars(); chars.isValid(); chars.forward(1)) {
        for (auto& member : members_) {
            if (member->checkChars(chars, events)) {
                reported = true;
                break;
            }
        }
    }
    return reported;
}

TextRange getRange(const SentenceElementIterator& begin, const SentenceElementIterator& end) {
    const ElementRange b = begin.range();
    const ElementRange e = end.range();
    const uint64_t endOfEnd = static_cast<uint64_t>(e.position) + e.length;
    if (b.position >= endOfEnd) {
        throw Exception("zmprf::getRange", 3, u"文要素反復子の起点と終点の関係が不正");
    }
    return TextRange{b.position, static_cast<uint32_t>(endOfEnd - b.position)};
}

void getText(std::u16string& out, const SentenceElementIterator& begin, const SentenceElementIterator& end) {
    out.clear();
    if (!begin.isValid() || !end.isValid()) return;
    const ElementRange b = begin.range();
    const ElementRange e = end.range();
    const uint64_t endOfEnd = static_cast<uint64_t>(e.position) + e.length;
    if (endOfEnd < b.position) {
        throw Exception("zmprf::getText", 3, u"文要素反復子の起点と終点の関係が不正");
    }
    const char16_t* text = begin.text();
    if (text == nullptr) return;
    // Never past the end of the text begin walks (two iterators over different texts cannot overrun it).
    uint64_t length = std::min<uint64_t>(endOfEnd - b.position, begin.restLength());
    out.assign(text, static_cast<size_t>(length));
}

}  // namespace zmprf
