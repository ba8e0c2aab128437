#include "engine/rules/style/style_converter.h"
#include "engine/core/proof_function.h"
#include "engine/core/rule_messages.h"

#include <algorithm>
#include <array>

#include "engine/foundation/char_class.h"
#include "engine/foundation/map_string.h"
#include "engine/foundation/pos_codes.h"
#include "engine/rules/style/shared_stems.h"
#include "engine/rules/style/style_predicates.h"
#include "engine/rules/style/uncertain_readings.h"
#include "engine/text/morpheme_predicates.h"

namespace zmprf {

using style::has;

namespace {

struct StyleDescriptor {
    bool polite;
    bool (StyleConverter::*sentenceEndTest)() const;
    std::span<const style::ConversionRow> (*rows)();
};

const StyleDescriptor kDescriptors[4] = {
    {true, &StyleConverter::verbEndTest, &style::imperativeToPoliteRows},
    {true, &StyleConverter::copulaEndTest, &style::plainToPoliteRows},
    {false, nullptr, &style::imperativeToPlainRows},
    {false, nullptr, &style::politeToPlainRows},
};

bool isOpeningBracket(const std::u16string& text) {
    if (text.empty()) return false;
    const std::int32_t c = classifyChar(text[0]);
    return c == charclass::kOpenBracket || c == -charclass::kOpenBracket;
}

bool isFinalParticleClass(const Morpheme& m) { return has(m, kClassBase, 0x0200) && has(m, kClassParticle, 0x0400); }

// ない said ね, ねえ, ねぇ or ねー (the analyser's ない with the spoken text).
bool isSpokenNai(const Morpheme& m) { return style::isCode348Group(m) && m.text().starts_with(u"ね"); }

// Long-vowel marks standing as a morpheme of their own after a particle (よー: よ and ー).
bool isDrawnOutMarks(const Morpheme& m) {
    const std::u16string& t = m.text();
    return has(m, kClassBase, 0x0200) && !t.empty() &&
           std::all_of(t.begin(), t.end(), [](char16_t ch) { return ch == u'ー' || ch == u'～' || ch == u'〜'; });
}

// Texts that stand for a trailing pause after a copula; built once.
const std::array<std::u16string, 3>& pauseTexts() {
    static const std::array<std::u16string, 3> texts = {u"…", u"－－", u"・・・"};
    return texts;
}

}  // namespace

// ---- SentenceTail ----

SentenceTail::SentenceTail(const MorphemeCursor& lastMorpheme, const MorphemeCursor& scanStart, bool collect)
    : scan(scanStart), last(lastMorpheme) {
    std::u16string collected;
    if (collect) {
        while (scan.isValid() && !isFinalParticleClass(*scan)) {
            collected += (*scan).text();
            ++scan;
        }
        if (!scan.isValid()) {
            scan = scanStart;
            collected.clear();
        }
    }
    text = collected;
    hasText = !collected.empty();
    const Morpheme& s = *scan;
    const Morpheme& next = scan.at(1);
    const bool nextYoOrNe = isFinalParticleYo(next) || style::isNe(next);
    const std::u16string& t = s.text();
    // かい and かしら ask as か does; the polite form asks with か (行くかい → 行きますか).
    if (style::isAskingParticle(s)) {
        kind = kQuestion;
        text += u"か";
    } else if (isFinalParticleClass(s) && (t == u"ぜ" || t == u"ぞ")) {
        kind = kEmphatic;
        text += u"よ";
    } else if (isFinalParticle(s) && t == u"さ") {
        kind = kEmphatic;
        text += u"よ";
    } else if (isFinalParticleClass(s) && t == u"な" && !isFinalParticleYo(next)) {
        kind = kNa;
        text += u"ね";
    } else if (isFinalParticleClass(s) && t == u"な") {
        kind = kNaYo;
    } else if (isFinalParticleClass(s) && (t == u"なぁ" || t == u"なあ")) {
        kind = kNaa;
        text += u"ね";
    } else if (isFinalParticle(s) && t == u"の" && !(scan + 1).isValid()) {
        kind = kNo;
        text += u"の";
    } else if (style::isHinCodeIn591Set(s) && nextYoOrNe) {
        kind = kTeBeforeYoNe;
        text += t;
    } else if (style::isHinCodeIn591Set(s)) {
        kind = kTeOther;
        text += t;
    } else if (has(s, kClassBase, 0x0200) && has(s, kClassParticle, 0x8000) && t == u"んで") {
        kind = kNde;
        text += u"ので";
    } else if (isFinalParticleClass(s) && t == u"わ" && nextYoOrNe) {
        kind = kWa;
    } else if (isFinalParticleClass(s) && t == u"わい") {
        // わい of old speech insists as ぞ does (ないわい → ありませんよ).
        kind = kEmphatic;
        text += u"よ";
    } else if (isFinalParticleClass(s) && t == u"よ" && isFinalParticleClass(next) && next.text() == u"な") {
        // よな asks to agree as よね does: the polite form takes よね (行きますよね, never 行きますよな).
        kind = kYoNa;
        text += u"よね";
    } else if (isFinalParticleClass(s) && t == u"ってば") {
        kind = kNoPoliteForm;  // insisting in speech (行くってば): no polite form keeps it (行きますってば)
    } else if (isFinalParticleClass(s) && t == u"っけ") {
        // っけ recalls: after the copula its polite form is でした (そうだっけ → そうでしたっけ, never ですっけ), after a
        // past it stays (行きましたっけ); after a present predicate (起きるっけ) no polite form is sound.
        const Morpheme& before = scan.at(-1);
        if (style::isCode399Group(before)) {
            // the past keeps it: 行ったっけ → 行きましたっけ
        } else if (before.text() == u"だ") {
            kind = kRecall;  // the copula or a na-adjective's だ (静かだっけ)
        } else {
            kind = kNoPoliteForm;
        }
    }
    if (kind == kQuestion && isFinalParticleClass(next) && next.text() == u"よ") {
        // A question in かよ is rough speech: after the plain form of a verb or an adjective it asks as often as it
        // refuses (知るかよ, 行けるかよ, 高いかよ), and no polite form keeps that; after の, a noun or a na-adjective
        // stem the polite question drops the よ (行くのかよ → 行くのですか, 本当かよ → 本当ですか, never ですかよ).
        const Morpheme& before = scan.at(-1);
        if (!has(before, kClassBase, 0x0200) && !style::isNounOrNaStem(before)) {
            kind = kNoPoliteForm;
        } else {
            last = scan + 1;
            while ((last + 1).isValid() && isDrawnOutMarks(*(last + 1))) ++last;
            return;
        }
    }
    if (kind == kYoNa) {
        last = scan + 1;
        return;
    }
    if (kind == kNone && hasText) {
        // The words before a final particle that has no polite form of its own are the tail's text: the candidate
        // ends with them, and the particle stays after them (いいだろうがね → いいでしょうがね, never でしょうががね).
        // The が that retorts drops the よ after it as かよ does (いいだろうがよ → いいでしょうが, never でしょうがよ).
        last = scan - 1;
        if (isFinalParticleYo(s) && (*last).text() == u"が" && has(*last, kClassBase, 0x0200)) {
            last = scan;
            while ((last + 1).isValid() && isDrawnOutMarks(*(last + 1))) ++last;
        }
        return;
    }
    if (kind != kNone && kind != kRecall) last = scan;
}

// ---- StyleConverter ----

bool StyleConverter::convert(bool politeStyle, const PhraseIterator& phrase,
                             const counted_ptr<ProofElementImpl>& element) {
    element_ = element;
    rule_ = nullptr;
    return convertPhrase(politeStyle, phrase);
}

bool StyleConverter::convert(bool politeStyle, const PhraseIterator& phrase, const ProofFunctionImpl& rule) {
    element_.reset();
    rule_ = &rule;
    return convertPhrase(politeStyle, phrase);
}

bool StyleConverter::convertPhrase(bool politeStyle, const PhraseIterator& phrase) {
    phrase_ = phrase;
    polite_ = politeStyle;
    const MorphemeIterator first = phrase.firstMorpheme();
    // The end word is the last morpheme that is not a particle: looked for from the phrase's end.
    MorphemeIterator endWord = phrase.lastMorpheme();
    while (endWord.isValid() && has(*endWord, kClassBase, 0x0200)) endWord.backward(1);
    if (!endWord.isValid()) return false;
    const Morpheme& e = *endWord;
    if (has(e, kClassBase, 0x00F8)) return false;
    clear();
    end_.setIterator(endWord);
    start_.setIterator(first);
    suppress_ = false;
    sharedStemMark_ = std::u16string::npos;

    int descriptor;
    if ((has(e, kClassBase, 0x1004) || has(e, kClassBase, 0x0100)) && has(e, kClassConjugationForm, 0x0004)) {
        const Morpheme& before = endWord[-1];
        descriptor = (style::isCode389Group(e) || before.hasWordId(0x1301) || before.hasWordId(0x1302)) ? 2 : 0;
    } else {
        descriptor = 1;
        for (MorphemeIterator it = first; it.isValid(); it.forward(1)) {
            const Morpheme& m = *it;
            if (m.hasWordId(0x1108) || m.hasWordId(0x1107) || m.hasWordId(0x4380) || m.hasWordId(0x4381)) {
                descriptor = 3;
                break;
            }
        }
        if (descriptor == 1 && style::isSumimasen(*first)) descriptor = 3;
    }
    return runDescriptor(descriptor);
}

bool StyleConverter::runDescriptor(int index) {
    const StyleDescriptor& descriptor = kDescriptors[index];
    if (descriptor.polite != polite_) return false;
    // Speech quoted before と keeps its speaker's style: 「ありがとうございます」と頭を下げた.
    if (endsQuotedSpeech()) return false;
    if (descriptor.sentenceEndTest != nullptr && !(this->*descriptor.sentenceEndTest)()) return false;
    if (!element_ && rule_ != nullptr) element_.reset(rule_->createElement());
    element_->reason = ruleMessage("StyleFunc", polite_ ? "reason.polite" : "reason.plain");
    element_->detail = ruleMessage("StyleFunc", polite_ ? "detail.polite" : "detail.plain");
    const ElementRange range = phrase_.range();
    element_->range = {range.position, range.length};
    const char16_t* text = phrase_.text();
    element_->text =
        text != nullptr ? std::u16string(text, std::min(range.length, phrase_.restLength())) : std::u16string();
    // A verb whose reading the analyser cannot be sure of is rewritten by no candidate: a rewrite of the other
    // reading would not be Japanese. The finding stands, without the candidates that would rewrite it.
    findUncertainVerb();
    if (matchRows(descriptor.rows())) return true;
    if (index == 2 && !suppress_ && (matchSplitHonorificNoun(descriptor.rows()) || style::requestAfterNoun(*this))) {
        return true;
    }
    return !suppress_;
}

bool StyleConverter::matchSplitHonorificNoun(std::span<const style::ConversionRow> rows) {
    const Morpheme& noun = end_.at(-2);
    const std::u16string& text = noun.text();
    if (!end_.at(-1).hasWordId(0x1301) || !has(noun, kClassBase, 0x8000) || !noun.hasWordId(0x2401) ||
        text.size() < 3 || text[0] != u'お') {
        return false;
    }
    // お越し and おいで are honorific words for coming, not お and the stem of 越す or いでる: no candidate is made.
    if (text == u"お越し" || text == u"おいで" || text == u"お出で") return false;
    const char16_t last = text.back();
    const std::uint32_t kana = kanaClass(last);
    const int vowel = static_cast<int>(kana & 15);
    if (kana == 0 || (vowel != 2 && vowel != 4)) return false;
    MORPHINFO prefix;
    prefix.assign(pos::kPrefixO, u"お");
    MORPHINFO stem;
    MORPHINFO ending;
    stem.setClass(kClassBase, 0x4000);
    ending.setClass(kClassBase, 0x1000);
    ending.setClass(kClassConjugationForm, 0x0040);
    if (vowel == 2) {  // お待ち: a five-step stem and its continuative kana
        const std::uint16_t row = kanaGyouBit(last);
        if (row == 0) return false;
        stem.setText(text.substr(1, text.size() - 2));
        ending.setText(std::u16string(1, last));
        for (MORPHINFO* m : {&stem, &ending}) {
            m->setClass(kClassConjugationType, 0x8000);
            m->setClass(kClassConjugationRow, row);
        }
    } else {  // お見せ: a one-step stem, its continuative the stem itself
        stem.setText(text.substr(1));
        stem.setClass(kClassConjugationType, 0x4000);
        ending.setClass(kClassConjugationType, 0x4000);
    }
    const Morpheme* null = &NullMorpheme::instance();
    std::vector<const Morpheme*> array{null};
    std::size_t endIndex = 0;
    for (MorphemeCursor c = start_; c.isValid(); ++c) {
        if (&*c == &noun) {
            array.insert(array.end(), {&prefix, &stem, &ending});
        } else {
            array.push_back(&*c);
        }
        if (c == end_) endIndex = array.size() - 1;
    }
    array.push_back(null);
    if (endIndex == 0) return false;
    return runOverArray(array, endIndex, nullptr, rows);
}

bool StyleConverter::rowMatches(const style::ConversionRow& row) const {
    for (int i = 0; i < style::kEntryCount; ++i) {
        const style::RowEntry& entry = row.entries[i];
        if (entry.morphemeTest == nullptr && entry.cursorTest == nullptr && entry.formMask == 0) continue;
        const MorphemeCursor position = end_ + (i + style::kFirstOffset);
        if (entry.morphemeTest != nullptr) {
            if (!entry.morphemeTest(*position)) return false;
        } else if (entry.cursorTest != nullptr) {
            if (!entry.cursorTest(position)) return false;
        }
        if (entry.formMask != 0 &&
            !(*position).testClass(kClassConjugationForm, static_cast<std::uint16_t>(entry.formMask & 0xFFFF))) {
            return false;
        }
    }
    return true;
}

bool StyleConverter::matchRows(std::span<const style::ConversionRow> rows) {
    const std::uint32_t code = (*end_).posCode();
    // 行かねーのかよ: the marks that draw out ない said ね stand between it and the particles the rows read (の, か).
    if (end_.mode() == MorphemeCursor::kIteratorMode && isSpokenNai(*end_) && isDrawnOutMarks(end_.at(1))) {
        return matchWithoutMarks(rows);
    }
    if (code == pos::kNaAdjectiveDaro || code == pos::kAuxDaro || code == pos::kAuxMasho || code == pos::kAuxDesho) {
        return matchWithAddedU(rows);
    }
    for (const style::ConversionRow& row : rows) {
        if (rowMatches(row)) return row.action(*this);
    }
    return false;
}

bool StyleConverter::runOverArray(const std::vector<const Morpheme*>& array, std::size_t endIndex,
                                  style::RowAction action, std::span<const style::ConversionRow> rows) {
    const MorphemeCursor savedStart = start_;
    const MorphemeCursor savedEnd = end_;
    start_.setArrayPosition(array, 1);
    end_.setArrayPosition(array, endIndex);
    const bool result = action != nullptr ? action(*this) : matchRows(rows);
    start_ = savedStart;
    end_ = savedEnd;
    return result;
}

bool StyleConverter::matchWithAddedU(std::span<const style::ConversionRow> rows) {
    MORPHINFO u;
    u.assign(413, u"う");
    const Morpheme* null = &NullMorpheme::instance();
    std::vector<const Morpheme*> array{null};
    std::size_t endIndex = 0;
    for (MorphemeCursor c = start_; c.isValid(); ++c) {
        array.push_back(&*c);
        if (c == end_) {
            array.push_back(&u);
            endIndex = array.size() - 1;
        }
    }
    array.push_back(null);
    if (endIndex == 0) return false;
    return runOverArray(array, endIndex, nullptr, rows);
}

bool StyleConverter::emitCandidates(const MorphemeCursor& from, const MorphemeCursor& to) {
    if (!from.isValid() || !to.isValid()) return false;
    // The verb of an uncertain reading stays as written: a candidate that would rewrite it is left out, and the
    // action goes on to its other candidates.
    if (rewritesUncertainVerb(from, to)) return true;
    std::u16string prefix;
    MorphemeCursor c = start_;
    while (c.isValid() && c != from) {
        prefix += writtenOut(c);
        ++c;
    }
    if (!c.isValid()) return false;  // `from` lies before the rewritable text
    std::u16string suffix;
    MorphemeCursor s = to + 1;
    // ない said ね and drawn out (知らねー, 分かんねー): the marks go with the ね the candidate replaces (知りません).
    const Morpheme& last = *to;
    if (has(last, kClassBase, 0x0100) && last.text().starts_with(u"ね")) {
        while (s.isValid() && s != to && !(*s).text().empty() &&
               std::all_of((*s).text().begin(), (*s).text().end(), [](char16_t ch) { return ch == u'ー'; }))
            ++s;
    }
    for (; s.isValid() && s != to; ++s) suffix += (*s).text();
    bool emitted = false;
    std::u16string form;
    for (std::int32_t n = 0; n < stemCount(); ++n) {
        if (!formAt(n, form)) break;
        addCandidateWord(CandidateWordImpl(prefix + form + suffix), element_->candidates);
        emitted = true;
    }
    return emitted;
}

std::u16string StyleConverter::writtenOut(const MorphemeCursor& c) const {
    const Morpheme& m = *c;
    const std::u16string& t = m.text();
    if (!polite_) return t;  // plain prose keeps the writer's speech (わかんないです → わかんない)
    if (isSpokenNai(m)) return u"ない";
    if (isDrawnOutMarks(m) && isSpokenNai(c.at(-1))) return std::u16string();  // 行かねー: the marks go with ね
    // わか+ん+ねえ: the ら of a ら-row verb said ん before ない (わからない).
    if (t == u"ん" && has(m, kClassBase, 0x1000) && style::isCode348Group(c.at(1))) return u"ら";
    // や+ん+の, わか+ん+の, す+ん+の: the attributive ending る said ん (828 after a ら-row stem, 513 the noun ん
    // standing for る) before の is written out (やるのですか, するのでしょうか).
    if (t == u"ん" && (m.posCode() == 828 || m.posCode() == 513) && c.at(1).text() == u"の") return u"る";
    // わかんな+い, つまんな+い: the adjectives in ない made from a verb with its ら said ん (word ids 0x43C2, 0x43C4).
    if ((m.hasWordId(0x43C2) || m.hasWordId(0x43C4)) && t.ends_with(u"んな")) return t.substr(0, t.size() - 2) + u"らな";
    // 行く+もん+か: the dependent noun もの said short (行くものですか, 泳いだものです).
    if (t == u"もん" && m.posCode() == 26) return u"もの";  // 26: #1400, the dependent noun
    // 知ら+ん+の: the negative ん after a five-step verb's irrealis, ending the predicate, is ない (知らないの).
    const Morpheme& before = c.at(-1);
    const Morpheme& after = c.at(1);
    if (t == u"ん" && style::isCode407Group(m) && has(before, kClassBase, 0x1000) &&
        has(before, kClassConjugationType, 0x8000) && !before.text().empty() &&
        (kanaClass(before.text().back()) & 15) == 1 && (!(c + 1).isValid() || has(after, kClassBase, 0x0200))) {
        return u"ない";
    }
    return t;
}

bool StyleConverter::matchWithoutMarks(std::span<const style::ConversionRow> rows) {
    const Morpheme* null = &NullMorpheme::instance();
    std::vector<const Morpheme*> array{null};
    std::size_t endIndex = 0;
    for (MorphemeCursor c = start_; c.isValid(); ++c) {
        if (endIndex != 0 && array.size() == endIndex + 1 && isDrawnOutMarks(*c)) continue;
        array.push_back(&*c);
        if (c == end_) endIndex = array.size() - 1;
    }
    array.push_back(null);
    if (endIndex == 0) return false;
    return runOverArray(array, endIndex, nullptr, rows);
}

bool StyleConverter::replaceRange(const MorphemeCursor& from, const MorphemeCursor& to, const char16_t* text,
                                  const char16_t* ending) {
    set(text, ending, false);
    return emitCandidates(from, to);
}

bool StyleConverter::replaceToTail(const MorphemeCursor& from, const SentenceTail& tail, const char16_t* text,
                                   const char16_t* ending) {
    if (leavesToFinalNo(tail)) return true;
    set(recalled(tail, text), ending, false);
    appendSuffix(tail.text.c_str());
    return emitCandidates(from, tail.last);
}

bool StyleConverter::gozaruCase(const MorphemeCursor& position, std::uint32_t formMask, const char16_t* ending,
                                const SentenceTail& tail, bool& handled) {
    const MorphemeCursor m = position - 1;
    const Morpheme& word = *m;
    handled = has(word, kClassBase, 0x6000) && has(word, kClassConjugationType, 0x8000) &&
              has(word, kClassConjugationRow, 0x0020) && (word.text() == u"ござ" || word.text() == u"御座");
    if (!handled) return false;
    if ((formMask & 0x0C000000) != 0) return replaceToTail(m, tail, u"あっ", ending);
    if ((formMask & 0x40100020) != 0) return replaceToTail(m, tail, u"ある", ending);
    if ((formMask & 0x01000000) != 0) {
        return replaceToTail(m, tail, u"あるだろ", ending) && replaceToTail(m, tail, u"あるであろ", ending) &&
               replaceToTail(m, tail, u"あろ", ending);
    }
    return false;
}

namespace {

// The stem お of the humble おる after a te-form (住んでおります): the re-segmentation retry gives its plain form
// いる.
bool isHumbleOru(const Morpheme& m) {
    return has(m, kClassBase, 0x6000) && has(m, kClassConjugationType, 0x8000) &&
           has(m, kClassConjugationRow, 0x0080) && m.text() == u"お" && has(m, kClassBase, 0x2000);
}

}  // namespace

bool StyleConverter::conjugateToTail(const MorphemeCursor& position, std::uint32_t formMask, const char16_t* ending,
                                     const SentenceTail& tail) {
    if (leavesToFinalNo(tail)) return true;
    // 住んでおります → 住んでいる: plain prose has no humble form, so おる itself (住んでおる, the speech of old
    // characters) is not offered; the retry that follows gives いる.
    if (!polite_ && retryDepth_ == 0 && (isHumbleOru(*position) || isHumbleOru(position.at(-1)))) return true;
    if (!polite_) {
        bool handled = false;
        if (gozaruCase(position, formMask, ending, tail, handled)) return true;
    }
    MorphemeCursor c = position;
    if (!has(*c, kClassBase, 0x6000)) c = c - 1;
    const Morpheme* word = c.isValid() ? &*c : nullptr;
    const Morpheme* begins = analyze(word, c.at(1), formMask);
    if (begins == nullptr) return false;
    if (begins != word) ++c;
    if (!c.isValid()) return false;
    // The spoken てく/でく (持ってく, 飛んでく) is ていく/でいく: its other forms keep the い (持っていきます), where
    // the stem alone would give another verb (持ってきます, "bring").
    auto spokenIku = [](const Morpheme& m) {
        return m.posCode() == pos::kAuxTekuStem || m.posCode() == pos::kAuxDekuStem;
    };
    if (spokenIku(*c)) {
        for (std::int32_t i = 0; i < stemCount(); ++i) {
            std::u16string& stem = stemRef(i);
            if (!stem.empty() && (stem.front() == u'て' || stem.front() == u'で')) stem.insert(1, u"い");
        }
    } else if (const MorphemeCursor stemBefore = c - 1; stemBefore.isValid() && spokenIku(*stemBefore)) {
        prefixStems(u"い");
    }
    // A one-step verb's written imperative first in plain prose, as せよ comes before しろ (答えよ | 答えろ).
    if (!polite_ && formMask == 0x4 && stemCount() == 2 && stem(0).ends_with(u'ろ') && stem(1).ends_with(u'よ')) {
        std::swap(stemRef(0), stemRef(1));
    }
    setSuffix(recalled(tail, ending));
    if (!tail.text.empty()) appendSuffix(tail.text.c_str());
    // The conjugated word's stem is at c or, where c holds its ending (降り+∅, お+き), right before it.
    if (retryDepth_ == 0 && sharedStemMark_ == std::u16string::npos &&
        ((*c).hasWordId(0x4343) || (!has(*c, kClassBase, 0x6000) && c.at(-1).hasWordId(0x4343)))) {
        sharedStemMark_ = element_->candidates.size();
    }
    return emitCandidates(c, tail.last);
}

bool StyleConverter::leavesToFinalNo(const SentenceTail& tail) const {
    return polite_ && (tail.kind == SentenceTail::kNo || tail.kind == SentenceTail::kNoPoliteForm);
}

const char16_t* StyleConverter::recalled(const SentenceTail& tail, const char16_t* text) const {
    if (polite_ && tail.kind == SentenceTail::kRecall && text != nullptr && std::u16string_view(text) == u"です") {
        return u"でした";
    }
    return text;
}

bool StyleConverter::finishTail(const SentenceTail& tail) {
    if (tail.kind == SentenceTail::kQuestion) return replaceRange(tail.scan, tail.last, u"でしょう", tail.text.c_str());
    if (tail.kind == SentenceTail::kNo) {
        // 来なかったの。 explains: 来なかったのです. Asked (来なかったの？) it may also be 来なかったのでしょうか.
        if (!replaceRange(tail.scan, tail.scan, u"のです")) return false;
        const std::u16string& after = phrase_.isLast() ? std::u16string() : phrase_[1].firstMorpheme().text();
        return !(after == u"？" || after == u"?") || replaceRange(tail.scan, tail.scan, u"のでしょうか");
    }
    return true;
}

bool StyleConverter::retrySplit(const MorphemeCursor& position, style::RowAction action) {
    if (retryDepth_ > 0) return true;  // built morphemes are never split again
    const Morpheme& m = *position;
    const Morpheme& after = position.at(1);
    // Builds the copy with (m, after) replaced by (a, b) and runs the action over it.
    auto runOverCopy = [&](const MORPHINFO& a, const MORPHINFO& b) {
        const Morpheme* null = &NullMorpheme::instance();
        std::vector<const Morpheme*> array{null};
        std::size_t endIndex = 0;
        for (MorphemeCursor c = start_; c.isValid(); ++c) {
            const Morpheme* current = &*c;
            if (current == &m) {
                array.push_back(&a);
                if (c == end_) endIndex = array.size() - 1;
                ++c;
                if (!c.isValid()) break;
                array.push_back(&b);
            } else {
                array.push_back(current);
            }
            if (c == end_) endIndex = array.size() - 1;
        }
        array.push_back(null);
        if (endIndex == 0) return false;
        ++retryDepth_;
        const bool result = runOverArray(array, endIndex, action, {});
        --retryDepth_;
        return result;
    };
    // The plain いる of a stem the retries read as the humble おる (住んでおります, 書斎におります).
    auto asIru = [&]() {
        MORPHINFO a;
        MORPHINFO b;
        a.setText(u"い");
        a.setClass(kClassBase, 0x4000);
        a.setClass(kClassConjugationType, 0x4000);
        b.setClass(kClassBase, 0x1000);
        b.setClass(kClassConjugationType, 0x4000);
        b.setClass(kClassConjugationForm, after.conjugationForm());
        return runOverCopy(a, b);
    };
    // A shared ます-stem: where the sentence tells the analyser's verb there is nothing to retry; where it tells the
    // other, the retry's candidates take the place of the analyser's (雨が降ります → 降る alone).
    const StemReading reading = m.hasWordId(0x4343) ? sharedStemReading(m, after) : StemReading::kEither;
    if (reading == StemReading::kAnalysed) return true;
    const std::size_t before = element_->candidates.size();
    auto replacingAnalysed = [&](bool retried) {
        CandidateList& list = element_->candidates;
        if (retried && reading == StemReading::kOther && sharedStemMark_ < before) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(sharedStemMark_),
                       list.begin() + static_cast<std::ptrdiff_t>(before));
        }
        return retried;
    };
    // The kana おり read as the one-step 降りる may be the humble おる (家におります): its plain form is いる.
    if (m.hasWordId(0x4343) && m.text() == u"おり" && has(m, kClassConjugationType, 0x4000)) {
        return replacingAnalysed(asIru());
    }
    if (m.hasWordId(0x4343) && has(after, kClassConjugationForm, 0x0040)) {
        MORPHINFO a;
        MORPHINFO b;
        if (has(m, kClassConjugationType, 0x8000)) {
            a.setText(m.text() + after.text());
            a.setClass(kClassBase, 0x4000);
            a.setClass(kClassConjugationType, 0x4000);
            b.setClass(kClassBase, 0x1000);
            b.setClass(kClassConjugationType, 0x4000);
            b.setClass(kClassConjugationForm, 0x0040);
        } else {
            const std::u16string& text = m.text();
            const char16_t ch = text.empty() ? u'\0' : text.back();
            const std::uint16_t k = kanaGyouBit(ch);
            a.setText(text.empty() ? text : text.substr(0, text.size() - 1));
            a.setClass(kClassBase, 0x4000);
            b.setText(std::u16string(1, ch));
            b.setClass(kClassBase, 0x1000);
            b.setClass(kClassConjugationForm, 0x0040);
            const std::uint16_t type = k == 8 ? 0x0100 : 0x8000;
            a.setClass(kClassConjugationType, type);
            b.setClass(kClassConjugationType, type);
            if (k != 8) {
                a.setClass(kClassConjugationRow, k);
                b.setClass(kClassConjugationRow, k);
            }
        }
        if (!replacingAnalysed(runOverCopy(a, b))) return false;
    }
    if (isHumbleOru(m)) return asIru();
    return true;
}

