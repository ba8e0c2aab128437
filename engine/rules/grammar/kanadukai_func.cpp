#include "engine/rules/grammar/kanadukai_func.h"
#include "engine/core/rule_roster.h"

#include <string_view>

#include "engine/core/event_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_element.h"
#include "engine/core/word_predicates.h"

namespace zmprf {

KanadukaiFunc::KanadukaiFunc() : KanadukaiFunc(rosterEntry("KanadukaiFunc")) {}

KanadukaiFunc::KanadukaiFunc(const RosterEntry& entry)
    : SystemReplaceFunc(entry.functionId, entry.displayName, false) {}

namespace {

// The forms of the misspelt suffix, as far as the analyser's morphemes reach (ずらかっ + た, ずらく + て,
// ずらそ + う): each ends where a morpheme ends.
constexpr std::u16string_view kZuraiForms[] = {u"ずらい",   u"ずらく",   u"ずらかっ", u"ずらかった", u"ずらかろ", u"ずらけれ",
                                               u"ずらさ",   u"ずらそう", u"ずらそ",   u"ずらすぎ", u"ずらき"};

bool zuraiPrefix(std::u16string_view text) {
    for (std::u16string_view form : kZuraiForms) {
        if (form.starts_with(text)) return true;
    }
    return false;
}

bool zuraiForm(std::u16string_view text) {
    for (std::u16string_view form : kZuraiForms) {
        if (form == text) return true;
    }
    return false;
}

}  // namespace

bool KanadukaiFunc::checkMorphemes(MorphemeIterator& morpheme, EventManager& events) {
    if (checkZurai(morpheme, events)) return true;
    MorphemeIterator from = morpheme;
    if (SystemReplaceFunc::checkMorphemes(morpheme, events)) return true;
    const MorphemeIterator at = from;
    const bool kept = checkSplitForm(from, events);
    if (!(from == at)) morpheme = from;  // reported (kept or rejected): go on after it
    return kept;
}

bool KanadukaiFunc::checkSplitForm(MorphemeIterator& morpheme, EventManager& events) {
    const std::u16string_view own = (*morpheme).text();
    if (own.find_first_of(u"ずじ") == std::u16string_view::npos) return false;
    MorphEngine* engine = morphQuery();
    const auto messages = this->messages().find(67);
    if (engine == nullptr || messages == this->messages().end()) return false;
    // The longest notation found: its first and last morpheme, its length and the record's correction.
    MorphemeIterator bestFirst, bestLast;
    std::size_t bestLength = 0, bestEnd = 0;
    SystemReplaceData bestItem;
    for (int back = 2; back >= 0; --back) {
        const MorphemeIterator first = morpheme.offset(-back);
        if (!first.isValid()) continue;
        // A word starts where a word can: not at the ending of a verb or an adjective, nor at an auxiliary
        // (目立た+ず+なめらか holds the kana of たずな, but た ends 目立つ and ず is its negation).
        if ((*first).testClass(kClassBase, 0x1004) || (*first).testClass(kClassBase, 0x0100)) continue;
        // Nor does a word hold a particle that the analyser cut out (現場に|は|なじま|ない holds the kana of
        // はなじ, but は is the topic particle and なじむ a word of its own).
        auto particle = [&morpheme](const MorphemeIterator& at) {
            return !(at == morpheme) && (*at).testClass(kClassBase, 0x0200);
        };
        std::u16string text;
        MorphemeIterator m = first;
        bool crossesParticle = false;
        for (; m.isValid() && !(m == morpheme); m = m.offset(1)) {
            crossesParticle = crossesParticle || particle(m);
            text += (*m).text();
        }
        if (!m.isValid() || crossesParticle) continue;
        for (int ahead = 0; ahead < 4 && m.isValid() && text.size() < 12 && !particle(m); ++ahead, m = m.offset(1)) {
            const std::u16string& piece = (*m).text();
            for (std::size_t i = 0; i < piece.size(); ++i) {
                text += piece[i];
                // The notation must reach past the morphemes before the one holding ず or じ.
                if (text.size() <= bestLength || (ahead == 0 && i + 1 < own.find_first_of(u"ずじ") + 1)) continue;
                AddInfoSystemReplace record;
                if (!engine->lookupWordIds(record, text, 0, u"")) continue;
                SystemReplaceData item;
                for (uint32_t k = 0; record.getSystemReplaceData(k, item); ++k) {
                    if (item.getReplaceKind() != 67) continue;
                    bestFirst = first;
                    bestLast = m;
                    bestLength = text.size();
                    bestEnd = i + 1;
                    bestItem = item;
                    break;
                }
            }
        }
    }
    if (bestLength == 0) return false;
    counted_ptr<ProofElementImpl> finding(createElement());
    const std::u16string rest = std::u16string((*bestLast).text()).substr(bestEnd);
    ReplaceData candidate;
    for (uint32_t i = 0; bestItem.getReplaceData(i, candidate); ++i)
        addCandidateWord(CandidateWordImpl(candidate.getWord() + rest, u""), finding->candidates);
    std::u16string flagged;
    for (MorphemeIterator m = bestFirst;; m = m.offset(1)) {
        flagged += (*m).text();
        if (m == bestLast) break;
    }
    finding->setRange(bestFirst, bestLast);
    finding->reason = messages->second.reason;
    finding->detail = messages->second.detail;
    finding->comment = bestItem.getComment();
    finding->key.functionName = messages->second.title;
    finding->key.textKey = flagged.substr(0, flagged.size() - rest.size());
    events.notifyElement(finding);
    morpheme = bestLast;
    return !finding->rejected;
}

bool KanadukaiFunc::checkZurai(MorphemeIterator& morpheme, EventManager& events) {
    const std::u16string& first = (*morpheme).text();
    if (first.empty() || first[0] != u'ず') return false;
    // A verb or an auxiliary right before: its stem, its ending or the auxiliary itself (読み, 見, し, させ).
    const Morpheme& before = morpheme.at(-1);
    if (!before.testClass(kClassBase, 0x7104) || before.testClass(kClassBase, 0x8000)) return false;
    std::u16string text;
    MorphemeIterator end;
    for (MorphemeIterator m = morpheme; m.isValid() && text.size() < 7; m = m.offset(1)) {
        text += (*m).text();
        if (!zuraiPrefix(text)) break;
        if (zuraiForm(text)) end = m;
    }
    if (!end.isValid()) return false;
    const auto messages = this->messages().find(67);
    if (messages == this->messages().end()) return false;
    std::u16string flagged;
    for (MorphemeIterator m = morpheme;; m = m.offset(1)) {
        flagged += (*m).text();
        if (m == end) break;
    }
    counted_ptr<ProofElementImpl> finding(createElement());
    std::u16string candidate = flagged;
    candidate[0] = u'づ';
    addCandidateWord(CandidateWordImpl(candidate, u""), finding->candidates);
    finding->setRange(morpheme, end);
    finding->reason = messages->second.reason;
    finding->detail = messages->second.detail;
    finding->comment = u"二語の連合「づ」(〜＋辛い)";
    finding->key.functionName = messages->second.title;
    finding->key.textKey = u"ずらい";
    events.notifyElement(finding);
    morpheme = end;
    return !finding->rejected;
}

bool KanadukaiFunc::isTargetMorpheme(const MorphemeIterator& morpheme, bool& contentTest) {
    if (isContentPosCode((*morpheme).posCode())) {
        contentTest = true;
        return true;
    }
    if ((*morpheme).testClass(kClassBase, 0x2000)) {
        contentTest = false;
        return true;
    }
    return false;
}

const SystemReplaceMessages& KanadukaiFunc::defaultMessages() const {
    static const SystemReplaceMessages messages = builtinMessages({67});
    return messages;
}

}  // namespace zmprf
