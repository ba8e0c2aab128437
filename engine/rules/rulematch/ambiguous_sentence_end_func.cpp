#include "engine/rules/rulematch/ambiguous_sentence_end_func.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/proof_element.h"
#include "engine/foundation/pos_codes.h"
#include "engine/foundation/pos_table.h"
#include "engine/text/construction.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {

// Words that ask (何, どうして, いつ …) or exclaim (なんと, どんなに, どれほど) with the sentence's ending.
constexpr std::array<std::u16string_view, 33> kAskingWords = {
    u"何",     u"なに",     u"なん",   u"誰",     u"だれ",     u"どこ",     u"いつ",     u"どれ",  u"どちら",
    u"どっち", u"どう",     u"どうして", u"なぜ",  u"何故",     u"なにゆえ", u"どの",     u"どんな", u"いくら",
    u"いくつ", u"幾つ",     u"いかが", u"如何",   u"いかに",   u"なんと",   u"何と",     u"どれほど",
    u"どんなに", u"どれだけ", u"どれくらい", u"どれぐらい", u"どのくらい", u"どのぐらい", u"どのように",
};

// Words after which an interrogative no longer asks: 何か, 誰も, どこでも, 何とか, 何やら, 何より, いくつか.
constexpr std::array<std::u16string_view, 8> kClosingWords = {u"か",  u"も",     u"でも", u"ても", u"とか",
                                                               u"やら", u"かしら", u"より"};

// Words after which こと heads a noun clause, never the こと of a strong guess (ということでしょう, そういうことだろう).
constexpr std::array<std::u16string_view, 6> kNounClauseMarks = {u"という", u"いう", u"って", u"そういう",
                                                                 u"こういう", u"ああいう"};

// Conjunctive particles that end a clause before a comma (…のは嬉しいが、).
constexpr std::array<std::u16string_view, 8> kConjunctiveParticles = {u"が",   u"けど", u"けれど", u"けれども",
                                                                      u"ので", u"から", u"のに",   u"し"};

// The endings that ask in such a sentence.
constexpr std::array<std::u16string_view, 3> kConjectures = {u"だろう", u"でしょう", u"であろう"};

// A word that calls the hearer when it opens a sentence, and an adverb of degree (data/word-ids.tsv).
constexpr std::uint32_t kCallsTheHearer = 0x4400;
constexpr std::uint32_t kDegreeAdverb = 0x4401;
// A verb of telling (言う, 教える, 注意する) and an adverb that calls for a conjecture (おそらく, たぶん).
constexpr std::uint32_t kVerbOfTelling = 0x4402;
constexpr std::uint32_t kCallsForConjecture = 0x2501;
// An adverb that calls for a negation or a conjecture out of disbelief (まさか, よもや).
constexpr std::uint32_t kCallsForDisbelief = 0x2509;

// The spoken conjectures, which voice disbelief, a reproach or a call for agreement as often as a guess.
constexpr std::array<std::u16string_view, 4> kSpokenConjectures = {u"でしょう", u"だろう", u"でしょ", u"だろ"};

bool isOneOf(std::u16string_view text, const auto& words) {
    return std::find(words.begin(), words.end(), text) != words.end();
}

}  // namespace

AmbiguousSentenceEndFunc::AmbiguousSentenceEndFunc()
    : AmbiguousSentenceEndFunc(rosterEntry("AmbiguousSentenceEndFunc")) {}

