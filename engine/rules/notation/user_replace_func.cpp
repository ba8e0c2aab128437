/*
 * Reports words that carry user-registered replacement data. For a morpheme with such data,
 * checkMorphemes widens the span over the kana that belongs to the word and hands each group of
 * items to buildFinding, which turns the candidates into replacements for one common range and
 * notifies the event manager. The iterator passed in also tells the caller where to go on. The
 * replacer works with the engine that configure binds when the option is on.
 */
#include "engine/rules/notation/user_replace_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/options/option_map.h"
#include "engine/text/element_helpers.h"

namespace zmprf {

namespace {

// Whether a lies before b: by position, then by length.
bool liesBefore(const MorphemeIterator& a, const MorphemeIterator& b) {
    const ElementRange ra = a.range();
    const ElementRange rb = b.range();
    // Ranges that start together are ordered by length: position 4, length 2 lies before position
    // 4, length 3. Equal ranges lie before each other in neither direction.
    if (ra.position != rb.position) return ra.position < rb.position;
    return ra.length < rb.length;
}

// Held back until the whole group has been analysed, since a later candidate may still widen the
// range that earlier ones must fill.
struct PendingCandidate {
    CandidateWordImpl word;
    bool inflected;
    bool startsBefore;  // the inflected word starts before the span
    bool endsAfter;     // it ends after the span
};

}  // namespace

UserReplaceFunc::UserReplaceFunc() : UserReplaceFunc(rosterEntry("UserReplaceFunc")) {}

UserReplaceFunc::UserReplaceFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void UserReplaceFunc::configure(ProofCommand& command, const OptionMap& options) {
    const bool on = integerOptionOr(options, u"言い換え登録", 0) != 0;
    setEnabled(on);
    if (on) {
        bindDictionaryEngine<MorphEngine>(*this, command, kMorphEngineName, kMorphEngineHolderFunction,
                                          kMorphEngineTypeName);
    }
}

bool isStemClassMorpheme(const MorphemeIterator& it) {
    const Morpheme& m = *it;
    if (m.testClass(0, 0x1000) && m.testClass(4, 0x40)) return true;
    return m.testClass(0, 0x1304) && !m.testClass(4, 0x6C0);
}

MorphemeIterator extendUserReplaceSpan(MorphemeIterator& it) {
    if (skipMorphemesWithAttr(it, true) || isStemClassMorpheme(it)) return it;
    // Set once, to the last morpheme before the first kana morpheme with user data of its own. The
    // span in `it` may still grow past it, so the returned position can lie before the span's end.
    MorphemeIterator stop;
    MorphemeIterator c = it;
    while (c.forward(1)) {
        if (skipMorphemesWithAttr(c, true)) break;
        const Morpheme& m = *c;
        // A morpheme that has elements but no text skips these tests and joins the span.
        if (!(m.elementCount() > 0 && m.text().empty())) {
            if (m.testClass(0, 0x8) || !isKanaString(m.text())) break;
            if (hasKouyoubunInfo(m) || hasSystemReplaceInfo(m) || hasDouonYoureiNo(m)) break;
            if (hasUserReplaceRecord(m)) {
                if (!stop.isValid()) stop = it;
                if (!isStemClassMorpheme(c) || m.testClass(0, 0x200)) break;
            }
        }
        it = c;
    }
    return stop.isValid() ? stop : it;
}

bool UserReplaceFunc::checkMorphemes(MorphemeIterator& it, EventManager& events) {
    UserReplaceMap items;
    if (!collectUserReplaceItems(*it, &items, true)) return false;
    const MorphemeIterator begin = it;
    MorphemeIterator end = it;
    // The call moves end by reference and returns the resume point, so the two may differ
    // afterwards.
    it = extendUserReplaceSpan(end);
    int reported = 0;
    for (const auto& [key, candidates] : items) {
        if (buildFinding(key, candidates, begin, end, events)) ++reported;
    }
    return reported > 0;
}

bool UserReplaceFunc::buildFinding(const UserReplaceKey& key, const std::vector<ReplaceData>& candidates,
                                   const MorphemeIterator& begin, const MorphemeIterator& end, EventManager& events) {
    counted_ptr<ProofElementImpl> finding(createElement());
    if (key.level != 0) finding->level = key.level;
    if (!key.reason.empty()) {
        finding->reason = key.reason;
        finding->key.functionName = getName() + u"（" + key.reason + u"）";
    } else {
        finding->reason = ruleMessage("UserReplaceFunc", "reason");
    }
    finding->detail = ruleMessage("UserReplaceFunc", "detail");
    if (!key.comment.empty()) {
        finding->comment = key.comment;
        finding->key.recordText = key.comment;
    }
    finding->key.textKey = (*begin).baseText();

    if (!replacer_) replacer_ = std::make_unique<MorphemeReplacer>();
    replacer_->setMorphEngine(dynamic_cast<MorphEngine*>(getMorphEngine()));
    replacer_->clear();
    const std::u16string word = toFullWidth((*begin).text());
    std::vector<PendingCandidate> pending;
    MorphemeIterator startExtension, endExtension;
    std::u16string extra;
    for (const ReplaceData& candidate : candidates) {
        const std::u16string& notation = candidate.getWord();
        // Text that already reads as one candidate drops the whole group, unless that candidate
        // equals the first morpheme alone in full-width form.
        if (matchMorphemesToText(begin, notation) && word != toFullWidth(notation)) return false;  // already so
        replacer_->clear();
        MorphemeIterator first, last;
        const bool inflected = replacer_->analyzeRange(begin, &first, &last, candidate.getPosCode(), notation.c_str());
        std::u16string tail;
        // Where the replacement ends inside the span, the rest of the span is kept behind each
        // variant.
        if (last.isValid() && !last.isLast() && liesBefore(last, end)) getText(tail, last + 1, end);
        const bool startsBefore = first.isValid() && liesBefore(first, begin);
        if (startsBefore && !startExtension.isValid()) startExtension = first;
        const bool endsAfter = last.isValid() && liesBefore(end, last);
        if (endsAfter && !endExtension.isValid()) {
            endExtension = last;
            getText(extra, end + 1, last);
        }
        for (int32_t k = 0;; ++k) {
            const char16_t* variant = replacer_->variantAt(k);
            if (variant == nullptr || *variant == 0) break;
            CandidateWordImpl made(variant + tail);
            made.addComment(candidate.getComment());
            pending.push_back({made, inflected, startsBefore, endsAfter});
        }
    }
    // The candidates share one final range, so one that did not reach an extension gets the
    // missing text added: if one candidate takes in the morpheme before the span, the others get
    // that morpheme's text in front, unchanged.
    for (PendingCandidate& p : pending) {
        std::u16string text = p.word.getHyoki();
        if (startExtension.isValid() && !p.startsBefore) text = (*startExtension).text() + text;
        if (endExtension.isValid() && !p.endsAfter) text += extra;
        CandidateWordImpl made(text);
        for (const std::u16string& comment : p.word.comments()) made.addComment(comment);
        addCandidateWord(made, p.inflected ? finding->candidates : finding->furtherCandidates);
    }
    finding->setRange(startExtension.isValid() ? startExtension : begin, endExtension.isValid() ? endExtension : end);
    events.notifyElement(finding);
    // Read after the notification, so a finding marked rejected by then does not count as
    // reported.
    return !finding->rejected;
}

}  // namespace zmprf
