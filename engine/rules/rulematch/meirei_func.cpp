#include "engine/rules/rulematch/meirei_func.h"

#include "engine/core/proof_element.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/conjugator.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {

constexpr std::uint16_t kBaseVerbStem = 0x4000;
constexpr std::uint16_t kBaseDependentVerbStem = 0x2000;
constexpr std::uint16_t kBaseVerbEnding = 0x1000;
// The conjugation type of する, and those of the verbs a te-form prohibition is built for: five-step, one-step
// and くる.
constexpr std::uint16_t kSuruType = 0x0400;
constexpr std::uint16_t kVerbTypes = 0x8000 | 0x4000 | 0x0200;
// The irrealis form, which takes ない.
constexpr std::uint32_t kIrrealis = 0x80;
// A noun whose content a clause ending in こと states (趣味, 目標, 夢).
constexpr std::uint32_t kContentNoun = 0x3401;

// Calls visit with every morpheme of the sentence that has text, in order, until it answers false. The empty
// endings the analyser gives some verbs (教え+∅+て) are passed over: they start where the next word does.
template <typename Visit>
void eachMorpheme(const Construction* sentence, const Visit& visit) {
    if (sentence == nullptr) return;
    for (PhraseIterator p = sentence->firstPhrase(); p.isValid(); p.forward(1)) {
        const std::int32_t count = static_cast<std::int32_t>((*p).morphemeCount());
        for (std::int32_t i = 0; i < count; ++i) {
            const MorphemeIterator m(p, i);
            if (m.isValid() && m.range().length != 0 && !visit(m)) return;
        }
    }
}

// The morpheme that starts at the paragraph position `position`; invalid when none does.
MorphemeIterator morphemeAt(const Construction* sentence, std::uint32_t position) {
    MorphemeIterator found;
    eachMorpheme(sentence, [&](const MorphemeIterator& m) {
        const ElementRange r = m.range();
        if (r.position == position) found = m;
        return r.position < position;
    });
    return found;
}

// The stem of a five-step サ行 verb (押, 話, 返) whose ending begins at the paragraph position `position`;
// empty when the morpheme there is no such ending (する itself, or no analysis).
std::u16string fiveStepSaStemBefore(const Construction* sentence, std::uint32_t position) {
    const MorphemeIterator m = morphemeAt(sentence, position);
    if (!m.isValid() || m.index() == 0) return {};
    const Morpheme& ending = *m;
    const Morpheme& stem = m[-1];
    const bool saEnding = ending.testClass(kClassBase, kBaseVerbEnding) &&
                          ending.testClass(kClassConjugationType, 0x8000) &&
                          ending.testClass(kClassConjugationRow, 0x1000);
    const bool saStem = stem.testClass(kClassBase, kBaseVerbStem) && stem.testClass(kClassConjugationType, 0x8000) &&
                        stem.testClass(kClassConjugationRow, 0x1000);
    return saEnding && saStem ? stem.text() : std::u16string();
}

// A verb in the te-form before the て or で that begins at `position` (教え+て, 書+い+て, 読+ん+で): its text
// and its irrealis form (教え, 書か, 読ま). False when the word before is no verb (the く of なくては, a noun).
bool verbBeforeTeForm(const Construction* sentence, std::uint32_t position, std::u16string& text,
                      std::u16string& irrealis) {
    const MorphemeIterator te = morphemeAt(sentence, position);
    if (!te.isValid()) return false;
    const std::uint32_t code = (*te).posCode();
    if (code != pos::kParticleTe && code != pos::kParticleDe) return false;
    const Morpheme& ending = te.at(-1);
    const Morpheme& stem = te.at(-2);
    // する's te-form (変更+し+て) has rows of its own, with their exceptions (存在してはいけません).
    if (!ending.testClass(kClassBase, kBaseVerbEnding) || ending.testClass(kClassConjugationType, kSuruType)) {
        return false;
    }
    if (!stem.testClass(kClassBase, kBaseVerbStem | kBaseDependentVerbStem)) return false;
    // A verb: five-step, one-step or くる (not an adjective's く of 〜くてはいけない); and not ある, whose
    // 〜があってはいけない states a condition and has no negative request (あらないで).
    if (!stem.testClass(kClassConjugationType, kVerbTypes)) return false;
    const std::u16string& base = stem.text();
    if (base == u"あ" || base == u"有" || base == u"在" || base == u"ござ" || base == u"御座") return false;
    // The stem carries the verb's type and row (the sound-changed endings い, っ, ん do not).
    const std::u16string form = conjugationFormText(stem.posCode(), stem.text(), kIrrealis);
    if (form.empty() && !ending.text().empty()) return false;
    text = stem.text() + ending.text();
    irrealis = stem.text() + form;
    return true;
}

