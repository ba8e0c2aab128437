#include "engine/rules/grammar/koou_func.h"

#include <initializer_list>
#include <string>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/pos_codes.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/phrase.h"

namespace zmprf {

namespace {

using ExtraTest = bool (*)(const MorphemeIterator&);

// One row of the agreement table: the calling word's id, the ids that answer it (ended by 0) and an optional
// further way the sentence may answer it.
struct AgreementRule {
    uint32_t caller;
    uint32_t answers[6];
    ExtraTest extra;
};

const AgreementRule kAgreementRules[] = {
    {0x2500, {0x2540, 0}, &KoouFunc::conjugatedFormFollows},
    {0x2501, {0x2548, 0}, nullptr},
    {0x250C, {0x254A, 0}, nullptr},
    {0x250D, {0x254B, 0}, nullptr},
    // なぜ, どうして ask: only a question answers them, never a negation (なぜ彼は来なかった。 lacks its か or の).
    {0x2502, {0x254D, 0}, nullptr},
    {0x2503, {0x1104, 0x254C, 0}, &KoouFunc::pairedWordIdsFollow},
    {0x2504, {0x2541, 0x1101, 0x1102, 0}, &KoouFunc::concessiveOrQuestionFollows},
    {0x2505, {0x2542, 0}, nullptr},
    {0x2506, {0x2543, 0x1105, 0x1106, 0x254D, 0x1104, 0}, nullptr},
    {0x2507, {0x2549, 0}, nullptr},
    {0x2508, {0x2544, 0}, nullptr},
    {0x2509, {0x2545, 0}, &KoouFunc::morphemeFollowsInPhrase},
    {0x250A, {0x2546, 0x2542, 0}, &KoouFunc::wordIdBeforeConjformFollows},
    {0x250B, {0x2547, 0}, nullptr},
};

bool hasAnyWordId(const Morpheme& m, const uint32_t* ids) {
    for (; *ids != 0; ++ids) {
        if (m.hasWordId(*ids)) return true;
    }
    return false;
}

bool hasAnyWordId(const Morpheme& m, std::initializer_list<uint32_t> ids) {
    for (uint32_t id : ids) {
        if (m.hasWordId(id)) return true;
    }
    return false;
}

// The final particle な forbids only after a verb's terminal form (触るな, 行かせるな); after an adjective, the
// copula or another auxiliary it exclaims (いいな, きれいだな, 行きたいな) and negates nothing.
bool exclaimingNa(const MorphemeIterator& na) {
    const Morpheme& m = *na;
    if (m.text() != u"な" || !m.testClass(kClassBase, 0x0200)) return false;
    const Morpheme& before = na.at(-1);
    if (before.hasWordId(0x1002)) return false;  // せる, させる, れる, られる
    const bool verb = before.testClass(kClassBase, 0x1000) && !before.testClass(kClassConjugationType, 0x2000) &&
                      before.testClass(kClassConjugationForm, 0x30);
    return !verb;
}

// A na-adjective of negative meaning in its adverbial に (非常に楽しい, 無理に頼む) modifies what follows it: it is not
// the predicate that answers the adverb.
bool adverbialNaAdjective(const MorphemeIterator& word) {
    const Morpheme& m = *word;
    return m.hasWordId(0x254E) && m.testClass(kClassBase, 0x4000) && m.testClass(kClassConjugationType, 0x1000) &&
           word.at(1).text() == u"に";
}

// Whether a morpheme after `from` (across phrases, to the end of the sentence) has one of the ids.
bool answeredAfter(MorphemeIterator from, const uint32_t* ids) {
    while (from.nextInSentence(1)) {
        if (adverbialNaAdjective(from)) continue;
        // The か of an indefinite after an interrogative (何か, どこか: 0x4203 after 0x4202) asks nothing.
        if ((*from).hasWordId(0x4203) && from.at(-1).hasWordId(0x4202)) continue;
        if (exclaimingNa(from)) continue;
        if (hasAnyWordId(*from, ids)) return true;
    }
    return false;
}

// The final particle ね, ねえ, ねぇ or ねー at `it` (or ね and the filler え or the mark ー) where no comma follows
// it, unless the quotation of the words ends there (全然ねえ、と笑った); `it` is left on its last morpheme.
bool spokenNeEndsClause(MorphemeIterator& it) {
    const std::u16string& first = (*it).text();
    if (first.empty() || first[0] != u'ね' || !(*it).testClass(kClassBase, 0x0200)) return false;
    std::u16string spelt = first;
    MorphemeIterator last = it;
    while (last.nextInSentence(1) && spelt.size() < 3) {
        const std::u16string& t = (*last).text();
        if (t != u"え" && t != u"ぇ" && t != u"ー") break;
        spelt += t;
        it = last;
    }
    if (spelt != u"ね" && spelt != u"ねえ" && spelt != u"ねぇ" && spelt != u"ねー" && spelt != u"ねえー") return false;
    // A comma after it pauses (全然ね、平気), unless the quotation of the words ends there.
    MorphemeIterator after = it;
    if (!after.nextInSentence(1) || (*after).posCode() != pos::kComma) return true;
    return after.nextInSentence(1) && ((*after).text() == u"と" || (*after).text() == u"って");
}

// 全然ねえ, 金が全然ねえ, 全然関係ねえ, 全然信じらんねえ, 全然見てねー: after an adverb that calls for a negation, the final
// particle ね, ねえ, ねぇ or ねー closing a clause right after the adverb, a noun (not a na-adjective: 全然きれいねえ
// stays), が, は, も, に (終わりそうにねえ), じゃ or a te-form is the adjective ない (or ではない, ていない) said ねえ,
// which the analyser cannot tell from the particle without the adverb.
bool spokenNaiFollows(const MorphemeIterator& caller) {
    MorphemeIterator it = caller;
    while (it.nextInSentence(1)) {
        const Morpheme& m = *it;
        if (m.text().empty() || m.text()[0] != u'ね' || !m.testClass(kClassBase, 0x0200)) continue;
        const Morpheme& before = it.at(-1);
        const bool atCaller = it.range().position == caller.range().position + caller.range().length;
        const std::u16string& b = before.text();
        const bool noun = before.testClass(kClassBase, 0x8000) && !before.testClass(kClassConjugationType, 0x1000);
        // に as a particle or as the copula of そうだ (終わりそうにねえ).
        const bool topic =
            (before.testClass(kClassBase, 0x0200) && (b == u"が" || b == u"は" || b == u"も")) || b == u"に";
        // 全然本じゃねー, 全然好きじゃね: ではない; after a pronoun じゃね says goodbye (それじゃね).
        const bool ja = b == u"じゃ" && !it.at(-2).testClass(kClassTaigen, 0x2000);
        const bool te = before.posCode() == pos::kParticleTe;
        MorphemeIterator end = it;
        if ((atCaller || noun || topic || te || ja) && spokenNeEndsClause(end)) return true;
    }
    return false;
}

// The first morpheme of the phrase after the word's phrase; invalid when the word's phrase is the last.
MorphemeIterator firstOfNextPhrase(const MorphemeIterator& word) {
    PhraseIterator next = word.phraseIterator();
    next.forward(1);
    return next.firstMorpheme();
}

bool isClosingBracket(char16_t c) {
    const int32_t cls = classifyChar(c, 0);
    return cls == charclass::kCloseBracket || cls == -charclass::kCloseBracket;
}

bool isOpeningBracket(char16_t c) {
    const int32_t cls = classifyChar(c, 0);
    return cls == charclass::kOpenBracket || cls == -charclass::kOpenBracket;
}

// Whether more brackets open than close from the start of `from` to the end of the sentence.
bool opensUnclosedBracket(const PhraseIterator& from) {
    const Construction* sentence = from.sentence();
    if (sentence == nullptr) return false;
    const std::u16string& text = sentence->text();
    const uint32_t start = from.range().position - sentence->offset();
    int depth = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (isOpeningBracket(text[i])) {
            ++depth;
        } else if (isClosingBracket(text[i]) && depth > 0) {
            --depth;
        }
    }
    return depth > 0;
}

// さもないと, さもなくば, さもなければ: the conjunction "otherwise", no さも that calls for a seeming.
bool otherwiseConjunction(const MorphemeIterator& caller) {
    const std::u16string& next = caller.at(1).text();
    return (*caller).text() == u"さも" && !next.empty() && next[0] == u'な';
}

// A caller the analyser read as a noun (めった of めったに) that ends its phrase before an adverb is the first half
// of a compound adverb (めったやたらに), which calls for nothing.
bool firstHalfOfCompoundAdverb(const MorphemeIterator& caller) {
    if (!(*caller).testClass(1, 0x8000) || !caller.isLast() || caller.phraseIterator().isLast()) return false;
    const MorphemeIterator next = firstOfNextPhrase(caller);
    return next.isValid() && (*next).testClass(1, 0x0800) && !(*next).testClass(1, 0x8000);
}

// The classical likeness 如く, ごとく, 如き, ごとき answers まるで and あたかも as よう does.
bool classicalLikenessFollows(MorphemeIterator from) {
    while (from.nextInSentence(1)) {
        const std::u16string& t = (*from).text();
        if (t.starts_with(u"如") || t.starts_with(u"ごと")) return true;
    }
    return false;
}

// A question mark after the word asks the question itself (一体何ですか?: the analyser reads the か before a
// half-width ? as the indefinite か).
bool questionMarkFollows(const MorphemeIterator& caller) {
    const Construction* sentence = caller.phraseIterator().sentence();
    if (sentence == nullptr) return false;
    const std::u16string& text = sentence->text();
    const ElementRange range = caller.range();
    const std::size_t start = range.position + range.length - sentence->offset();
    return start <= text.size() && text.find_first_of(u"?？", start) != std::u16string::npos;
}

}  // namespace

