// The style conversion engine: rewrites the end of one phrase from one sentence style into the other
// (plain だ・である and polite です・ます) and adds the rewritten phrases to a finding as candidates.
//
// The style rule builds one converter per phrase. The converter finds the phrase's end word (its last
// morpheme that is not a particle), picks one of four style descriptors, runs the descriptor's sentence-end
// test and then its conversion rows: the first row whose position tests hold around the end word runs its
// action, which builds candidates with the building operations below.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "engine/core/proof_element.h"
#include "engine/foundation/counted_ptr.h"
#include "engine/text/conjugator.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme_cursor.h"

namespace zmprf {

class ProofFunctionImpl;
class StyleConverter;

namespace style {

using MorphemeTest = bool (*)(const Morpheme&);
using CursorTest = bool (*)(const MorphemeCursor&);
using RowAction = bool (*)(StyleConverter&);

// One position test of a row: a morpheme test, else a cursor test, and an optional conjugation-form mask.
struct RowEntry {
    MorphemeTest morphemeTest = nullptr;
    CursorTest cursorTest = nullptr;
    std::uint32_t formMask = 0;
};

// Entry i of a row tests the morpheme at E + (i - 7), that is E-7 to E+2.
inline constexpr int kFirstOffset = -7;
inline constexpr int kEntryCount = 10;

struct ConversionRow {
    std::uint32_t code;  // the row's own number; not read by the engine
    RowAction action;
    RowEntry entries[kEntryCount];
};

// A position test as the row lists write it: offset from E, then the test.
struct PositionTest {
    int offset;
    MorphemeTest morphemeTest = nullptr;
    std::uint32_t formMask = 0;
    CursorTest cursorTest = nullptr;
};

constexpr ConversionRow makeRow(std::uint32_t code, RowAction action, std::initializer_list<PositionTest> tests) {
    ConversionRow row{code, action, {}};
    for (const PositionTest& test : tests) {
        RowEntry& entry = row.entries[test.offset - kFirstOffset];
        entry.morphemeTest = test.morphemeTest;
        entry.cursorTest = test.cursorTest;
        entry.formMask = test.formMask;
    }
    return row;
}

// The row lists of the four descriptors.
std::span<const ConversionRow> imperativeToPoliteRows();  // descriptor 0: plain imperatives (2 rows)
std::span<const ConversionRow> plainToPoliteRows();       // descriptor 1: other plain endings (39 rows)
std::span<const ConversionRow> imperativeToPlainRows();   // descriptor 2: polite imperatives (7 rows)
std::span<const ConversionRow> politeToPlainRows();       // descriptor 3: other polite endings (48 rows)
// A request ください that the analyser joined to the noun before it (一冊下さい, 参照下さい: the auxiliary's code,
// which no request row takes): the rewrite that noun allows. False when the phrase is no such request.
bool requestAfterNoun(StyleConverter& c);

}  // namespace style

// The particles after a converted word that the candidates carry along: a final particle turns into its
// counterpart of the other style (な → ね, ぜ/ぞ/さ → よ, か → か …).
struct SentenceTail {
    // Tail kinds; 0 is none.
    enum Kind : std::uint32_t {
        kNone = 0,
        kQuestion = 1,      // か and relatives: "か"
        kEmphatic = 2,      // ぜ, ぞ, さ: "よ"
        kNa = 3,            // な: "ね"
        kNaYo = 4,          // な before よ
        kNaa = 5,           // なぁ, なあ: "ね"
        kNo = 6,            // final の
        kTeOther = 7,       // て/で particles
        kTeBeforeYoNe = 8,  // て/で before よ or ね
        kNde = 9,           // んで: "ので"
        kWa = 11,           // わ before よ or ね
        kYoNa = 12,         // よな: "よね"
        kRecall = 13,       // っけ after the copula だ: the copula's polite form is でした (そうでしたっけ)
        kNoPoliteForm = 14, // かよ after a verb or an adjective, ってば, っけ after a present predicate: no candidate
    };

    // last: the last morpheme the candidates replace; scan: where to look for the final particle; with
    // collect the texts up to the final particle are carried too.
    SentenceTail(const MorphemeCursor& last, const MorphemeCursor& scan, bool collect);
    // A tail of kind 0 with no text ending at last.
    explicit SentenceTail(const MorphemeCursor& last) : scan(last), last(last) {}

