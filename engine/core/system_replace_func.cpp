/*
 * Turns the replacement records that words carry in the dictionary into findings for the text.
 * Configuration binds the morphological engine first and then fills the message map, which
 * afterwards also filters the record items, so a check before it collects nothing. A check narrows
 * the sentence to three iterators, a for the start, b for the word and c for the end of its kana,
 * gathers the items of a and b and passes them to buildCandidates. The rules share one static
 * replacer, so two checks must not overlap.
 */
#include "engine/core/system_replace_func.h"

#include <stdexcept>
#include <string>

#include "engine/core/event_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/dicstore/info_tables.h"
#include "engine/text/morpheme_replacer.h"

namespace zmprf {

SystemReplaceMessages builtinMessages(std::initializer_list<uint32_t> ids) {
    SystemReplaceMessages out;
    for (uint32_t id : ids) {
        const BuiltinMessage* row = builtinMessage(id);
        if (row == nullptr) throw std::out_of_range("no built-in message " + std::to_string(id));
        // A repeated id keeps its first entry, because emplace does not overwrite.
        out.emplace(id, SystemReplaceMessage{row->text, row->detail, row->title});
    }
    return out;
}

namespace {

// Whether a lies before b: by position, then by length.
bool liesBefore(const MorphemeIterator& a, const MorphemeIterator& b) {
    const ElementRange ra = a.range();
    const ElementRange rb = b.range();
    if (ra.position != rb.position) return ra.position < rb.position;
    // At the same position the shorter range comes first: position 4 with length 1 lies before
    // position 4 with length 2. Two equal ranges are not before each other in either direction.
    return ra.length < rb.length;
}

// One replacer for every replacement rule; re-bound and cleared at the start of each use.
MorphemeReplacer& sharedReplacer() {
    static MorphemeReplacer replacer;
    return replacer;
}

}  // namespace

SystemReplaceFunc::SystemReplaceFunc(uint16_t functionId, const std::u16string& name, bool acceptUnanalysed)
    : ProofFunctionImpl(functionId, name, 1, CheckMorphemes), acceptUnanalysed_(acceptUnanalysed) {}

void SystemReplaceFunc::configure(ProofCommand& command, const OptionMap& options) {
    configureWithValue(command, optionValue(options));
}

void SystemReplaceFunc::configureWithValue(ProofCommand& command, uint32_t value) {
    // The engine is bound before the messages are loaded because the loading reads through it. If
    // either step throws, setEnabled is not reached and the rule keeps its earlier enabled state.
    if (value != 0) {
        bindDictionaryEngine<MorphEngine>(*this, command, kMorphEngineName, kMorphEngineHolderFunction,
                                          kMorphEngineTypeName);
        loadMessageTable();
    }
    setEnabled(value != 0);
}

// Without a bound engine the cast of a null pointer gives null again, so callers test the result
// instead of the binding.
MorphEngine* SystemReplaceFunc::morphQuery() const { return dynamic_cast<MorphEngine*>(getMorphEngine()); }

void SystemReplaceFunc::loadMessageTable() {
    messages_.clear();
    const TblInfoMessage* table = nullptr;
    if (MorphEngine* engine = morphQuery()) {
        try {
            table = dynamic_cast<const TblInfoMessage*>(engine->getDictionaryTable(kMessageTableName));
        } catch (const Exception&) {
            table = nullptr;  // a dictionary without the table
        }
    }
    const SystemReplaceMessages& defaults = defaultMessages();
    std::vector<uint32_t> ids;
    // Here the defaults are taken as a whole; below they stand in id by id, and defaults for ids
    // the table does not list are then not loaded.
    if (table == nullptr || !table->getMessageIds(getName(), ids) || ids.empty()) {
        messages_ = defaults;
        return;
    }
    for (uint32_t id : ids) {
        SystemReplaceMessage message;
        // A message is stored only when all three texts were read. With ids 5 and 6, where 6 has
        // no title, 5 comes from the table and 6 from the defaults, without the reason already
        // read. If the defaults lack 6 too, it stays out of the map.
        if (table->getMessageText(id, message.reason) && table->getMessageDetail(id, message.detail) &&
            table->getMessageTitle(id, message.title)) {
            messages_[id] = message;
        } else if (auto fallback = defaults.find(id); fallback != defaults.end()) {
            messages_[id] = fallback->second;
        }
    }
}

bool SystemReplaceFunc::collectSystemReplaceData(const MorphemeIterator& morpheme,
                                                 std::vector<SystemReplaceData>& out) const {
    AddInfoSystemReplace record;
    if (!(*morpheme).getAddInfo(record)) return false;
    SystemReplaceData item;
    bool any = false;
    for (uint32_t i = 0; record.getSystemReplaceData(i, item); ++i) {
        // An item of a kind without a message is dropped here, which is what lets buildCandidates
        // look its message up with at().
        if (messages_.count(item.getReplaceKind()) == 0) continue;
        out.push_back(item);
        any = true;
    }
    return any;
}

bool SystemReplaceFunc::matchContentWordOnce(const MorphemeIterator& morpheme) {
    // The match moves its iterator, so it runs on a copy, and the place it reached is kept next to
    // the answer.
    MorphemeIterator word = morpheme;
    std::u16string prefix;
    contentWordFound_ = matchContentWord(word, prefix);
    contentWordEnd_ = word;
    contentWordKnown_ = true;
    return contentWordFound_;
}

bool SystemReplaceFunc::checkMorphemes(MorphemeIterator& it, EventManager& events) {
    bool contentTest = true;
    // Cleared before the target test, or an answer kept for an earlier morpheme would be taken for
    // this one.
    contentWordKnown_ = false;
    if (!isTargetMorpheme(it, contentTest)) return false;
    const MorphemeIterator a = it;
    if (contentTest && contentWordKnown_) {
        // Taken over on failure too, so the iterator ends where a direct match would have left it.
        it = contentWordEnd_;
        if (!contentWordFound_) return false;
    } else if (contentTest) {
        std::u16string prefix;
        if (!matchContentWord(it, prefix)) return false;
    }
    // Without the content-word test the iterator has not moved, so a equals b and there is no
    // prefix.
    const MorphemeIterator b = it;

    // Most words carry no replacement data: that is known before the kana ending is walked.
    const bool hasPrefix = !(a == b) && liesBefore(a, b);
    std::vector<SystemReplaceData> prefixItems, wordItems;
    const bool prefixHas = hasPrefix && collectSystemReplaceData(a, prefixItems);
    const bool wordHas = collectSystemReplaceData(b, wordItems);
    if (!wordHas && !prefixHas) {
        it = a;
        return false;
    }
    std::u16string ending;
    collectTrailingKana(it, ending, true);
    const MorphemeIterator c = it;

    std::vector<std::u16string> prefixWords;
    if (wordHas && prefixHas) {
        for (const SystemReplaceData& item : prefixItems) {
            ReplaceData candidate;
            // Both parts have data, so the prefix is replaced as well. Prefix words P1, P2 and
            // variants V1, V2 give P1V1, P1V2, P2V1, P2V2.
            for (uint32_t i = 0; item.getReplaceData(i, candidate); ++i) prefixWords.push_back(candidate.getWord());
        }
        return buildCandidates(events, a, b, c, prefixWords, wordItems);
    }
    if (wordHas) {
        // The prefix stays as written. Without one an empty string is passed, since the candidate
        // loop needs one entry to run at all.
        prefixWords.push_back(hasPrefix ? (*a).text() : std::u16string());
        return buildCandidates(events, a, b, c, prefixWords, wordItems);
    }
    prefixWords.emplace_back();
    // Only the prefix has data, so it takes the place of the word, and the text after it up to c
    // comes back as the tail.
    return buildCandidates(events, a, a, c, prefixWords, prefixItems);
}

bool SystemReplaceFunc::buildCandidates(EventManager& events, const MorphemeIterator& a, const MorphemeIterator& b,
                                        const MorphemeIterator& c, const std::vector<std::u16string>& prefixWords,
                                        const std::vector<SystemReplaceData>& items) {
    MorphEngine* engine = morphQuery();
    MorphemeReplacer& replacer = sharedReplacer();
    replacer.setMorphEngine(engine);
    replacer.clear();
    const Morpheme& word = *b;
    bool result = false;
    for (const SystemReplaceData& item : items) {
        counted_ptr<ProofElementImpl> finding(createElement());
        ReplaceData candidate;
        for (uint32_t i = 0; item.getReplaceData(i, candidate); ++i) {
            const std::u16string& notation = candidate.getWord();
            if (notation == word.text() && engine != nullptr) {
                // The word's own notation is offered only when the dictionary holds replacements for it.
                AddInfoSystemReplace record;
                // Leaving here, or at the next return, gives up the whole word and not just this
                // candidate: the current finding is dropped, while those of earlier items have
                // already been reported.
                if (!engine->lookupWordIds(record, word.text(), word.posCode(), word.reading())) return false;
            }
            bool same = false;
            if (matchMorphemesToText(b, notation, &same) && !same) return false;  // the text already reads so

            replacer.clear();
            MorphemeIterator first, last;
            const bool analysed = replacer.analyzeRange(b, &first, &last, candidate.getPosCode(), notation.c_str());
            if (!analysed && !acceptUnanalysed_) continue;

            std::u16string tail;
            if (!last.isLast() && liesBefore(last, c)) {
                const MorphemeIterator after = last + 1;
                if (after.isValid() && c.isValid()) getText(tail, after, c);
            }
            // When the analysed stretch is not exactly the word's own range, the variant is used
            // without the prefix words.
            const bool moved = first.range() != b.range();
            std::vector<std::u16string> variants;
            for (int32_t n = 0;; ++n) {
                const char16_t* variant = replacer.variantAt(n);
                if (variant == nullptr || *variant == 0) break;
                variants.emplace_back(variant);
            }
            CandidateList& list = analysed ? finding->candidates : finding->furtherCandidates;
            for (const std::u16string& prefix : prefixWords) {
                for (const std::u16string& variant : variants) {
                    const std::u16string text = moved ? variant + tail : prefix + variant + tail;
                    addCandidateWord(CandidateWordImpl(text, candidate.getComment()), list);
                }
            }
        }
        if (word.hasWordId(0x2300)) {
            std::u16string own;
            getText(own, a, c);
            addCandidateWord(CandidateWordImpl(own, u"許容仮名遣い"), finding->candidates);
        }
        // at() throws for a kind without a message, so the items passed in must have gone through
        // collectSystemReplaceData or an equal filter.
        const SystemReplaceMessage& message = messages_.at(item.getReplaceKind());
        finding->setRange(a, c);
        finding->reason = message.reason;
        finding->detail = message.detail;
        finding->comment = item.getComment();
        finding->key.functionName = message.title;
        finding->key.textKey = word.baseText();
        events.notifyElement(finding);
        // Read after the notification, so a finding marked as rejected by then does not count as
        // reported.
        if (!finding->rejected) result = true;
    }
    return result;
}

bool isContentWordTarget(const MorphemeIterator& morpheme, bool& contentTest) {
    // Set even when the answer is false, so the caller's value never survives the call.
    contentTest = true;
    return isContentPosCode((*morpheme).posCode());
}

}  // namespace zmprf