KoouFunc::KoouFunc() : KoouFunc(rosterEntry("KoouFunc")) {}

KoouFunc::KoouFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

bool KoouFunc::checkPhrases(PhraseIterator& phrase, EventManager& events) {
    if (phrase.isLast()) return false;
    const PhraseIterator next = phrase + 1;
    if (next.isLast()) {
        // The phrase before the sentence's closing punctuation or bracket: the sentence is cut short there.
        const Morpheme& first = (*next).firstMorpheme();
        if (first.testClass(0, 0xE0)) return false;
        const std::u16string text = (*next).text();
        if (!text.empty() && isClosingBracket(text.front())) return false;
    } else if (const std::u16string text = (*next).text(); !text.empty() && isClosingBracket(text.front())) {
        // Or before a closing bracket that only the sentence's punctuation follows (知らない（全然）。).
        PhraseIterator after = next;
        bool closing = true;
        while (closing && after.forward(1)) closing = (*after).firstMorpheme().testClass(0, 0xE0);
        if (closing) return false;
    }
    // A sentence cut inside a quotation or bracket that opens after this phrase (「〜しましょう。」): the
    // expression may follow after it, in what the splitter made the next sentence.
    if (opensUnclosedBracket(next)) return false;
    // Nor judged is a sentence that the splitter ended at a half-width period (*.desktop, ver. 2): it is cut
    // inside a file name or an abbreviation, and its expression may come after the cut.
    if (const Construction* sentence = phrase.sentence(); sentence != nullptr) {
        const std::u16string& text = sentence->text();
        const auto last = text.find_last_not_of(u" \t\u3000\r\n");
        if (last != std::u16string::npos && text[last] == u'.') return false;
    }
    // The calling word is the phrase's first noun-like word, or a na-adjective's stem that the lexicon makes one
    // (滅多 of 滅多に会う, which MeCab cuts before a verb).
    const auto calls = [](const Morpheme& m) {
        return m.testClass(0, 0x8000) || (m.posCode() == 204 && m.hasWordId(0x2503));
    };
    MorphemeIterator caller = phrase.firstMorpheme();
    while (caller.isValid() && !calls(*caller)) caller.forward(1);
    if (!caller.isValid()) return false;
    const Morpheme& word = *caller;
    // なぜ and どうして are never the first half of a compound adverb (どうしてこんなに眠い asks nothing it answers).
    if (otherwiseConjunction(caller) || (!word.hasWordId(0x2502) && firstHalfOfCompoundAdverb(caller))) return false;
    bool missing = false;
    for (const AgreementRule& rule : kAgreementRules) {
        if (!word.hasWordId(rule.caller)) continue;
        if (answeredAfter(caller, rule.answers)) return false;
        // 全然 and 到底 (0x250E) take a predicate negative in meaning as their negation (全然だめだ, 到底不可能だ, 全然
        // 違う); 決して, 必ずしも and the others want the negation itself (決して無駄ではない).
        static constexpr uint32_t kMeaningAnswers[] = {0x254E, 0};
        if (rule.caller == 0x2503 && word.hasWordId(0x250E) && answeredAfter(caller, kMeaningAnswers)) return false;
        if (rule.extra != nullptr && rule.extra(caller)) return false;
        if (rule.caller == 0x250C && classicalLikenessFollows(caller)) return false;
        if ((rule.caller == 0x2503 || rule.caller == 0x250B) && spokenNaiFollows(caller)) return false;
        if ((rule.caller == 0x2502 || rule.caller == 0x2506) && questionMarkFollows(caller)) return false;
        // どうして and なぜ before も (どうしても見付からない, どうしても行きたい) mean "at any cost": they ask nothing.
        if (rule.caller == 0x2502 && caller.at(1).text() == u"も") return false;
        // なぜ quoted as a word (なぜ、と問われても, なぜと聞く) asks nothing of the sentence.
        if (rule.caller == 0x2502 && (caller.at(1).text() == u"と" ||
                                      (caller.at(1).text() == u"、" && caller.at(2).text() == u"と")))
            return false;
        missing = true;
    }
    return missing && reportMissingAgreement(phrase, events);
}