    std::uint32_t kind = kNone;
    std::u16string text;
    bool hasText = false;
    MorphemeCursor scan;
    MorphemeCursor last;
};

class StyleConverter : public Conjugator {
public:
    StyleConverter() = default;

    // Converts one phrase; true when the phrase is in the other style than the chosen one (the finding then
    // holds reason, detail, range, text and the candidates found).
    bool convert(bool polite, const PhraseIterator& phrase, const counted_ptr<ProofElementImpl>& element);
    // The same with the finding made by the rule only once the phrase is found in the other style; element()
    // holds it then (null when convert answered false before that).
    bool convert(bool polite, const PhraseIterator& phrase, const ProofFunctionImpl& rule);
    const counted_ptr<ProofElementImpl>& element() const { return element_; }
    // Runs descriptor 0-3.
    bool runDescriptor(int index);
    // The first row whose tests hold runs its action; its answer is the answer. False when none holds.
    bool matchRows(std::span<const style::ConversionRow> rows);

    // Building operations. A null text means no text at all (no candidate); an empty text deletes.
    bool emitCandidates(const MorphemeCursor& from, const MorphemeCursor& to);
    bool replaceRange(const MorphemeCursor& from, const MorphemeCursor& to, const char16_t* text,
                      const char16_t* ending = nullptr);
    bool replaceToTail(const MorphemeCursor& from, const SentenceTail& tail, const char16_t* text,
                       const char16_t* ending = nullptr);
    bool conjugateToTail(const MorphemeCursor& at, std::uint32_t formMask, const char16_t* ending,
                         const SentenceTail& tail);
    bool finishTail(const SentenceTail& tail);
    // A tail ending in the final の (来なかったの。) in polite style: the rows' own forms before it (来ませんでしたの,
    // the dated speech of a few) are not offered; finishTail gives the のです of the explanation. The building
    // operations then add nothing and answer true.
    // The same for a tail whose final particle has no polite form the rows can write (知るかよ, 行くってば,
    // 起きるっけ): the finding stands without candidate.
    bool leavesToFinalNo(const SentenceTail& tail) const;
    // The polite copula before the tail: でした before the っけ of recall after だ (そうでしたっけ), else text.
    const char16_t* recalled(const SentenceTail& tail, const char16_t* text) const;
    // Runs action again over a copy of the phrase in which the morphemes at `at` and after it are
    // re-segmented the way the rows expect; true when there was nothing to re-segment. A ます-stem two verbs share
    // (降り: 降る, 降りる) is re-segmented only where its sentence does not tell the analyser's verb
    // (sharedStemReading), and where it tells the other one, that verb's candidates replace the analyser's.
    bool retrySplit(const MorphemeCursor& at, style::RowAction action);
    // Which verb a ます-stem that two verbs share (word id 0x4343) is, as its sentence tells (雨が降ります: 降る;
    // 駅で降ります: 降りる; data/rules/shared-stem-cues.tsv): the analyser's reading, the other, or either.
    enum class StemReading { kEither, kAnalysed, kOther };
    StemReading sharedStemReading(const Morpheme& stem, const Morpheme& next) const;

    // Finds a verb of the phrase whose reading the analyser cannot be sure of, so that no candidate rewrites it
    // (emitCandidates): a kana verb form in は after a noun, an adverb or a particle that は follows, whose kana
    // after は are a form of another verb that conjugates otherwise (バスはきません: バスは来ません or 靴はきます;
    // not はがれ, はしり), and a one-kana stem with っ and the と of the contracted とく before き, く or こ where they
    // spell an adverb in っと (やっときました: やっと来ました or やっておきました; not とっときます), both of
    // data/rules/uncertain-verb-readings.tsv. A candidate that keeps the verb as written is sure whichever verb it
    // is (すぐはがれてきます → はがれてくる: the rewrite is the auxiliary's after the te-form).
    void findUncertainVerb();
    // The kana いる at m (い+る in the terminal form) after a noun that is not a person and が, は or も: 居る's and
    // 要る's alike (お金がいる, 根気がいる, 何がいる？), which MeCab reads as 居る.
    bool mayBeIru(const MorphemeCursor& m) const;
    // The stretch [from, to] that a candidate replaces holds a morpheme of the uncertain verb.
    bool rewritesUncertainVerb(const MorphemeCursor& from, const MorphemeCursor& to) const;