bool endsWith(const std::u16string& text, std::u16string_view tail) {
    return text.size() >= tail.size() && std::u16string_view(text).substr(text.size() - tail.size()) == tail;
}

// Whether the sentence before `position` has a topic that makes its こと ending a statement rather than an
// order: a nominalised clause or a definition before は (大切なのは…こと。, 変更とは…こと。, 必要なことは…,
// 目的というのは…), a noun that a こと clause fills before は (趣味は…, 目標は…, 夢は…), or って.
bool statementTopicBefore(const Construction* sentence, std::uint32_t position) {
    bool topic = false;
    eachMorpheme(sentence, [&](const MorphemeIterator& m) {
        if (m.range().position >= position) return false;
        const Morpheme& word = *m;
        if (word.text() == u"って" && word.posCode() != pos::kParticleTe) topic = true;
        if (word.posCode() == pos::kParticleWa && word.text() == u"は") {
            const std::u16string& before = m.at(-1).text();
            if (before == u"の" || before == u"と" || before == u"こと" || before == u"もの") topic = true;
            // A noun whose content the こと clause gives (私の趣味は…書くこと。, 目標は…合格すること。).
            if (m.at(-1).hasWordId(kContentNoun)) topic = true;
        }
        return !topic;
    });
    return topic;
}

// Whether a topic particle は stands before `position` in the same clause: no comma between them (グループは
// コンマで区切り、間に空白を入れてはならない orders the reader in its second clause).
bool topicBefore(const Construction* sentence, std::uint32_t position) {
    bool topic = false;
    eachMorpheme(sentence, [&](const MorphemeIterator& m) {
        if (m.range().position >= position) return false;
        // A comma ends a clause, except right after the topic (プログラムは、…を招いてはいけません).
        if ((*m).posCode() == pos::kComma && m.at(-1).posCode() != pos::kParticleWa) topic = false;
        if ((*m).posCode() == pos::kParticleWa && (*m).text() == u"は") topic = true;
        return true;
    });
    return topic;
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
    // A second candidate of the same match finds the verb already taken in.
    if (&finding != widened_ || !(finding.range == widenedRange_)) {
        widened_ = nullptr;
        stem_.clear();
        teForm_ = false;
        std::u16string verb = fiveStepSaStemBefore(sentence_, finding.range.start);
        if (!verb.empty()) {
            stem_ = verb;
        } else if (verbBeforeTeForm(sentence_, finding.range.start, verb, stem_)) {
            teForm_ = true;
        }
        if (!verb.empty()) {
            const std::uint32_t n = static_cast<std::uint32_t>(verb.size());
            finding.range.start -= n;
            finding.range.length += n;
            finding.text = verb + finding.text;
            widened_ = &finding;
            widenedRange_ = finding.range;
        }
    }
    if (widened_ == nullptr) {
        RuleMatchFunc::addCandidate(word, finding);
        return;
    }
    // A prohibition after a te-form (教えてはいけません → ないでください): the verb's irrealis and the word.
    if (teForm_) {
        RuleMatchFunc::addCandidate(stem_ + word, finding);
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

bool MeireiFunc::keepsFinding(const ProofElementImpl& finding) {
    // A match that begins with the て or で of a te-form needs a verb before it (教えてはいけません); after the
    // く of なくては it is an obligation, after anything else no order. After a topic in its clause (これらの
    // オプションは引き数をとってはならない) it states a rule about the topic rather than ordering the reader.
    const std::u16string& text = finding.text;
    if (!text.empty() && (text[0] == u'て' || text[0] == u'で') && !teFormTakenIn(finding)) return false;
    if (&finding == widened_ && teForm_ && topicBefore(sentence_, finding.range.start)) return false;
    // A sentence that ends in こと after a topic such as 大切なのは or 変更とは states what something is.
    if (endsWith(text, u"こと") && statementTopicBefore(sentence_, finding.range.start)) return false;
    return true;
}

bool MeireiFunc::teFormTakenIn(const ProofElementImpl& finding) const {
    if (&finding == widened_ && finding.range == widenedRange_) return teForm_;
    std::u16string verb, irrealis;
    return verbBeforeTeForm(sentence_, finding.range.start, verb, irrealis);
}

}  // namespace zmprf