AmbiguousSentenceEndFunc::AmbiguousSentenceEndFunc(const RosterEntry& entry)
    : RuleMatchFunc(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

bool AmbiguousSentenceEndFunc::checkSentence(Construction* sentence, EventManager& events) {
    sentence_ = sentence;
    const bool reported = RuleMatchFunc::checkSentence(sentence, events);
    sentence_ = nullptr;
    return reported;
}

bool AmbiguousSentenceEndFunc::opensWithCallToHearer() const {
    bool first = true;
    for (PhraseIterator p = sentence_->firstPhrase(); p.isValid(); p.forward(1)) {
        const std::int32_t count = static_cast<std::int32_t>((*p).morphemeCount());
        for (std::int32_t i = 0; i < count; ++i) {
            const MorphemeIterator m(p, i);
            if (!m.isValid() || m.range().length == 0) continue;
            const Morpheme& word = *m;
            // Opening brackets and blanks before the first word (「ほら、見えるでしょう」).
            if (first && (word.posCode() == pos::kOpeningBracket || word.posCode() == pos::kSpace)) continue;
            if (word.posCode() == pos::kComma || word.posCode() == pos::kFullStop) return false;
            // ね and な only as the first word (彼はね、 pauses); ほら, ねえ, ごらん anywhere in the first clause.
            if (word.hasWordId(kCallsTheHearer) && (first || !word.testClass(kClassBase, 0x0200))) return true;
            first = false;
        }
    }
    return false;
}

// らしい after a noun in a sentence that an adverb of degree runs through (いかにも子供らしい) says what is
// typical of the noun: no hearsay.
bool AmbiguousSentenceEndFunc::typicalOfNoun(const ProofElementImpl& finding) const {
    bool degree = false;
    for (PhraseIterator p = sentence_->firstPhrase(); p.isValid(); p.forward(1)) {
        const std::int32_t count = static_cast<std::int32_t>((*p).morphemeCount());
        for (std::int32_t i = 0; i < count; ++i) {
            const MorphemeIterator m(p, i);
            if (!m.isValid() || m.range().length == 0) continue;
            if (m.range().position >= finding.range.start) return degree && m.at(-1).testClass(kClassBase, 0x8000);
            if ((*m).hasWordId(kDegreeAdverb)) degree = true;
        }
    }
    return false;
}

// だろう or でしょう after the past of a verb of telling, or its perfect in てある (だから言ったでしょう, 約束したでしょう,
// 教えておいただろう, ちゃんと言ってあるでしょう), recalls what was said and asks the hearer to own it, unless an adverb
// that calls for a conjecture makes it a guess (たぶん言っただろう). 言うでしょう (will say) stays a guess.
bool AmbiguousSentenceEndFunc::recallsWhatWasSaid(const ProofElementImpl& finding) const {
    const std::vector<MorphemeIterator> before = morphemesBefore(finding.range.start);
    for (const MorphemeIterator& m : before)
        if ((*m).hasWordId(kCallsForConjecture)) return false;
    bool past = finding.text.starts_with(u"た");
    bool perfect = false;
    // Back over the verb's endings, auxiliaries and a te-form with おく or ある (言+っ+た, 約束+し+た, 言+い+まし+た,
    // 教え+て+お+い+た, 言+っ+て+あ+る) to its stem.
    std::size_t k = before.size();
    for (int steps = 0; k > 0 && steps < 7; ++steps, --k) {
        const Morpheme& m = *before[k - 1];
        if (m.hasWordId(kVerbOfTelling)) return past || perfect;
        const std::u16string& t = m.text();
        if (t == u"た") past = true;
        if (m.posCode() == pos::kParticleTe) {
            perfect = perfect || (k < before.size() && (*before[k]).text() == u"あ");
            continue;
        }
        if (!m.testClass(kClassBase, 0x1000 | 0x0100 | 0x2000))
            return false;
    }
    return false;
}

// A reason given as obvious in んだから or のですから (子供じゃないんだから、分かるでしょう, 大人なのですから、できるだろう)
// makes the だろう or でしょう after it ask the hearer to agree.
bool AmbiguousSentenceEndFunc::givesAnObviousReason(const ProofElementImpl& finding) const {
    const std::vector<MorphemeIterator> before = morphemesBefore(finding.range.start);
    for (std::size_t i = 0; i + 2 < before.size(); ++i) {
        const std::u16string& n = (*before[i]).text();
        const std::u16string& copula = (*before[i + 1]).text();
        if ((n == u"ん" || n == u"の") && (copula == u"だ" || copula == u"です") && (*before[i + 2]).text() == u"から")
            return true;
    }
    return false;
}

// The morphemes of the sentence before `position` (UTF-16 units of the document), in order.
std::vector<MorphemeIterator> AmbiguousSentenceEndFunc::morphemesBefore(std::uint32_t position) const {
    std::vector<MorphemeIterator> before;
    for (PhraseIterator p = sentence_->firstPhrase(); p.isValid(); p.forward(1)) {
        const std::int32_t count = static_cast<std::int32_t>((*p).morphemeCount());
        for (std::int32_t i = 0; i < count; ++i) {
            const MorphemeIterator m(p, i);
            if (!m.isValid() || m.range().length == 0) continue;
            if (m.range().position >= position) return before;
            before.push_back(m);
        }
    }
    return before;
}

// The morphemes of the sentence from `position` on (UTF-16 units of the document), in order.
std::vector<MorphemeIterator> AmbiguousSentenceEndFunc::morphemesFrom(std::uint32_t position) const {
    std::vector<MorphemeIterator> from;
    for (PhraseIterator p = sentence_->firstPhrase(); p.isValid(); p.forward(1)) {
        const std::int32_t count = static_cast<std::int32_t>((*p).morphemeCount());
        for (std::int32_t i = 0; i < count; ++i) {
            const MorphemeIterator m(p, i);
            if (m.isValid() && m.range().length != 0 && m.range().position >= position) from.push_back(m);
        }
    }
    return from;
}

// でしょう and だろう voice disbelief (嘘でしょう), a reproach (そんなことしちゃダメでしょう, もう子どもじゃないでしょう) or
// a call for agreement as often as a guess, and the assertive candidate turns each of them into a statement
// (嘘です, 子どもじゃないです). The sentence's shape cannot tell them apart where the ending follows じゃない, where an
// adverb of disbelief (まさか, よもや: word id 0x2509) stands before it, where an exclamation mark closes it, where it
// closes words quoted before と or って (「嘘でしょう」と彼女は叫んだ), and where it follows a noun that nothing in its
// sentence makes the predicate of a topic or a subject (うそでしょう, 冗談だろう, そんなことしちゃダメでしょう). A topic
// or a subject shows a guess about it (明日は雨でしょう, 原因は設定の誤りでしょう, この方法が簡単でしょう), and so do an
// adverb that calls for a guess (たぶん雨でしょう) and a reason given before it (雨だから、中止でしょう).
bool AmbiguousSentenceEndFunc::mayVoiceMoreThanAGuess(const ProofElementImpl& finding) const {
    const std::u16string_view text = finding.text;
    const auto ending = std::find_if(kSpokenConjectures.begin(), kSpokenConjectures.end(),
                                     [&](std::u16string_view e) { return text.ends_with(e); });
    if (ending == kSpokenConjectures.end() || text.ends_with(u"であろう")) return false;
    const std::u16string_view head = text.substr(0, text.size() - ending->size());
    const std::vector<MorphemeIterator> before = morphemesBefore(finding.range.start);
    const Morpheme* last = before.empty() ? nullptr : &*before.back();
    // じゃ+な+い before the ending, whichever of its words the finding starts at (ないでしょう, いだろう).
    std::u16string spelt(head);
    for (std::size_t i = before.size(); i > 0 && spelt.size() < 4; --i) spelt.insert(0, (*before[i - 1]).text());
    if (spelt.ends_with(u"じゃない")) return true;
    for (std::size_t i = 0; i < before.size(); ++i) {
        // まさかの is a word of its own (まさかの展開), no call.
        if ((*before[i]).hasWordId(kCallsForDisbelief) &&
            (i + 1 == before.size() || (*before[i + 1]).text() != u"の")) {
            return true;
        }
    }
    // An adverb that calls for a guess (きっと, たぶん, おそらく) makes it one before ！ and in a quotation as well
    // (「山の上はきっと寒いでしょう」と彼は言った).
    const bool guessed = std::any_of(before.begin(), before.end(),
                                     [](const MorphemeIterator& m) { return (*m).hasWordId(kCallsForConjecture); });
    if (!guessed) {
        const std::vector<MorphemeIterator> after = morphemesFrom(finding.range.start + finding.range.length);
        std::size_t k = 0;
        if (k < after.size() && ((*after[k]).text() == u"！" || (*after[k]).text() == u"!")) return true;
        // 「…でしょう。」と, 「…だろう？」って: the marks that close the quoted sentence, its bracket, the quotative.
        while (k < after.size() && (*after[k]).testClass(kClassBase, 0x0040)) ++k;
        if (k + 1 < after.size() && ((*after[k]).text() == u"」" || (*after[k]).text() == u"』") &&
            ((*after[k + 1]).text() == u"と" || (*after[k + 1]).text() == u"って")) {
            return true;
        }
    }
    // The finding is the ending alone where the dictionary's rows take what stands before it for a noun (a
    // noun, a na-adjective's stem, a noun with a particle of its own: いくつかでしょう); after a predicate's ending
    // the finding holds that ending too (寒いでしょう, 来ないでしょう).
    if (last == nullptr) return false;
    // A te-form made a topic before the predicate (使ってはいけない, 騒いじゃいけない, しちゃダメ, 見てはならない) says what
    // is not allowed: the だろう or でしょう after it reproaches.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const Morpheme& word = *before[i];
        const std::u16string& t = word.text();
        const bool teWa = (word.posCode() == pos::kParticleTe || word.posCode() == pos::kParticleDe) &&
                          i + 1 < before.size() && (*before[i + 1]).text() == u"は";
        const bool contracted = (t == u"ちゃ" || t == u"じゃ") && i > 0 && word.testClass(kClassBase, 0x0200) &&
                                !(*before[i - 1]).testClass(kClassBase, pos::kNounLike);
        if (teWa || contracted) return true;
    }
    if (!head.empty()) return false;
    // A topic, a subject, a reason or an adverb of guessing makes the noun the guess about it; the content that
    // なんて, など or なんか sets aside (あなたが犯人だなんて、嘘でしょう) is no topic of the ending.
    bool guess = false;
    for (const MorphemeIterator& m : before) {
        const Morpheme& word = *m;
        if (word.hasWordId(kCallsForConjecture)) guess = true;
        const std::u16string& t = word.text();
        if (!word.testClass(kClassBase, 0x0200)) continue;
        if (t == u"は" || t == u"が" || t == u"も") guess = true;
        // A reason given before it makes the noun an inference (雨だから、中止でしょう).
        if (word.testClass(kClassParticle, 0x8000) && (t == u"から" || t == u"ので")) guess = true;
        if (t == u"なんて" || t == u"など" || t == u"なんか") guess = false;
    }
    return !guess;
}