StyleConverter::StemReading StyleConverter::sharedStemReading(const Morpheme& stem, const Morpheme& next) const {
    // The continuative as written: the analyser's one-step stem (降り), or its five-step stem and ending (お+き).
    const bool oneStep = has(stem, kClassConjugationType, 0x4000);
    const std::u16string continuative = oneStep ? stem.text() : stem.text() + next.text();
    // The sentence's morphemes before the stem, in order.
    std::vector<const Morpheme*> before;
    PhraseIterator q = phrase_;
    while (!q.isFirst()) q = q - 1;
    for (bool found = false; !found; q = q + 1) {
        for (std::uint32_t i = 0; i < (*q).morphemeCount() && !found; ++i) {
            const Morpheme& m = (*q).morphemeAt(i);
            found = &m == &stem;
            if (!found) before.push_back(&m);
        }
        if (!found && q.index() == phrase_.index()) return StemReading::kEither;  // a built morpheme
    }
    const std::u16string* verb = style::verbToldBy(continuative, before);
    if (verb == nullptr) return StemReading::kEither;
    return (*verb == continuative + u"る") == oneStep ? StemReading::kAnalysed : StemReading::kOther;
}

bool StyleConverter::isEndLastOfPhrase() const {
    if (end_.mode() == MorphemeCursor::kIteratorMode) return end_.iterator().isLast();
    return !(end_ + 1).isValid();
}

