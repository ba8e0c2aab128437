#include "engine/rules/grammar/josi_nuke_func.h"

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/iterator.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

constexpr uint16_t kBaseNoun = 0x8000;
constexpr uint16_t kBaseSuffix = 0x400;
constexpr uint16_t kBaseAdverb = 0x80;
constexpr uint16_t kBaseStem = 0x4000;
constexpr uint16_t kBaseEnding = 0x1004;
constexpr uint16_t kBaseAuxiliary = 0x100;
constexpr uint16_t kTaigenNotBare = 0x4FFF;
constexpr uint16_t kTaigenSuffixEnd = 0xA00;
constexpr uint16_t kTaigenPredicateNoun = 0x8000;
constexpr uint16_t kTaigenNotSecondNoun = 0x9EE0;
constexpr uint16_t kConjugateIrregular = 0x600;
constexpr uint16_t kConjugateSuru = 0x400;
constexpr uint16_t kConjformImperfect = 0x4;
constexpr uint16_t kTaigenNumeral = 0x400;
constexpr uint32_t kAdjectiveNai = 192;
constexpr uint16_t kConjformAttributive = 0x10;

constexpr uint32_t kWordIdNoParticleNeeded = 0x2200;
constexpr uint32_t kWordIdNotBeforeNoun = 0x2201;
constexpr uint32_t kWordIdQuotative = 0x1200;
constexpr uint32_t kWordIdQuotativeOther = 0x1201;

bool has(const Morpheme& m, uint16_t field, uint16_t mask) { return m.testClass(field, mask); }

constexpr uint16_t kTaigenAdverbial = 0x0800;
constexpr uint16_t kConjugateNaAdjective = 0x1000;
constexpr uint16_t kConjugateAdjective = 0x2000;
constexpr uint16_t kConjformContinuative = 0x40;

// A noun that stands as an adverb without a particle: one the analyser may also take as an adverbial noun
// (通常, 間, 今日), a na-adjective stem before a verb (十分使える, 非常に), or a word of limits before a
// quantity (最大いくつ, 最低3個), and the words for everybody (皆知っている).
bool isAdverbialNoun(const Morpheme& n) {
    for (int32_t i = 0; i < n.elementCount(); ++i) {
        const Morpheme& analysis = n.elementAt(i);
        if (has(analysis, kClassBase, kBaseNoun) && has(analysis, kClassTaigen, kTaigenAdverbial)) return true;
    }
    if (has(n, kClassBase, kBaseStem) && has(n, kClassConjugationType, kConjugateNaAdjective)) return true;
    static const std::u16string_view kWords[] = {u"最大", u"最小", u"最低", u"最高", u"最長", u"最短", u"最多",
                                                 u"最少", u"全部", u"両方", u"皆",   u"みんな", u"全員", u"複数",
                                                 u"実質", u"いくつ", u"いくら"};
    for (std::u16string_view w : kWords) {
        if (n.text() == w) return true;
    }
    return false;
}

// An adjective or na-adjective in its continuative form after a noun is an adverb (礼儀正しく, 効率よく, 運悪く,
// セキュリティー上非常に).
bool isCompoundAdverb(const PhraseIterator& next) {
    const MorphemeIterator first = next.firstMorpheme();
    return has(*first, kClassBase, kBaseStem) &&
           has(*first, kClassConjugationType, kConjugateAdjective | kConjugateNaAdjective) &&
           has(first[1], kClassBase, kBaseEnding) && has(first[1], kClassConjugationForm, kConjformContinuative);
}

// The analyser cut a verb after its first kanji (文字化け → 文字+化 | け+し+て, 行なえる → 行 | なえ+る): a
// next phrase opening with a verb stem of one or two kana, after a one-kanji noun or suffix.
bool isCutVerb(const Morpheme& n, const Morpheme& f) {
    const std::u16string& t = f.text();
    if (n.text().size() != 1 || !has(f, kClassBase, kBaseStem) || t.empty() || t.size() > 2) return false;
    for (char16_t c : t) {
        if (c < u'ぁ' || c > u'ゖ') return false;
    }
    return true;
}

}  // namespace

JosiNukeFunc::JosiNukeFunc() : JosiNukeFunc(rosterEntry("JosiNukeFunc")) {}

JosiNukeFunc::JosiNukeFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void JosiNukeFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    setEnabled(optionValue(options) != 0);
}