// The candidate of だろう, でしょう or であろう after こと (ことです, ことだ, ことである) only where こと heads a noun
// clause: after という and its kin (ということでしょう), or in a cleft sentence whose topic is a clause in の
// (大切なのは続けることでしょう). Elsewhere the こと may be that of a strong guess (きっと喜ぶことでしょう), which the
// candidate would turn into advice or a definition: the finding keeps no candidate.
void AmbiguousSentenceEndFunc::addCandidate(const std::u16string& word, ProofElementImpl& finding) {
    if (sentence_ != nullptr && mayVoiceMoreThanAGuess(finding)) return;
    if (sentence_ != nullptr) {
        const std::vector<MorphemeIterator> before = morphemesBefore(finding.range.start);
        const std::size_t n = before.size();
        if (n > 0 && ((*before[n - 1]).text() == u"こと" || (*before[n - 1]).text() == u"事")) {
            const bool marked = n > 1 && isOneOf((*before[n - 2]).text(), kNounClauseMarks);
            // A clause that ends in a conjunctive particle and a comma after the のは (…のは嬉しいが、) starts another
            // sentence part: the cleft is over.
            bool cleft = false;
            for (std::size_t i = 0; i + 1 < n - 1; ++i) {
                const std::u16string& t = (*before[i]).text();
                if (t == u"の" && (*before[i + 1]).text() == u"は") cleft = true;
                if ((*before[i + 1]).posCode() == pos::kComma && isOneOf(t, kConjunctiveParticles)) cleft = false;
            }
            if (!marked && !cleft) return;
        }
    }
    RuleMatchFunc::addCandidate(word, finding);
}