void StyleConverter::dropPrefix() {
    if (style::isCode95Group(*start_)) ++start_;
}

bool StyleConverter::isNextHead20() const {
    const PhraseIterator next = phrase_ + 1;
    return next.isValid() && has((*next).firstMorpheme(), kClassBase, 0x0020);
}

void StyleConverter::findUncertainVerb() {
    uncertainFirst_ = uncertainLast_ = nullptr;
    const auto kanaVerbStem = [](const Morpheme& m) {
        const std::u16string& t = m.text();
        return has(m, kClassBase, 0x4000) && has(m, kClassConjugationType, 0xC000) && !t.empty() &&
               std::all_of(t.begin(), t.end(), [](char16_t ch) { return ch >= u'ぁ' && ch <= u'ゖ'; });
    };
    // は after a noun or an adverb (バスは, すぐは) or after a particle it follows (駅には, 明日からは): the topic's.
    const auto topicMayFollow = [](const Morpheme& m) {
        if (has(m, kClassBase, 0x8000)) return true;
        if (!has(m, kClassBase, 0x0200) || has(m, kClassParticle, 0x8000)) return false;
        const std::u16string& t = m.text();
        return t == u"に" || t == u"へ" || t == u"で" || t == u"から" || t == u"まで" || t == u"と" || t == u"より";
    };
    for (MorphemeCursor m = start_; m.isValid(); ++m) {
        const Morpheme& stem = *m;
        // 呼ばれて+や+ん+の: やん after a te-form before の is てやるの (手伝ってやんの？) as often as the mocking
        // てやがるの (また呼ばれてやんの): the auxiliary's reading is not certain.
        if (stem.text() == u"や" && m.at(1).text() == u"ん" && m.at(1).posCode() == 828 && m.at(2).text() == u"の" &&
            m != start_ && (m.at(-1).text() == u"て" || m.at(-1).text() == u"で")) {
            uncertainFirst_ = &stem;
            uncertainLast_ = &*(m + 2);  // the candidate copies や+ん (written out) and rewrites from の
            return;
        }
        if (!kanaVerbStem(stem)) continue;
        if (mayBeIru(m)) {
            uncertainFirst_ = &stem;
            uncertainLast_ = &*(m + 1);
            return;
        }
        // バス+はき+ませんでした: a kana verb in は may hold the topic's は and another verb (バスは来ませんでした:
        // MeCab's 履き), the verb's own kana as often (靴はきます). The verb's form is its stem and its ending.
        const Morpheme& next = m.at(1);
        const bool ending = has(next, kClassBase, 0x1000) &&
                            has(next, kClassConjugationType, stem.conjugationType() & 0xC000);
        const Morpheme& before = m == start_ ? lastMorphemeBefore() : m.at(-1);
        if (stem.text()[0] == u'は' && style::readsAsTopicAndVerb(stem.text() + (ending ? next.text() : u"")) &&
            topicMayFollow(before)) {
            uncertainFirst_ = &stem;
            uncertainLast_ = ending ? &next : &stem;
            return;
        }
        // や+っ+と+き+ました: a one-kana verb stem, its っ and the と of the contracted とく before き, く or こ spell
        // an adverb in っと and the verb 来る as well (やっと来ました, もっと来る, きっと来ない) as やっておきました.
        if (stem.text().size() != 1 || !style::isAdverbInTto(stem.text() + u"っと")) continue;
        const Morpheme& tsu = m.at(1);
        const Morpheme& to = m.at(2);
        const Morpheme& ku = m.at(3);
        if (tsu.text() == u"っ" && to.text() == u"と" && to.posCode() == pos::kAuxTokuStem && !ku.text().empty() &&
            (ku.text()[0] == u'き' || ku.text()[0] == u'く' || ku.text()[0] == u'こ')) {
            uncertainFirst_ = &stem;
            uncertainLast_ = &ku;
            return;
        }
    }
}

