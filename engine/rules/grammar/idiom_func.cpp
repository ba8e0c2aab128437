#include "engine/rules/grammar/idiom_func.h"

#include <string_view>

#include "engine/core/event_manager.h"
#include "engine/core/morph_engine.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/dicstore/idiom_table.h"
#include "engine/options/option_map.h"
#include "engine/text/morpheme_replacer.h"

namespace zmprf {

namespace {

constexpr char16_t kIdiomTableName[] = u"慣用表現テーブル";

}  // namespace

IdiomFunc::IdiomFunc() : IdiomFunc(rosterEntry("IdiomFunc")) {}

IdiomFunc::IdiomFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void IdiomFunc::configure(ProofCommand& command, const OptionMap& options) {
    if (optionValue(options) == 0) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    MorphEngine* engine = bindDictionaryEngine<MorphEngine>(*this, command, kMorphEngineName,
                                                            kMorphEngineHolderFunction, kMorphEngineTypeName);
    table_ = dynamic_cast<const TblInfoKanyouAyamari*>(engine->getDictionaryTable(kIdiomTableName));
}

void IdiomFunc::release() {
    table_ = nullptr;
    releaseMorphEngine();
}

bool IdiomFunc::checkMorphemes(MorphemeIterator& morpheme, EventManager& events) {
    if (table_ == nullptr) return false;
    const Morpheme& m = *morpheme;
    if (!m.testClass(0, 0xCC0A)) return false;
    // The sentence text from this morpheme on, NUL-terminated for the table's search: the sentence's own
    // string, which ends with a NUL (no copy).
    const char16_t* restText = morpheme.text();
    if (restText == nullptr) return false;
    const std::u16string_view rest(restText, morpheme.restLength());
    CommonReplaceData record;
    const int32_t len = table_->find(restText, record);
    if (len <= 0) return false;

    // The extent on morpheme boundaries: the wrong form may end inside a morpheme only when that is an
    // inflecting auxiliary, which the finding then covers whole.
    const MorphemeIterator start = morpheme;
    MorphemeIterator end = morpheme;
    int64_t acc = static_cast<int64_t>(m.text().size());
    while (acc < len) {
        if (!end.nextInSentence(1)) return false;
        acc += static_cast<int64_t>((*end).text().size());
    }
    if (acc > len && !(*end).testClass(0, 0x100)) return false;

    // The ignore key: the wrong form with an inflecting last word in its base form.
    std::u16string key;
    if ((*end).testClass(0, 0x6000)) {
        if (!(end == start)) {
            MorphemeIterator before = end;
            before.prevInSentence(1);
            getText(key, start, before);
        }
        key += (*end).baseText();
    } else {
        key = rest.substr(0, static_cast<std::size_t>(len));
    }

    std::u16string trailing;
    collectTrailingKana(end, trailing, true);

    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(start, end);
    // What the finding covers beyond the wrong form (the endings of its last word) follows every candidate, so
    // that a candidate replaces the whole finding: 的を得た → 的を射た.
    const std::u16string tail = element->text.size() > static_cast<std::size_t>(len)
                                    ? element->text.substr(static_cast<std::size_t>(len))
                                    : u"";
    // The mark the host asks for ("※マークを付与する") goes into each candidate's comment, never into its
    // text: a candidate is inserted as written.
    const std::u16string note = candidateMarkEnabled() ? ruleMessage("IdiomFunc", "candidate.note") : u"";
    ReplaceData candidate;
    for (uint32_t i = 0; record.getReplaceData(i, candidate); ++i) {
        const std::u16string& notation = candidate.getWord();
        if (notation.size() >= static_cast<std::size_t>(len) && rest.compare(0, notation.size(), notation) == 0) {
            return false;  // the correct form is what is written
        }
        CandidateWordImpl word(notation + tail, candidate.getComment());
        word.addComment(note);
        addCandidateWord(word, element->candidates);
    }
    element->reason = ruleMessage("IdiomFunc", "reason");
    element->detail = ruleMessage("IdiomFunc", "detail");
    element->comment = record.getComment();
    element->key.textKey = key;
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