bool AmbiguousSentenceEndFunc::keepsFinding(const ProofElementImpl& finding) {
    if (sentence_ == nullptr) return true;
    std::u16string_view text = finding.text;
    if (text == u"らしい" && typicalOfNoun(finding)) return false;
    if (text.ends_with(u"か")) text.remove_suffix(1);
    if (std::none_of(kConjectures.begin(), kConjectures.end(),
                     [&](std::u16string_view ending) { return text.ends_with(ending); }))
        return true;
    // A sentence opened by a word that calls the hearer (ほら、やっぱり雨でしょう, ね、簡単だろう: word id 0x4400)
    // asks for agreement with its だろう or でしょう.
    if (!text.ends_with(u"であろう") &&
        (opensWithCallToHearer() || recallsWhatWasSaid(finding) || givesAnObviousReason(finding)))
        return false;
    // Each interrogative before the finding is open until a か, も or でも after it closes it (何か, 誰が来ても,
    // 何十年も); a closing word closes the latest open one (どうして彼は何も言わなかったのでしょう still asks). The
    // analyser may cut an interrogative in two (いつ as い+つ before そんな): two morphemes that spell one together
    // count as that word. なんて opening its clause exclaims as なんと does (なんて綺麗な夕焼けだろう).
    int open = 0;
    std::u16string_view previous;
    bool clauseStart = true;
    for (PhraseIterator p = sentence_->firstPhrase(); p.isValid(); p.forward(1)) {
        const std::int32_t count = static_cast<std::int32_t>((*p).morphemeCount());
        for (std::int32_t i = 0; i < count; ++i) {
            const MorphemeIterator m(p, i);
            if (!m.isValid() || m.range().length == 0) continue;
            if (m.range().position >= finding.range.start) return open == 0;
            const std::u16string& word = (*m).text();
            if (isOneOf(word, kAskingWords) || (clauseStart && word == u"なんて") ||
                (word.size() == 1 && previous.size() == 1 && !isOneOf(previous, kAskingWords) &&
                 isOneOf(std::u16string(previous) + word, kAskingWords)))
                ++open;
            else if (open > 0 && isOneOf(word, kClosingWords))
                --open;
            previous = word;
            clauseStart = (*m).posCode() == pos::kComma || (*m).posCode() == pos::kOpeningBracket ||
                          (*m).posCode() == pos::kSpace || (clauseStart && (*m).hasWordId(kCallsTheHearer));
        }
    }
    return open == 0;
}

}  // namespace zmprf