bool StyleConverter::mayBeIru(const MorphemeCursor& m) const {
    // い+る in the terminal form, the verb itself (not the いる after a te-form, 215), and the last words.
    const Morpheme& stem = *m;
    const Morpheme& ending = m.at(1);
    if (stem.text() != u"い" || stem.posCode() != 147 || ending.text() != u"る" ||
        !has(ending, kClassConjugationForm, 0x0030)) {
        return false;
    }
    // Its subject or topic: the particle が, は or も right before it (in the phrase before), after a noun.
    // The words before it, nearest first, from its phrase and the phrase before (お金+が | い+る).
    std::vector<const Morpheme*> before;
    for (MorphemeCursor c = m - 1; c.isValid() && before.size() < 3; --c) before.push_back(&*c);
    if (m == start_ && !phrase_.isFirst()) {
        const Phrase& previous = *(phrase_ - 1);
        for (std::uint32_t i = previous.morphemeCount(); i > 0 && before.size() < 3; --i)
            before.push_back(&previous.morphemeAt(i - 1));
    }
    const Morpheme* particle = before.size() > 0 ? before[0] : &NullMorpheme::instance();
    const Morpheme* noun = before.size() > 1 ? before[1] : &NullMorpheme::instance();
    // An adverbial particle between the noun and が (これだけが, 何かが: 519 IPADIC's 副助詞, 522 並立助詞, 530 か);
    // a case particle tells a place or a partner (そこにはいる, 彼とはいる).
    const std::uint32_t between = noun->posCode();
    if ((between == 519 || between == 522 || between == 530) && before.size() > 2) noun = before[2];
    const std::u16string& p = particle->text();
    // A person: a name, a word with a suffix of person (田中さん) or a noun or suffix that ends in a kanji of person
    // (人, 者, 員: 人がいる, 希望者がいる, 係員がいる), but for a counter (3人がいる: three are there or are needed).
    const auto person = [](const Morpheme& w) {
        const std::uint32_t c = w.posCode();
        const std::u16string& t = w.text();
        const bool counter = c >= pos::kGroup44First && c <= pos::kGroup44Last;
        return (c >= pos::kPersonNameFirst && c <= pos::kProperNounLast) || c == 115 ||
               (!counter && !t.empty() && (t.back() == u'人' || t.back() == u'者' || t.back() == u'員'));
    };
    if (!has(*particle, kClassBase, 0x0200)) return false;
    if (!(p == u"が" || p == u"は" || p == u"も")) return false;
    // A noun, a na-adjective's stem standing as one, a counter or a suffix that ends one (100円, 3人), or a word
    // the dictionary does not know.
    // A verb's continuative standing as a noun (迎えがいる, 分けがいる) counts as one.
    if (!has(*noun, kClassBase, 0x8000 | 0x0400 | 0x0008) && noun->posCode() != 204 &&
        !(has(*noun, kClassBase, 0x4000 | 0x1000) && has(*noun, kClassConjugationForm, 0x0040))) {
        return false;
    }
    // A person (a name, a word with a suffix of person: 田中さんがいる) is where someone is, never what is needed.
    return !person(*noun);
}

