#include "engine/rules/notation/kouyoubun_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {
constexpr char16_t kOption[] = u"公用文表記";
constexpr char16_t kKanjiPrefix[] = u"御";
constexpr char16_t kKanaPrefix[] = u"ご";

bool isHiraganaText(const std::u16string& text) {
    return kanji::allOfClasses(text, {charclass::kHiragana, charclass::kLongVowel});
}
bool isKanjiText(const std::u16string& text) {
    return kanji::allOfClasses(text, {charclass::kKanji, charclass::kKanjiNumeral});
}
bool hasOutsideForms(const Morpheme& m) {
    AddInfoHyougaijiDaitai a;
    AddInfoHyougaijiKakko b;
    AddInfoHyougaijiMaze c;
    return m.getAddInfo(a) || m.getAddInfo(b) || m.getAddInfo(c);
}
}  // namespace

KouyoubunFunc::KouyoubunFunc() : KouyoubunFunc(rosterEntry("KouyoubunFunc")) {}
KouyoubunFunc::KouyoubunFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void KouyoubunFunc::configure(ProofCommand& command, const OptionMap& options) {
    setEnabled(false);
    table_ = nullptr;
    mode_ = integerOptionOr(options, kOption, 0);
    if (mode_ == 0) return;
    MorphEngine* engine = kanji::bindMorphEngine(*this, command);
    table_ = kanji::kanjiStandardTable(*engine);
    if (table_ == nullptr) {
        releaseMorphEngine();
        return;
    }
    setEnabled(true);
}

void KouyoubunFunc::release() {
    releaseMorphEngine();
    table_ = nullptr;
}

bool KouyoubunFunc::checkMorphemes(MorphemeIterator& it, EventManager& events) {
    // Prefix kind: 0 none, 1 a code-95 prefix other than 御, 2 code-95 御, 3 a code-96 prefix other than 御.
    const Morpheme& first = *it;
    int kind = 0;
    if (first.posCode() == 96) {
        if (first.text() == kKanjiPrefix) return false;
        kind = 3;
    } else if (first.posCode() == 95) {
        kind = first.text() == kKanjiPrefix ? 2 : 1;
    }
    const MorphemeIterator start = it;
    if (kind != 0) {
        MorphemeIterator next = it;
        if (!next.forward(1) || next.phraseIterator().index() != it.phraseIterator().index()) return false;
        it = next;
    }
    const Morpheme& word = *it;
    if (word.testClass(0, 8)) return false;
    // A prefix before the noun it joins, or before the ・ that sets it off the name (故・山田氏), is that prefix (故 of
    // 故山田氏, 故宮博物院: コ, "the late", or part of a name); a record on it is for the word the analyser takes for a
    // prefix where no noun follows (それ故、, 故なく read ゆえ).
    if (kind == 0 && word.testClass(kClassBase, 0x0800) && it.at(1).elementCount() != 0 &&
        (it.at(1).testClass(kClassBase, 0x8000) || it.at(1).text() == u"・")) {
        return false;
    }
    // A word alone in brackets ((故) before a name: "the late") is a mark set before the words that follow, no word
    // of the sentence to write in kana.
    if (kind == 0 && it.at(-1).posCode() == pos::kOpeningBracket && it.at(1).posCode() == pos::kClosingBracket) {
        return false;
    }
    // A word that 々 repeats is part of a longer word (時々), whatever the analysis made of the mark.
    if (it.at(1).text().rfind(u"々", 0) == 0) return false;
    if (mode_ == 2 && word.hasWordId(0x3501)) return false;
    std::vector<std::u16string> forms;
    AddInfoKouyoubun record;
    if (word.getAddInfo(record)) {
        std::u16string f;
        for (uint32_t i = 0; record.getReplaceString(i, f); ++i) forms.push_back(f);
    }
    if (forms.empty()) {
        if (kind == 2) {
            if (!isHiraganaText(word.text())) return false;
        } else if (kind == 1) {
            if (mode_ != 1 || hasOutsideForms(word) || word.text().empty()) return false;
            for (size_t i = 0; i < word.text().size();) {
                const char16_t* p = word.text().c_str() + i;
                const int32_t k = classifyCharAt(p);
                if ((k != charclass::kKanji && k != charclass::kKanjiNumeral) || !table_->isInKanjiSet(p, true))
                    return false;
                i += (p[0] >= 0xD800 && p[0] <= 0xDBFF && i + 1 < word.text().size()) ? 2 : 1;
            }
        } else {
            return false;
        }
        forms.push_back(word.text());
    }
    // The finding: prefix, word and the kana ending.
    it = start;
    std::u16string prefixText;
    if (kind != 0) {
        prefixText = (*it).text();
        it.forward(1);
    }
    const MorphemeIterator wordPos = it;
    std::u16string trailing;
    collectTrailingKana(it, trailing, false);
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(start, it);
    const std::u16string explanations = ruleMessage("KouyoubunFunc", "comment.explanations");
    for (const std::u16string& f : forms) {
        std::u16string p = prefixText;
        if (kind == 0 && mode_ == 2 && (*start).text().rfind(kKanaPrefix, 0) == 0 && !f.empty()) {
            addCandidateWord(CandidateWordImpl(kKanaPrefix + f.substr(1) + trailing, explanations),
                             element->candidates);
        } else if (kind == 2) {
            if (isHiraganaText(f)) p = kKanaPrefix;
        } else if (kind == 1) {
            if (isKanjiText(f)) p = kKanjiPrefix;
            if (mode_ == 2 && prefixText == kKanaPrefix) {
                addCandidateWord(CandidateWordImpl(kKanaPrefix + f + trailing, explanations), element->candidates);
            }
        }
        addCandidateWord(CandidateWordImpl(p + f + trailing), element->candidates);
    }
    element->reason = ruleMessage("KouyoubunFunc", "reason");
    element->detail = ruleMessage("KouyoubunFunc", "detail");
    element->key.textKey = (*wordPos).baseText();
    events.notifyElement(element);
    return !element->rejected;
}

}  // namespace zmprf