bool KoouFunc::reportMissingAgreement(const PhraseIterator& phrase, EventManager& events) {
    counted_ptr<ProofElementImpl> element(createElement());
    element->setRange(phrase, phrase);
    element->reason = ruleMessage("KoouFunc", "reason");
    element->detail = ruleMessage("KoouFunc", "detail");
    events.notifyElement(element);
    return !element->rejected;
}

bool KoouFunc::conjugatedFormFollows(const MorphemeIterator& word) {
    MorphemeIterator it = firstOfNextPhrase(word);
    if (!it.isValid()) return false;
    while (it.nextInSentence(1)) {
        const Morpheme& m = *it;
        if ((m.testClass(0, 0x1004) || m.testClass(0, 0x100)) && m.testClass(kClassConjugationForm, 0x8)) return true;
    }
    return false;
}

bool KoouFunc::pairedWordIdsFollow(const MorphemeIterator& word) {
    const MorphemeIterator start = firstOfNextPhrase(word);
    for (MorphemeIterator it = start; it.isValid(); it.nextInSentence(1)) {
        if (!hasAnyWordId(*it, {0x1105, 0x1106, 0x254D})) continue;
        for (MorphemeIterator again = start; again.isValid(); again.nextInSentence(1)) {
            if (hasAnyWordId(*again, {0x1101, 0x1102, 0x2548})) return true;
        }
        return false;
    }
    return false;
}