bool StyleConverter::rewritesUncertainVerb(const MorphemeCursor& from, const MorphemeCursor& to) const {
    if (uncertainFirst_ == nullptr) return false;
    for (MorphemeCursor c = start_; c.isValid() && c != from; ++c) {
        if (&*c == uncertainLast_) return false;  // the verb stands before the stretch
    }
    for (MorphemeCursor c = to + 1; c.isValid() && c != to; ++c) {
        if (&*c == uncertainFirst_) return false;  // the verb stands after it
    }
    return true;
}

const Morpheme& StyleConverter::morphemeAcross(int k) const {
    if (const MorphemeCursor c = end_ + k; c.isValid()) return *c;
    std::int32_t want = k;
    for (MorphemeCursor m = start_; m.isValid() && !(m == end_); ++m) ++want;
    if (want >= 0) return NullMorpheme::instance();
    PhraseIterator q = phrase_;
    while (want < 0) {
        if (q.isFirst()) return NullMorpheme::instance();
        q = q - 1;
        want += static_cast<std::int32_t>((*q).morphemeCount());
    }
    return (*q).morphemeAt(static_cast<std::uint32_t>(want));
}

const Morpheme& StyleConverter::lastMorphemeBefore() const {
    if (phrase_.isFirst()) return NullMorpheme::instance();
    return (*(phrase_ - 1)).lastMorpheme();
}

