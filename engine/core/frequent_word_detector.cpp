/*
 * Counts the words of phrases under a key and groups the keys that recur within a window of
 * sentences. checkPhrases picks a handler by the phrase's part-of-speech code and the target mask,
 * and the handler reports each word as an event. The collector converts the word's range and files
 * it in the detector under the current sentence number, which the detector's user has to advance
 * between sentences. Once the text is through, FrequentWordResultImpl::build has the detector cut
 * its buckets into clusters and wraps the copies for clients.
 */
#include "engine/core/frequent_word_detector.h"

#include <algorithm>

#include "engine/core/proof_element.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/format_string.h"
#include "engine/text/element_helpers.h"

namespace zmprf {

// ---- FrequentWordDetector ----

bool FrequentWordDetector::setWindow(uint32_t window) {
    if (window == 0) return false;
    window_ = window;
    return true;
}

void FrequentWordDetector::addElement(const MorphemeIterator& first, const MorphemeIterator& last,
                                      const TextRange& documentRange, const std::u16string& key, uint32_t kind) {
    // A deque leaves its elements in place when it grows at the end, so the pointer put into the
    // bucket stays valid until clear.
    FrequentWordEntry& entry = entries_.emplace_back();
    entry.sentenceNumber = sentenceNumber_;
    entry.start = documentRange.start;
    entry.length = documentRange.length;
    getText(entry.surface, first, last);
    entry.kind = kind;
    // Spellings that toFullWidth maps to the same text share one bucket.
    const std::u16string k = toFullWidth(key);
    FrequentWordBucket& bucket = buckets_[k];
    if (bucket.key.empty()) bucket.key = k;
    bucket.entries.push_back(&entry);
    bucket.flags |= kind;
}

void FrequentWordDetector::buildGroups(FrequentWordGroupList& out) {
    out.clear();
    for (auto& [key, bucket] : buckets_) {
        if (window_ == 0 || bucket.entries.size() < 2) continue;
        const std::vector<FrequentWordEntry*>& entries = bucket.entries;
        // The distance must be below the window: with window 5, sentences 3 and 7 are close, 3 and
        // 8 are not. The subtraction is unsigned, so entries have to be added in ascending
        // sentence order; a smaller number after a larger one would wrap to a huge distance.
        auto close = [&](size_t i) { return entries[i + 1]->sentenceNumber - entries[i]->sentenceNumber < window_; };
        bool any = false;
        for (size_t i = 0; i + 1 < entries.size() && !any; ++i) any = close(i);
        if (!any) continue;
        FrequentWordBucket& group = out.buckets.emplace_back();
        int32_t cluster = -1;
        bool inCluster = false;
        for (size_t i = 0; i < entries.size(); ++i) {
            // An entry opens a cluster when its successor is close and ends it when its successor
            // is not. With window 5 and sentences 1, 3, 20, 30, 31, the first two get cluster 0,
            // 20 is left out and the last two get cluster 1.
            const bool joinsNext = i + 1 < entries.size() && close(i);
            if (!inCluster && joinsNext) {
                ++cluster;
                inCluster = true;
            }
            if (inCluster) {
                // Copying keeps the detector's own entries without a cluster index, and the groups
                // stay usable after the detector is cleared.
                FrequentWordEntry& copy = out.entries.emplace_back(*entries[i]);
                copy.clusterIndex = cluster;
                group.entries.push_back(&copy);
                group.flags |= copy.kind;
            }
            if (!joinsNext) inCluster = false;
        }
        // There is a first entry here, since buckets without a close pair were skipped before the
        // group was made.
        group.firstStart = group.entries.front()->start;
        group.key = bucket.key;
        out.groups.push_back(&group);
    }
    // The map hands out buckets in key order; this puts the groups in text order, with equal
    // starts left in key order.
    std::stable_sort(
        out.groups.begin(), out.groups.end(),
        [](const FrequentWordBucket* a, const FrequentWordBucket* b) { return a->firstStart < b->firstStart; });
}

void FrequentWordDetector::clear() {
    // The buckets point into entries_, so they go first. The window and the sentence number stay
    // as they are.
    buckets_.clear();
    entries_.clear();
}

void FrequentWordResultImpl::build(FrequentWordDetector& detector) {
    // The old groups point into list_, which buildGroups empties, so they are dropped before it
    // runs.
    groups_.clear();
    detector.buildGroups(list_);
    for (const FrequentWordBucket* bucket : list_.groups) {
        FrequentWordGroupImpl& group = groups_.emplace_back();
        group.setBaseText(bucket->key);
        for (const FrequentWordEntry* e : bucket->entries) group.append(e);
    }
}

void FrequentWordElementCollector::onFrequentWordElement(const FrequentWordCandidate& c) {
    TextRange range = getRange(c.first, c.last);
    // Without a paragraph manager the range is stored just as the morphemes give it.
    if (paragraphs_) range = paragraphs_->convertRange(range);
    detector_->addElement(c.first, c.last, range, c.key, c.kind);
}

// ---- FrequentWordFunc ----

FrequentWordFunc::FrequentWordFunc(FrequentWordDetector* detector)
    : ProofFunctionImpl(5, u"頻出語", 1, CheckPhrases), detector_(detector) {}

void FrequentWordFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    targetMask_ = integerOptionOr(options, u"頻出語（対象品詞）");
    setEnabled(targetMask_ != 0);
}