    // The position k morphemes from the end word, and the morpheme there.
    MorphemeCursor at(int k) const { return end_ + k; }
    const Morpheme& morphemeAt(int k) const { return end_.at(k); }
    // The morpheme k from the end word, before it reaching back into the phrases before this one (the null
    // morpheme past the sentence's start); after it only inside the phrase, as at.
    const Morpheme& morphemeAcross(int k) const;
    bool isEndLastOfPhrase() const;
    bool polite() const { return polite_; }
    // Cancels the finding; answers false for the action to return.
    bool suppress() {
        suppress_ = true;
        return false;
    }
    bool suppressed() const { return suppress_; }
    // Leaves an honorific prefix (code 95, 96) at the head of the phrase out of the candidates.
    void dropPrefix();
    // The phrase after this one exists and its first morpheme has base-class bit 0x20.
    bool isNextHead20() const;
    // The last morpheme of the phrase before this one in the sentence (the null morpheme when there is none):
    // what a ください standing as a phrase of its own follows (水を / 参照 / ご覧).
    const Morpheme& lastMorphemeBefore() const;

    bool verbEndTest() const;
    bool copulaEndTest() const;
    // The analyser gives a comma as a phrase of its own after the phrase it closes: a plain clause ending in
    // a conjunctive particle, or a continuative, before it goes on into the sentence (押すと、 / なので、 /
    // 行くか、 / 安いし、 / 設定でき、)
    // and is no sentence end; が and から (だが、 / 行くから、) take the polite form in polite prose.
    bool clauseGoesOnAfterComma() const;
    // A plain form before a conditional or subordinating particle, comma or not, is no sentence end:
    // 実行すると表示されます, 古いので削除します, 新しいけれども使えます.
    bool subordinateClause() const;
    // The phrase closes speech quoted in 「」 or 『』 and the sentence goes on after the closing bracket (a
    // quotative と, って or とか, a particle, any word): the quotation keeps its speaker's style in either setting.
    bool endsQuotedSpeech() const;
    // A parenthesis after the phrase (over blanks): none, one after which the sentence goes on (新しい
    // (>1.2.1-2) パッケージ, 確立した (…参照下さい) あとで: no sentence end), or a note before the sentence's
    // end (本だ (注1)。: a sentence end).
    enum class Parenthesis { kNone, kGoesOn, kEndsSentence };
    Parenthesis parenthesisAfter() const;
    // A plain form before a Latin word or an ASCII quotation mark (over blanks) is no sentence end: the
    // sentence goes on (インストールすると debsums(1) を, 記載された "/usr/share/doc" を).
    bool plainFormGoesOn() const;
    // Blanks or symbols after the phrase followed by a word before any full stop or question mark: the
    // sentence goes on (どれか 1 つを選ぶ, 利用できる 「 ログアウト 」 を, 示した >> に注意). From phrase q on.
    static bool wordFollowsSymbols(PhraseIterator q);
    // とき, 場合, こと …: nouns that a plain form before them modifies.
    static bool isDependentNoun(const Morpheme& m);
    // From morpheme `from` of phrase q on, inside an aside after a dash: a second dash closes it and a particle,
    // an auxiliary or a dependent noun follows, so the sentence goes on.
    static bool asideGoesOn(PhraseIterator q, std::uint32_t from);
    // The phrase ends the second half of a choice "A か B か" (32 ビットか 64 ビットか): no question to the
    // reader, and neither half is a sentence end.
    bool closesChoice() const;
    // The phrase ends a numbered heading: its sentence starts with a number (6.3.6. メールを送信する) and
    // nothing but closing brackets follows it, no full stop either. Headings are written in plain form in polite
    // documents.
    bool endsNumberedHeading() const;
    // The phrase ends a fragment: nothing follows it in its paragraph, no full stop either, and it ends in a
    // verb, an adjective or ない in the plain terminal form (a list item, an option's description or a
    // caption: マッチする行を表示する). Such fragments are written in plain form in polite documents; a
    // copula or a past form (みかんだ, 終わった) is a sentence without its full stop and is still checked.
    bool endsFragment() const;
    // The end word is the classical なし after a noun (変化なし, シンボルなし): a state named, with no polite form.
    bool nounWithout() const;
    // The phrase ends in が or けど inside the condition of a 場合, 際 or とき clause later in the sentence
    // (動作するが結果が異なる場合は): part of that condition, no sentence end.
    bool insideCaseClause() const;
    // The phrase ends in が or けど inside a noun clause that is the object of the sentence's polite predicate,
    // with no subject or topic of its own after it (清算されたが、照合されていないことを示します): part of what
    // the sentence states, no sentence end.
    bool insideNounClause() const;
    // The phrase q (after this one) opens with the closing bracket of a parenthesis that opened the sentence,
    // and a new sentence follows it: (詳しくは次の章で説明する)これは本です。 The plain form ends a sentence
    // written wholly in the brackets.
    bool closesBracketedSentence(const PhraseIterator& q) const;
    // A verb + な at the end remarks on something rather than forbids it: the sentence holds, before the end
    // word, an adverb of degree, frequency or surprise (word id 0x4390: よく食べるな, さすが速いな) or a subject
    // with が (雨が降るな). Without either, the な forbids (食べるな, これ以上食べんな) and the rows offer no
    // statement (食べますね) for it.
    bool remarkBeforeNa() const;
    // Whether plain fragments in polite prose are left alone (the default); the rule turns it off right
    // after a fragment in polite form, where a plain one makes the list mix the styles.
    void setFragmentsExempt(bool exempt) { fragmentsExempt_ = exempt; }

private:
    bool convertPhrase(bool polite, const PhraseIterator& phrase);
    bool gozaruCase(const MorphemeCursor& at, std::uint32_t formMask, const char16_t* ending, const SentenceTail& tail,
                    bool& handled);
    bool matchWithAddedU(std::span<const style::ConversionRow> rows);
    // Row matching over a copy of the phrase without the long-vowel marks after ない said ね (行かねー+の+か).
    bool matchWithoutMarks(std::span<const style::ConversionRow> rows);
    // The text a candidate writes for a morpheme it copies before the stretch it rewrites: with です・ます chosen, a
    // negative said short is written out (わかんねえ → わからない, 行かねー → 行かない, わかんない → わからない, 知らん+の
    // → 知らないの), so that no candidate puts rough speech beside the polite form (わかんねえのですか).
    std::u16string writtenOut(const MorphemeCursor& c) const;
    // The analyser gives some honorific requests as one noun (お待ち, お越し + ください) where the request rows
    // expect お, a verb stem and its continuative: the rows run again over a copy split that way.
    bool matchSplitHonorificNoun(std::span<const style::ConversionRow> rows);
    bool rowMatches(const style::ConversionRow& row) const;
    // Runs action with start and end in array mode over the given array; restores both afterwards.
    bool runOverArray(const std::vector<const Morpheme*>& array, std::size_t endIndex, style::RowAction action,
                      std::span<const style::ConversionRow> rows);

    PhraseIterator phrase_;
    MorphemeCursor start_;
    MorphemeCursor end_;
    bool polite_ = false;
    bool suppress_ = false;
    bool fragmentsExempt_ = true;
    int retryDepth_ = 0;
    // The candidates of the row's action from this index on are the analyser's reading of a shared ます-stem,
    // which the retry replaces where the sentence tells the other verb; npos before any.
    std::size_t sharedStemMark_ = std::u16string::npos;
    // The first and last morpheme (stem and ending) of the verb whose reading is not certain; null for none.
    const Morpheme* uncertainFirst_ = nullptr;
    const Morpheme* uncertainLast_ = nullptr;
    counted_ptr<ProofElementImpl> element_;
    const ProofFunctionImpl* rule_ = nullptr;  // makes element_ when it is still null
};

// The polite negative of the stem before ない (書か → 書きません, な → ありません); false when it has none.
bool politeNegativeStem(const Morpheme& m, std::u16string& out);
// The sound-changed kana (い, ち, り, き, び, み) that the stem may take before an ending in た.
std::vector<std::u16string> soundChangeKana(const Morpheme& stem, const Morpheme& ending);

}  // namespace zmprf