bool StyleConverter::verbEndTest() const {
    // であれ is concessive (内容としてであれ値としてであれ), no command: there is no polite rewrite.
    if ((*end_).text() == u"れ" && end_.at(-1).text() == u"あ" && end_.at(-2).text() == u"で") return false;
    if (phrase_.isLast()) return true;
    return has(phrase_[1].firstMorpheme(), kClassBase, 0x00E0);
}

bool StyleConverter::clauseGoesOnAfterComma() const {
    if (phrase_.isLast() || phrase_[1].firstMorpheme().posCode() != pos::kComma) return false;
    if (isEndLastOfPhrase() && has(*end_, kClassConjugationForm, 0x0040)) return true;  // 設定でき、
    const Morpheme& particle = end_.at(1);
    if (!has(particle, kClassBase, 0x0200)) return false;
    const std::u16string& t = particle.text();
    return !(t == u"が" || t == u"から");
}

bool StyleConverter::subordinateClause() const {
    const Morpheme& particle = end_.at(1);
    if (!(has(particle, kClassBase, 0x0200) && has(particle, kClassParticle, 0x8000))) return false;
    const std::u16string& t = particle.text();
    return t == u"と" || t == u"ので" || t == u"のに" || t == u"けれども" || t == u"けれど" || t == u"けど" ||
           t == u"ば" || t == u"なら" || t == u"ものの";
}

StyleConverter::Parenthesis StyleConverter::parenthesisAfter() const {
    PhraseIterator q = phrase_;
    auto skipBlanks = [](PhraseIterator& it) {
        while (!it.isLast() && (*it).firstMorpheme().posCode() == pos::kSpace) it = it + 1;
    };
    if (q.isLast()) return Parenthesis::kNone;
    q = q + 1;
    skipBlanks(q);
    const std::u16string& open = (*q).firstMorpheme().text();
    if (!(open == u"(" || open == u"（" || open == u"[" || open == u"［")) return Parenthesis::kNone;
    int depth = 0;
    for (;; q = q + 1) {
        for (std::uint32_t i = 0; i < (*q).morphemeCount(); ++i) {
            const std::u16string& t = (*q).morphemeAt(i).text();
            if (t == u"(" || t == u"（" || t == u"[" || t == u"［") ++depth;
            if (t == u")" || t == u"）" || t == u"]" || t == u"］") --depth;
        }
        if (depth <= 0 || q.isLast()) break;
    }
    if (q.isLast()) return Parenthesis::kEndsSentence;
    q = q + 1;
    skipBlanks(q);
    const Morpheme& next = (*q).firstMorpheme();
    const std::u16string& t = next.text();
    const bool end = has(next, kClassBase, 0x0040) || next.posCode() == pos::kSymbolPeriod || t == u"?" || t == u"!";
    return end ? Parenthesis::kEndsSentence : Parenthesis::kGoesOn;
}

bool StyleConverter::endsQuotedSpeech() const {
    PhraseIterator q = phrase_;
    // Punctuation the quotation may close with: 「…ます。」と, 「…か？」と.
    do {
        if (q.isLast()) return false;
        q = q + 1;
    } while (has((*q).firstMorpheme(), kClassBase, 0x0040));
    const Morpheme& bracket = (*q).firstMorpheme();
    if (!(bracket.text() == u"」" || bracket.text() == u"』")) return false;
    // The sentence goes on after the closing bracket: a quotative (「…」と言った), a particle (「負けるな」の文字,
    // 「保存する」を押す) or any other word. A sentence written wholly in brackets is checked as any other.
    for (std::uint32_t i = 1;; ++i) {
        while (i >= (*q).morphemeCount()) {
            if (q.isLast()) return false;
            q = q + 1;
            i = 0;
        }
        const Morpheme& m = (*q).morphemeAt(i);
        if (m.posCode() == pos::kClosingBracket || m.posCode() == pos::kSpace) continue;
        return !has(m, kClassBase, 0x0040) && m.posCode() != pos::kSymbolPeriod;
    }
}

bool StyleConverter::plainFormGoesOn() const {
    if (phrase_.isLast()) return false;
    PhraseIterator after = phrase_ + 1;
    while (!after.isLast() && (*after).firstMorpheme().posCode() == pos::kSpace) after = after + 1;
    const Morpheme& next = (*after).firstMorpheme();
    const std::uint32_t code = next.posCode();
    // A Latin word, full or half width, or an ASCII quotation mark.
    return code == pos::kUnknownLatin || code == pos::kUnknownAlphanumeric || code == pos::kUnknownHalfLatin ||
           code == pos::kUnknownHalfAlphanumeric || code == pos::kUnknownOther || next.text() == u"\"";
}

bool StyleConverter::endsNumberedHeading() const {
    // Only closing brackets may follow: a heading may quote a title (4.5.3. 「どうして…サポートしないのか」).
    for (PhraseIterator q = phrase_ + 1; q.isValid(); q.forward(1)) {
        for (std::uint32_t i = 0; i < (*q).morphemeCount(); ++i) {
            if ((*q).morphemeAt(i).posCode() != pos::kClosingBracket) return false;
        }
    }
    PhraseIterator first = phrase_;
    while (!first.isFirst()) first = first - 1;
    return (*first).firstMorpheme().posCode() == pos::kNumeral;
}

bool StyleConverter::endsFragment() const {
    if (!fragmentsExempt_ || !isEndLastOfPhrase()) return false;
    if (!phrase_.isLast()) return false;
    const Morpheme& e = *end_;
    if (!has(e, kClassConjugationForm, 0x0020)) return false;
    if (!(has(e, kClassBase, 0x1004) || has(e, kClassBase, 0x0100))) return false;
    const std::u16string& t = e.text();
    // The copula (だ, である) and the past (た, だ) end a sentence that lacks its full stop.
    if (t == u"だ" || t == u"た") return false;
    if (end_.at(-1).text() == u"あ" && end_.at(-2).text() == u"で") return false;
    return !(t == u"ある" && end_.at(-1).text() == u"で");
}

bool StyleConverter::nounWithout() const {
    // 変化なし, シンボルなし, 該当者なし, 問題無し: the classical なし after a noun names a state, as a caption, a
    // table entry or an option's value does; it has no polite form (変化ないです is no Japanese). The noun may close
    // the phrase before (シンボル | なし).
    auto before = [this](int k) -> const Morpheme& {
        const MorphemeCursor c = end_ + k;
        return c.isValid() ? *c : (end_ + (k + 1)).isValid() ? lastMorphemeBefore() : NullMorpheme::instance();
    };
    // A noun, or a suffix that ends a compound noun (該当+者, 変更+点, 対象+外).
    auto nominal = [](const Morpheme& m) { return has(m, kClassBase, 0x8000) || has(m, kClassBase, 0x0400); };
    const std::u16string& t = (*end_).text();
    if (t == u"なし" || t == u"無し") return nominal(before(-1));
    if (t != u"し") return false;
    const std::u16string& stem = before(-1).text();
    return (stem == u"な" || stem == u"無") && nominal(before(-2));
}