void FrequentWordFunc::report(const MorphemeIterator& first, const MorphemeIterator& last, const std::u16string& key,
                              uint32_t kind, EventManager& events) {
    FrequentWordCandidate candidate;
    candidate.first = first;
    candidate.last = last;
    candidate.key = key;
    candidate.kind = kind;
    events.notifyFrequentWordElement(candidate);
}

// The result is false on each path, even when words were reported, as these leave as events.
bool FrequentWordFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    if (!phrase.isValid()) return false;
    const uint32_t code = (*phrase).posCode();
    if (code >= 16 && code <= 33) {
        // The handler is called even with its bit clear, because the auxiliary inside the phrase
        // has mask bits of its own.
        predicatePhrase(phrase, (targetMask_ & 0x1) != 0, events);
        return false;
    }
    if (code == 34 || code == 35) {
        predicatePhrase(phrase, (targetMask_ & 0x4) != 0, events);
        return false;
    }
    if (code == 36 || code == 37) {
        predicatePhrase(phrase, (targetMask_ & 0x10) != 0, events);
        return false;
    }
    if (code == 1 || (code >= 4 && code <= 10) || (code >= 46 && code <= 52)) {
        if (targetMask_ & 0x10000) nounPhrase(phrase, events);
        return false;
    }
    switch (code) {
        case 2:
            if (targetMask_ & 0x40000) wholePhrase(phrase, events);
            break;
        case 3:
            if (targetMask_ & 0x20000) leadingWords(phrase, events);
            break;
        case 12: {
            if ((targetMask_ & 0x100000) == 0) break;
            const Phrase& p = *phrase;
            for (uint32_t i = 0; i < p.morphemeCount(); ++i) {
                const Morpheme& m = p.morphemeAt(i);
                // A single morpheme with both properties keeps the whole phrase from being
                // counted.
                if ((m.baseClass() & 0x1104) && (m.conjugationForm() & 0x20)) return false;
            }
            if ((p.firstMorpheme().taigenClass() & 0x4000) && (targetMask_ & 0x20000) == 0) break;
            wholePhrase(phrase, events);
            break;
        }
        case 13:
            if (targetMask_ & 0x200000) wholePhrase(phrase, events);
            break;
        case 14:
            if (targetMask_ & 0x400000) wholePhrase(phrase, events);
            break;
        case 15:
            if (targetMask_ & 0x800000) wholePhrase(phrase, events);
            break;
        default:
            break;
    }
    return false;
}