bool JosiNukeFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    if (phrase.isLast()) return false;
    MorphemeIterator noun = phrase.firstMorpheme();
    while (noun.isValid() && !(has(*noun, kClassBase, kBaseNoun) && !has(*noun, kClassTaigen, kTaigenNotBare))) {
        noun.forward(1);
    }
    if (!noun.isValid()) return false;
    MorphemeIterator after = noun + 1;
    const bool suffixed = after.isValid();
    for (; after.isValid(); after.forward(1)) {
        if (!has(*after, kClassBase, kBaseSuffix)) return false;
    }
    if (suffixed && has(*phrase.lastMorpheme(), kClassTaigen, kTaigenSuffixEnd)) return false;

    const PhraseIterator prev = phrase;
    PhraseIterator next = phrase + 1;
    const Morpheme& n = *prev.lastMorpheme();
    const Morpheme& f = *next.firstMorpheme();
    if (f.hasWordId(kWordIdNoParticleNeeded)) return false;
    if (isAdverbialNoun(n) || isCompoundAdverb(next) || isCutVerb(n, f)) return false;
    const ParticleOmissionPairSet& acceptedPairs = particleOmissionPairs();
    if (containsParticleOmissionPair(acceptedPairs, n.text(), n.reading(), n.posCode(), f.text(), f.reading(),
                                     f.posCode()) ||
        containsParticleOmissionWords(acceptedPairs, n.text(), f.text(), f.posCode())) {
        return false;
    }
    if (isSplitCompound(prev, next)) return false;
    bool report = false;
    if (hasPredicate(next)) {
        report = !isExemptPair(prev, next);
    } else {
        report = has(f, kClassBase, kBaseNoun) && !n.hasWordId(kWordIdNotBeforeNoun) &&
                 !has(f, kClassTaigen, kTaigenNotSecondNoun);
    }
    if (!report) return false;
    reportMissingParticle(events, prev, next);
    phrase = next;
    return true;
}

bool JosiNukeFunc::isSplitCompound(const PhraseIterator& prev, const PhraseIterator& next) {
    const Morpheme& f = *next.firstMorpheme();
    // A verbal noun and its する (インストール / します) or できる (利用 / できます).
    if (has(f, kClassBase, kBaseEnding) && has(f, kClassConjugationType, kConjugateSuru)) return true;
    if (has(f, kClassBase, kBaseStem) && (f.text() == u"でき" || f.text() == u"出来")) return true;
    // A noun and ない (理由なく, リスク無く).
    if (f.posCode() == kAdjectiveNai && (f.text() == u"な" || f.text() == u"無")) return true;
    // Nouns of relation that the analyser does not take as suffixes (ファイル以外の, レベル以下で, 実行可能),
    // and 下さい after ご覧.
    static const std::u16string_view kRelationNouns[] = {u"以外", u"以上", u"以下", u"以内", u"未満",  u"以前",
                                                         u"以後", u"以降", u"自体", u"可能", u"不可能"};
    for (std::u16string_view word : kRelationNouns) {
        if (f.text() == word) return true;
    }
    if (f.text().starts_with(u"下さ")) return true;
    // 過ぎる after a noun (詳細過ぎて) is a suffix.
    if (f.text() == u"過ぎ" || f.text() == u"すぎ") return true;
    // A counted noun used as a quantity (3種類あります, 2回行く, 10 文字送る, 複数回行う).
    const std::u16string& counter = (*prev).lastMorpheme().text();
    if (counter == u"回" || counter == u"度") return true;
    MorphemeIterator before = prev.firstMorpheme();
    do {
        if (!before.prevInSentence()) return false;
    } while ((*before).posCode() == pos::kSpace);
    return has(*before, kClassBase, kBaseNoun) && has(*before, kClassTaigen, kTaigenNumeral);
}

bool JosiNukeFunc::hasPredicate(const PhraseIterator& next) {
    bool seen = false;
    for (MorphemeIterator m = next.firstMorpheme(); m.isValid(); m.forward(1)) {
        const Morpheme& x = *m;
        if (has(x, kClassBase, kBaseAdverb)) return false;
        if (has(x, kClassBase, kBaseNoun) && has(x, kClassTaigen, kTaigenPredicateNoun)) return false;
        if (!seen) {
            seen = has(x, kClassBase, kBaseStem) ||
                   (has(x, kClassBase, kBaseEnding) && has(x, kClassConjugationType, kConjugateIrregular));
        }
        if (seen && has(x, kClassBase, kBaseEnding)) return !has(x, kClassConjugationForm, kConjformImperfect);
    }
    return false;
}

bool JosiNukeFunc::isExemptPair(const PhraseIterator& prev, const PhraseIterator& next) {
    const Morpheme& first = *prev.firstMorpheme();
    const Morpheme& nextFirst = *next.firstMorpheme();
    if ((first.posCode() == pos::kPrefixGo || first.posCode() == pos::kPrefixO) &&
        has(nextFirst, kClassBase, kBaseEnding) && has(nextFirst, kClassConjugationType, kConjugateSuru)) {
        return true;
    }
    const MorphemeIterator lastIt = next.lastMorpheme();
    const Morpheme& last = *lastIt;
    if ((has(last, kClassBase, kBaseEnding) || has(last, kClassBase, kBaseAuxiliary)) &&
        has(last, kClassConjugationForm, kConjformAttributive)) {
        return true;
    }
    if (last.hasWordId(kWordIdQuotative) || last.hasWordId(kWordIdQuotativeOther)) return true;
    if (last.posCode() == pos::kParticleGaNo && lastIt.at(-1, false).hasWordId(kWordIdQuotative)) return true;
    return false;
}

void JosiNukeFunc::reportMissingParticle(EventManager& events, const PhraseIterator& prev, const PhraseIterator& next) {
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(prev, next);
    element->reason = ruleMessage("JosiNukeFunc", "reason");
    element->detail = ruleMessage("JosiNukeFunc", "detail");
    events.notifyElement(element);
}

}  // namespace zmprf