bool StyleConverter::insideNounClause() const {
    const Morpheme& particle = end_.at(1);
    const std::u16string& t = particle.text();
    if (!has(particle, kClassBase, 0x0200) || !(t == u"が" || t == u"けど" || t == u"けれど" || t == u"けれども")) {
        return false;
    }
    for (PhraseIterator q = phrase_ + 1; q.isValid(); q.forward(1)) {
        const Phrase& p = *q;
        for (std::uint32_t i = 0; i < p.morphemeCount(); ++i) {
            if (has(p.morphemeAt(i), kClassBase, 0x0040)) return false;  // the sentence has ended
        }
        const Morpheme& last = p.lastMorpheme();
        const std::u16string& lt = last.text();
        // A subject or topic of its own starts a clause that the が-clause stands beside (…たが、私が行くことを).
        if (has(last, kClassBase, 0x0200) && (lt == u"は" || lt == u"が" || lt == u"も")) return false;
        const std::u16string& head = p.firstMorpheme().text();
        if (p.morphemeCount() < 2 || !(head == u"こと" || head == u"事" || head == u"の") ||
            p.morphemeAt(1).text() != u"を") {
            continue;
        }
        // The noun clause is the object of the polite predicate that ends the sentence (…ことを示します).
        for (PhraseIterator r = q + 1; r.isValid(); r.forward(1)) {
            for (std::uint32_t i = 0; i < (*r).morphemeCount(); ++i) {
                const Morpheme& m = (*r).morphemeAt(i);
                if (m.hasWordId(0x1108) || m.hasWordId(0x1107)) return true;
            }
        }
        return false;
    }
    return false;
}

bool StyleConverter::closesBracketedSentence(const PhraseIterator& q) const {
    const std::u16string& close = (*q).firstMorpheme().text();
    if (!(close == u"）" || close == u")")) return false;
    PhraseIterator first = phrase_;
    while (!first.isFirst()) first = first - 1;
    const std::u16string& open = (*first).firstMorpheme().text();
    if (!((open == u"（" && close == u"）") || (open == u"(" && close == u")"))) return false;
    // The bracket opened at the sentence's start is the one closed here: no bracket closes before it.
    for (PhraseIterator p = first;; p = p + 1) {
        for (std::uint32_t i = 0; i < (*p).morphemeCount(); ++i) {
            if ((*p).morphemeAt(i).posCode() == pos::kClosingBracket) return false;
        }
        if (p.index() == phrase_.index()) break;
    }
    // What follows the bracket starts a sentence of its own: no particle or auxiliary goes on from it, and,
    // where the parenthesis opens the paragraph, no noun that the bracketed clause modifies ((前の例にあった)
    // パッケージを…, （…を使用した）部品表の生成), a word the analyser does not know among them ((前の例にあった)
    // kaffeine); a pronoun is no such noun ((詳しくは次の章で説明する)これは本です).
    const Morpheme* after = nullptr;
    std::uint32_t i = 1;  // the morpheme after the bracket, a blank passed over
    for (PhraseIterator p = q; after == nullptr && p.isValid(); p.forward(1), i = 0) {
        for (; i < (*p).morphemeCount(); ++i) {
            if ((*p).morphemeAt(i).posCode() != pos::kSpace) {
                after = &(*p).morphemeAt(i);
                break;
            }
        }
    }
    if (after == nullptr) return false;
    const std::uint32_t code = after->posCode();
    // After a sentence of the same paragraph the parenthesis is an aside of its own whatever follows it
    // (…です。（詳細は付録で述べる）以上が概要です).
    const bool noun =
        has(*after, kClassBase, 0x8000) || (has(*after, kClassBase, 0x0008) && !has(*after, kClassBase, 0x0080));
    if (first.range().position == 0 && noun && (code < pos::kPronounFirst || code > pos::kPronounLast)) return false;
    return !has(*after, kClassBase, 0x0200) && !has(*after, kClassBase, 0x0100);
}

bool StyleConverter::remarkBeforeNa() const {
    PhraseIterator q = phrase_;
    while (!q.isFirst()) q = q - 1;
    for (;; q = q + 1) {
        for (std::uint32_t i = 0; i < (*q).morphemeCount(); ++i) {
            const Morpheme& m = (*q).morphemeAt(i);
            if (&m == &*end_) return false;
            if (m.hasWordId(0x4390) || m.posCode() == pos::kParticleGaNo) return true;
        }
        if (q.isLast() || q.index() == phrase_.index()) return false;
    }
}

bool StyleConverter::insideCaseClause() const {
    // 動作するが結果が異なる場合は…: a clause ending in が or けど inside the condition of 場合, 際 or とき is part of
    // that condition, no sentence end of its own; the polite form belongs to the main clause.
    const std::u16string& particle = end_.at(1).text();
    if (!has(end_.at(1), kClassBase, 0x0200) || !(particle == u"が" || particle == u"けど" || particle == u"けれど")) {
        return false;
    }
    for (PhraseIterator q = phrase_ + 1; q.isValid(); q.forward(1)) {
        for (std::uint32_t i = 0; i < (*q).morphemeCount(); ++i) {
            const Morpheme& m = (*q).morphemeAt(i);
            const std::u16string& t = m.text();
            if (has(m, kClassBase, 0x0040)) return false;  // the sentence has ended
            // A predicate before the condition closes the clause first: 動作するが、結果は同じです。
            if (has(m, kClassBase, 0x1004) || has(m, kClassBase, 0x0100)) {
                if (t.starts_with(u"ます") || t.starts_with(u"まし") || t.starts_with(u"ませ") ||
                    t.starts_with(u"です") || t.starts_with(u"でし")) {
                    return false;
                }
            }
            if (has(m, kClassBase, 0x8000) && (t == u"場合" || t == u"際" || t == u"とき" || t == u"時")) {
                const std::u16string& next = i + 1 < (*q).morphemeCount() ? (*q).morphemeAt(i + 1).text() : u"";
                return next == u"は" || next == u"に" || next == u"には" || next == u"も" || next == u"でも";
            }
        }
    }
    return false;
}