bool KoouFunc::concessiveOrQuestionFollows(const MorphemeIterator& word) {
    if (concessiveEndingFollows(word)) return true;
    PhraseIterator phrase = word.phraseIterator();
    while (phrase.forward(1)) {
        const Morpheme& first = (*phrase).firstMorpheme();
        if (!first.testClass(0, 0x40)) continue;
        const std::u16string& text = first.text();
        if (text.find(u'？') != std::u16string::npos || text.find(u'?') != std::u16string::npos) return true;
    }
    return false;
}

bool KoouFunc::concessiveEndingFollows(const MorphemeIterator& word) {
    static const char16_t* const kEndings[] = {u"にせよ", u"とはいえ", u"とは言え", u"にしろ", u"であれ"};
    for (PhraseIterator phrase = word.phraseIterator(); phrase.isValid(); phrase.forward(1)) {
        MorphemeIterator last = phrase.firstMorpheme();
        while (last.isValid() && !last.isLast()) last.forward(1);
        // であれ as the analyser cuts it: the copula で and the imperative あれ of ある (雨で+あ+れ).
        if ((*last).text() == u"れ" && last[-1].text() == u"あ" && last[-2].text() == u"で") return true;
        const Morpheme& m = *last;
        if (!m.testClass(0, 0x200)) continue;
        const std::u16string& text = m.text();
        for (const char16_t* ending : kEndings) {
            if (text == ending) return true;
        }
        const std::u16string following = phrase.isLast() ? std::u16string() : (*(phrase + 1)).partText(0);
        if (text == u"に" && (following == u"しろ" || following == u"せよ")) return true;
        if (text == u"で" && following == u"あれ") return true;
        if (text == u"は" && (following == u"いえ" || following == u"言え") && last[-1].text() == u"と") return true;
    }
    return false;
}

bool KoouFunc::morphemeFollowsInPhrase(const MorphemeIterator& word) { return word[1].elementCount() != 0; }

bool KoouFunc::wordIdBeforeConjformFollows(const MorphemeIterator& word) {
    MorphemeIterator it = firstOfNextPhrase(word);
    if (!it.isValid()) return false;
    while (it.nextInSentence(1)) {
        const Morpheme& m = *it;
        if ((m.hasWordId(0x1301) || m.hasWordId(0x1303)) && it[1].testClass(kClassConjugationForm, 0x4)) return true;
    }
    return false;
}

}  // namespace zmprf