// Splits the phrase at its first morpheme of base class 0x2000. What stands before it is counted
// as the content word, and that morpheme is counted separately as an auxiliary.
void FrequentWordFunc::predicatePhrase(PhraseIterator& phrase, bool on, EventManager& events) {
    const MorphemeIterator a = phrase.firstMorpheme();
    if (!a.isValid()) return;
    MorphemeIterator x = a;
    std::u16string prefix;
    // The key comes from x as matchContentWord leaves it, while a stays on the first morpheme as
    // the start of the reported range.
    matchContentWord(x, prefix);
    const std::u16string key = (*x).baseText();
    MorphemeIterator b = a;
    bool found = false;
    const Phrase& p = *phrase;
    for (uint32_t i = 0; i < p.morphemeCount(); ++i) {
        if (p.morphemeAt(i).baseClass() & 0x2000) {
            b = MorphemeIterator(phrase, static_cast<int32_t>(i));
            found = true;
            break;
        }
    }
    if (!found) {
        if (on) {
            MorphemeIterator c = a;
            matchContentWord(c, prefix);
            std::u16string kana;
            collectTrailingKana(c, kana, false);
            report(a, c, key, 0x10, events);
        }
        return;
    }
    // With the auxiliary in first place there is no content word, and b - 1 would lie before the
    // phrase; nothing is reported.
    if (b == a) return;
    if (on) report(a, b - 1, key, 0x10, events);
    const uint32_t bit = ((*b).conjugationType() & 0x2000) ? 0x8 : 0x2;
    if (targetMask_ & bit) {
        // The mark keeps an auxiliary apart from a content word with the same base text: たい is
        // counted as ～たい.
        const std::u16string key2 = formatString(u"～%s", (*b).baseText());
        MorphemeIterator c = b;
        matchContentWord(c, prefix);
        std::u16string kana;
        collectTrailingKana(c, kana, false);
        report(b, c, key2, 0x10, events);
    }
}

void FrequentWordFunc::nounPhrase(PhraseIterator& phrase, EventManager& events) {
    {
        const Phrase& p = *phrase;
        for (uint32_t i = 0; i < p.morphemeCount(); ++i) {
            const Morpheme& m = p.morphemeAt(i);
            // The first morpheme of class 0x8 decides alone; later ones are not looked at.
            if (m.baseClass() & 0x8) {
                if (m.unknownClass() & 0x2540) return;
                break;
            }
        }
    }
    const MorphemeIterator first = phrase.firstMorpheme();
    if (!first.isValid() || ((*first).baseClass() & 0x1304)) return;
    isWordAttrMatchC(phrase);
    const Phrase& p = *phrase;
    MorphemeIterator last = phrase.lastMorpheme();
    for (uint32_t i = 0; i < p.morphemeCount(); ++i) {
        if (p.morphemeAt(i).baseClass() & 0x1304) {
            if (i == 0) return;
            // The run ends just before the first morpheme of these classes: if that is index 2,
            // morphemes 0 and 1 are reported.
            last = MorphemeIterator(phrase, static_cast<int32_t>(i) - 1);
            break;
        }
    }
    std::u16string key;
    getText(key, first, last);
    const TextRange a = getRange(first, first);
    const TextRange b = getRange(last, last);
    report(first, last, key, (a == b && first == last) ? 0x10 : 0x20, events);
}

void FrequentWordFunc::wholePhrase(PhraseIterator& phrase, EventManager& events) {
    const MorphemeIterator first = phrase.firstMorpheme();
    if (!first.isValid()) return;
    MorphemeIterator last = first;
    std::u16string kana;
    collectTrailingKana(last, kana, false);
    // The key is the text of the whole phrase, although the range ends where collectTrailingKana
    // leaves last.
    report(first, last, (*phrase).text(), 0x10, events);
}

void FrequentWordFunc::leadingWords(PhraseIterator& phrase, EventManager& events) {
    MorphemeIterator m = phrase.firstMorpheme();
    if (!m.isValid()) return;
    if ((*m).taigenClass() & 0x20) {
        if (targetMask_ & 0x200000) report(m, m, (*m).baseText(), 0x10, events);
        // A leading 0x20 morpheme is stepped over whether or not its own mask bit let it be
        // reported, so the word after it is still tested.
        if (m.isLast() || !m.forward(1)) return;
    }
    if ((*m).taigenClass() & 0x4000) report(m, m, (*m).baseText(), 0x10, events);
}

}  // namespace zmprf