bool StyleConverter::copulaEndTest() const {
    const Morpheme& e = *end_;
    const Morpheme& e1 = end_.at(1);
    const Morpheme& e2 = end_.at(2);
    if (clauseGoesOnAfterComma() || subordinateClause() || plainFormGoesOn() ||
        parenthesisAfter() == Parenthesis::kGoesOn || endsNumberedHeading() || endsFragment() || nounWithout() ||
        insideCaseClause() || insideNounClause()) {
        return false;
    }
    // 寝よっと: the short volitional before the っと of speech talks to oneself; there is no polite form of it to
    // offer.
    if (e1.text() == u"っと" && has(e, kClassBase, 0x0100)) return false;
    if (!phrase_.isLast()) {
        const Morpheme& n = phrase_[1].firstMorpheme();
        if (!has(n, kClassBase, 0x00E8)) return false;
        // Blanks do not end a sentence: a word after them goes on with it (どれか 1 つ, 32 ビットか 64 ビットか).
        if (n.posCode() == pos::kSpace && parenthesisAfter() != Parenthesis::kEndsSentence &&
            wordFollowsSymbols(phrase_ + 1)) {
            return false;
        }
        if (has(n, kClassBase, 0x0008) && !has(n, kClassUnknown, 0x0440)) return false;
        if (has(n, kClassBase, 0x0080) && isOpeningBracket(n.text())) return false;
    }
    const bool sou = style::isSouWord(e);
    if (has(e, kClassConjugationForm, 0x0030) || sou) {
        if (has(e1, kClassParticle, 0x0600) || has(e1, kClassParticle, 0x8000)) return true;
    }
    if (style::isAskingParticle(e1)) return !closesChoice();
    if (has(e1, kClassBase, 0x0200) && has(e1, kClassParticle, 0x4000) && e1.text() == u"の" &&
        has(e2, kClassParticle, 0x0600)) {
        return true;
    }
    if (isFinalParticle(e1) && e1.text() == u"なのか") return true;
    if ((has(e, kClassBase, 0x1004) || has(e, kClassBase, 0x0100)) && has(e, kClassConjugationType, 0x1000) &&
        has(e, kClassConjugationForm, 0x0080)) {
        return true;
    }
    if (!((has(e, kClassConjugationForm, 0x0020) || sou) && isEndLastOfPhrase())) return false;
    if (phrase_.isLast() || parenthesisAfter() == Parenthesis::kEndsSentence) return true;
    PhraseIterator q = phrase_ + 1;
    bool skipped = false;
    if ((*q).posCode() == 42) {
        skipped = true;
        q = q + 1;
    }
    const Morpheme& m = (*q).firstMorpheme();
    if (has(m, kClassBase, 0x0040)) return true;
    if (!has(m, kClassBase, 0x0080)) return false;
    if (q.isLast() || closesBracketedSentence(q)) return true;
    std::u16string wide;
    if (!mapString(lcmapflag::kFullWidth, m.text(), wide)) wide = m.text();
    for (const std::u16string& pause : pauseTexts()) {
        if (wide != pause) continue;
        if ((*q).morphemeCount() != 1) return false;
        if (has(q[1].firstMorpheme(), kClassBase, 0x0040)) return true;
        break;
    }
    const Morpheme& m2 = q[1].firstMorpheme();
    if (!has(m2, kClassBase, 0x0080)) return false;
    // Symbols after a blank with a word after them (利用できる 「 ログアウト 」 を, 示した >> に注意) are no
    // sentence end: the sentence goes on.
    if (m2.posCode() == pos::kSpace) return skipped && !wordFollowsSymbols(q);
    if (isOpeningBracket(m2.text()) || q[1].morphemeCount() != 1) return false;
    return !(skipped && wordFollowsSymbols(q));
}

namespace {

constexpr std::u16string_view kPauses = u"—―–-－…‥";

bool isPause(const Morpheme& m) { return !m.text().empty() && kPauses.find(m.text()[0]) != std::u16string_view::npos; }

}  // namespace

bool StyleConverter::wordFollowsSymbols(PhraseIterator q) {
    bool first = true;
    bool afterDash = false;
    for (; q.isValid(); q.forward(1)) {
        for (std::uint32_t i = 0; i < (*q).morphemeCount(); ++i) {
            const Morpheme& m = (*q).morphemeAt(i);
            if (m.posCode() == pos::kSpace) continue;
            if (has(m, kClassBase, 0x0040)) return false;  // a full stop, question or exclamation mark
            // A dash or a leader after the blank is a pause: the sentence before it has ended (指定できる —
            // 月内日および曜日である, 拒否されるだろう -- "1-3" …), unless a particle or an auxiliary comes next:
            // then the words before the dash are an aside the sentence goes on from (少し小さい – と同じである).
            const bool pause = isPause(m);
            if (afterDash && !pause) {
                if (has(m, kClassBase, 0x0200) || has(m, kClassBase, 0x0100) || isDependentNoun(m)) return true;
                // An aside between two dashes (値が 0 である – つまり制限がない – ときは): the words after the
                // closing dash go on with the clause before the first one.
                return asideGoesOn(q, i);
            }
            if (first && pause) {
                afterDash = true;
                continue;
            }
            if (afterDash) continue;
            first = false;
            if (!has(m, kClassBase, 0x00E0)) return true;
        }
    }
    return false;
}

bool StyleConverter::isDependentNoun(const Morpheme& m) {
    // Nouns that stand only after a clause that modifies them: a plain form before them is attributive.
    if (!has(m, kClassBase, 0x8000)) return false;
    const std::u16string& t = m.text();
    return t == u"とき" || t == u"時" || t == u"場合" || t == u"際" || t == u"こと" || t == u"もの" || t == u"ところ" ||
           t == u"ため";
}

bool StyleConverter::asideGoesOn(PhraseIterator q, std::uint32_t from) {
    bool closed = false;
    for (; q.isValid(); q.forward(1), from = 0) {
        for (std::uint32_t i = from; i < (*q).morphemeCount(); ++i) {
            const Morpheme& m = (*q).morphemeAt(i);
            if (m.posCode() == pos::kSpace) continue;
            if (has(m, kClassBase, 0x0040)) return false;  // the sentence ends inside the aside
            if (isPause(m)) {
                closed = true;
                continue;
            }
            if (closed) return has(m, kClassBase, 0x0200) || has(m, kClassBase, 0x0100) || isDependentNoun(m);
        }
    }
    return false;
}

bool StyleConverter::closesChoice() const {
    PhraseIterator q = phrase_;
    do {
        if (q.isFirst()) return false;
        q = q - 1;
    } while ((*q).firstMorpheme().posCode() == pos::kSpace);
    const Morpheme& last = (*q).lastMorpheme();
    return last.text() == u"か" && has(last, kClassBase, 0x0200);
}

// ---- helpers of the rows ----

bool politeNegativeStem(const Morpheme& m, std::u16string& out) {
    const std::u16string& text = m.text();
    if (text.empty()) return false;
    out = text.substr(0, text.size() - 1);
    if (m.hasWordId(0x43C0)) {
        out += u"ありません";
        return true;
    }
    if (m.hasWordId(0x43C1) || style::isCode348Group(m)) {
        out += u"ません";
        return true;
    }
    if (m.hasWordId(0x43C2) && !out.empty()) {
        // わかんない, つまんない: the ら said ん is the verb's り again (わかりません, つまりません).
        if (out.back() == u'ん') {
            out.back() = u'り';
            out += u"ません";
            return true;
        }
        const char16_t changed = changeKanaDan(out.back(), 1, 2);
        if (changed == 0) return false;
        out.back() = changed;
        out += u"ません";
        return true;
    }
    return false;
}

std::vector<std::u16string> soundChangeKana(const Morpheme& stem, const Morpheme& ending) {
    std::vector<std::u16string> kana;
    if (!(has(ending, kClassConjugationType, 0x8000) && has(ending, kClassConjugationForm, 0x0040) &&
          has(ending, kClassConjugationForm, 0x0002))) {
        return kana;
    }
    // The analyser's ending kana (っ, ん) serve every row, so their code carries none: the stem's row stands in.
    const std::uint16_t row = ending.conjugationRow() != 0 ? ending.conjugationRow() : stem.conjugationRow();
    if ((row & 0x88E0) != 0) {
        const std::pair<std::uint32_t, const char16_t*> ids[] = {
            {0x4300, u"い"}, {0x4301, u"ち"}, {0x4302, u"り"}, {0x4304, u"い"}, {0x4303, u"き"}};
        for (const auto& [id, k] : ids) {
            if (stem.hasWordId(id)) kana.emplace_back(k);
        }
    } else if ((row & 0x0300) != 0) {
        if (stem.hasWordId(0x4305)) kana.emplace_back(u"び");
        if (stem.hasWordId(0x4306)) kana.emplace_back(u"み");
    }
    return kana;
}

}  // namespace zmprf
