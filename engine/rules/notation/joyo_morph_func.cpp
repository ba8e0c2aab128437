/*
 * Reports words whose dictionary data holds replacement forms and offers those forms as
 * candidates. checkMorphemes finds the start s, the content word w and the end e of the stretch,
 * then hands them to reportWord when the word itself has forms, or to reportPrefix when only the
 * prefix has them. On the word path, collectForms fills forms_ and picks the message,
 * buildCandidateTexts turns forms_ into full replacement texts, and addCandidates orders and
 * annotates them. forms_ and stop_ are scratch state, reset for each word, so collectForms has to
 * run before buildCandidateTexts.
 */
#include "engine/rules/notation/joyo_morph_func.h"

#include <algorithm>

#include "engine/core/event_manager.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/core/word_predicates.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/cp932_class.h"
#include "engine/text/iterator.h"

namespace zmprf {

namespace {
constexpr char16_t kOption[] = u"常用漢字";
constexpr char16_t kOfficialOption[] = u"公用文表記";
constexpr char16_t kKanjiPrefix[] = u"御";
constexpr char16_t kGo[] = u"ご";
constexpr char16_t kO[] = u"お";

// Reads strings from index 0 until getReplaceString fails, and appends them to out without
// clearing it, so calls for several record types can build one list.
template <class Record>
void appendStrings(const Morpheme& m, std::vector<std::u16string>& out) {
    Record record;
    if (!m.getAddInfo(record)) return;
    std::u16string f;
    for (uint32_t i = 0; record.getReplaceString(i, f); ++i) out.push_back(f);
}

uint32_t formCount(const Morpheme& m) {
    std::vector<std::u16string> all;
    appendStrings<AddInfoHyougaijiDaitai>(m, all);
    appendStrings<AddInfoHyougaijiMaze>(m, all);
    appendStrings<AddInfoHyougaijiKakko>(m, all);
    return static_cast<uint32_t>(all.size());
}

// A morpheme without the record gives 0, the same as a stored 0; callers cannot tell the two
// apart.
uint32_t outsideValue(const Morpheme& m) {
    AddInfoHyougaijiInfo info;
    return m.getAddInfo(info) ? info.getValue() : 0;
}

bool isHonorificKanjiPrefix(const Morpheme& m) {
    return (m.posCode() == 95 || m.posCode() == 96) && m.text() == kKanjiPrefix;
}

bool isAllHiragana(const std::u16string& t) {
    return kanji::allOfClasses(
        t, {charclass::kHiragana, charclass::kLongVowel, charclass::kVoicedMark, charclass::kSemiVoicedMark});
}
bool hasKanji(const std::u16string& t) {
    for (size_t i = 0; i < t.size(); ++i) {
        const int32_t k = classifyCharAt(t.c_str() + i);
        if (k == charclass::kKanji || k == charclass::kKanjiNumeral) return true;
    }
    return false;
}
// One leading 御 is ignored, so both 御あいさつ and あいさつ count as kana.
bool isKanaAfterHonorific(const std::u16string& t) {
    const std::u16string rest = t.rfind(kKanjiPrefix, 0) == 0 ? t.substr(1) : t;
    return kanji::allOfClasses(rest, {charclass::kHiragana, charclass::kKatakana, charclass::kLongVowel});
}
bool hasNonCp932Char(const std::u16string& t) {
    for (size_t i = 0; i < t.size(); ++i) {
        // Private use characters are passed over before the CP932 test, so they never make the
        // result true.
        if (t[i] >= 0xE000 && t[i] <= 0xF8FF) continue;
        if (classifyCp932Char(t[i]) == 3) return true;
    }
    return false;
}
// Whether w comes before e: a smaller position, or the same position with a smaller length.
bool before(const MorphemeIterator& w, const MorphemeIterator& e) {
    const ElementRange a = w.range(), b = e.range();
    return a.position < b.position || (a.position == b.position && a.length < b.length);
}
}  // namespace

JoyoMorphFunc::JoyoMorphFunc() : JoyoMorphFunc(rosterEntry("JoyoMorphFunc")) {}
JoyoMorphFunc::JoyoMorphFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void JoyoMorphFunc::configure(ProofCommand& command, const OptionMap& options) {
    mode_ = integerOptionOr(options, kOption, 0) & 15;
    // Both pointers are cleared before the mode test, so turning the rule off leaves none from an
    // earlier configuration.
    table_ = nullptr;
    oldForms_ = nullptr;
    if (mode_ == 0) {
        setEnabled(false);
        return;
    }
    official_ = integerOptionOr(options, kOfficialOption, 0);
    MorphEngine* engine = kanji::bindMorphEngine(*this, command);
    const TblInfoMessage* messages = kanji::messageTable(*engine);
    for (uint32_t i = 0; i < 3; ++i) {
        // Messages 4, 5 and 6 land in slots 0, 1 and 2; chooseMessage relies on this offset.
        texts_[i] = kanji::messageTexts(messages, 4 + i);
        // Messages 5 and 6 explain more than a row of the dictionary's table holds: their built-in texts.
        const std::string id = std::to_string(4 + i);
        if (texts_[i].text.empty()) texts_[i].text = ruleMessage("JoyoMorphFunc", "reason." + id);
        if (texts_[i].detail.empty()) texts_[i].detail = ruleMessage("JoyoMorphFunc", "detail." + id);
        // The title comes from the character check's messages, so both checks share a heading. In
        // any mode but 1 the extended title replaces even one the dictionary supplied.
        if (texts_[i].title.empty() || mode_ != 1) {
            texts_[i].title = ruleMessage("JoyoCharFunc", mode_ == 1 ? "title" : "title.extended");
        }
    }
    // Unlike the character check, this one stays enabled when a table is null: the tables only
    // affect which comment addCandidates picks.
    table_ = kanji::kanjiStandardTable(*engine);
    oldForms_ = kanji::oldFormTable(*engine);
    setEnabled(true);
}

void JoyoMorphFunc::release() {
    releaseMorphEngine();
    table_ = nullptr;
    oldForms_ = nullptr;
}

// Appends the part's substitute, mixed and bracket forms, in that order, each tagged with the
// part's own outside value. A bracket form that already matches the text at w sets stop_, which
// makes the remaining adds, for this part and later ones, return at once and collectForms fail.
void JoyoMorphFunc::addForms(const Morpheme& part, const MorphemeIterator& w) {
    const uint32_t source = outsideValue(part);
    auto add = [&](auto record, uint32_t kind) {
        if (stop_ || !part.getAddInfo(record)) return;
        std::u16string f;
        for (uint32_t i = 0; record.getReplaceString(i, f); ++i) {
            if (kind == kAddInfoHyougaijiKakko && matchMorphemesToText(w, f)) {
                stop_ = true;  // the bracket form is already written
                return;
            }
            forms_.push_back({f, source, kind});
        }
    };
    add(AddInfoHyougaijiDaitai(), kAddInfoHyougaijiDaitai);
    add(AddInfoHyougaijiMaze(), kAddInfoHyougaijiMaze);
    add(AddInfoHyougaijiKakko(), kAddInfoHyougaijiKakko);
}

// id must be 4, 5 or 6, since it indexes texts_ directly.
void JoyoMorphFunc::chooseMessage(int id, const MorphemeIterator& w, ProofElementImpl& element) {
    const kanji::MessageTexts& t = texts_[id - 4];
    element.reason = t.text;
    element.detail = t.detail;
    element.key.functionName = t.title;
    const Morpheme& word = *w;
    // Message 6 keeps its reason and title for these words; only the detail is swapped.
    if (id == 6 && (word.hasWordId(0x5000) || (word.posCode() >= 20 && word.posCode() <= 23))) {
        element.detail = ruleMessage("JoyoMorphFunc", "detail.katakana");
    }
}

// Fills forms_ and sets the message on element. Returns false when the iterator is invalid, no
// form was found, or the text already has the bracket form; forms_ may still hold entries after a
// stop, so callers must heed the result.
bool JoyoMorphFunc::collectForms(const MorphemeIterator& w, counted_ptr<ProofElementImpl>& element) {
    forms_.clear();
    stop_ = false;
    if (!w.isValid()) return false;
    const Morpheme& word = *w;
    const uint32_t v = outsideValue(word);
    const int32_t n = word.elementCount();
    if (v == 3) {
        // With value 3 the message depends on the elements from index 1 on: a form of source 1
        // gives message 5, otherwise one of source 2 gives message 6, and with neither there is no
        // report. Sources 1 and 2 together therefore give 5. The word's own forms, of source 3,
        // join only once the message is settled.
        for (int32_t i = 1; i < n; ++i) addForms(word.elementAt(i), w);
        int id = 0;
        if (std::any_of(forms_.begin(), forms_.end(), [](const auto& f) { return f.source == 1; }))
            id = 5;
        else if (std::any_of(forms_.begin(), forms_.end(), [](const auto& f) { return f.source == 2; }))
            id = 6;
        if (id == 0) {
            forms_.clear();
            return false;
        }
        chooseMessage(id, w, *element);
        addForms(word, w);
    } else {
        for (int32_t i = 0; i < n; ++i) addForms(word.elementAt(i), w);
        chooseMessage(v == 1 ? 5 : v == 2 ? 6 : 4, w, *element);
    }
    return !forms_.empty() && !stop_;
}

std::vector<JoyoMorphFunc::KanjiCandidate> JoyoMorphFunc::buildCandidateTexts(const MorphemeIterator& s,
                                                                              const MorphemeIterator& w,
                                                                              const MorphemeIterator& e) const {
    std::u16string prefix;
    if (!(s == w)) {
        // A kanji honorific before a word with id 0x3000 or 0x3001 is rewritten as お; any other
        // prefix is kept as written.
        prefix = isHonorificKanjiPrefix(*s) && ((*w).hasWordId(0x3000) || (*w).hasWordId(0x3001)) ? kO : (*s).text();
    }
    std::u16string tail;
    // When e is w itself, w + 1 would lie past the end, so the tail stays empty.
    if (before(w, e)) getText(tail, w + 1, e);
    std::vector<KanjiCandidate> out;
    for (const KanjiCandidate& r : forms_) {
        std::u16string p = prefix;
        // After a prefix still written 御, a bracket form in hiragana is dropped when official_ is
        // 0; otherwise the prefix becomes ご, so 御 with the form あいさつ yields ごあいさつ.
        if (p == kKanjiPrefix && r.kind == kAddInfoHyougaijiKakko && isAllHiragana(r.text)) {
            if (official_ == 0) continue;
            p = kGo;
        }
        bool alsoGo = false;
        // The reverse case: ご before a bracket form with kanji becomes 御. With the form 挨拶,
        // official_ 1 yields 御挨拶 alone, and 2 yields 御挨拶 followed by ご挨拶. A prefix changed just
        // above cannot come back here, since its form is all hiragana.
        if (official_ != 0 && p == kGo && r.kind == kAddInfoHyougaijiKakko && hasKanji(r.text)) {
            p = kKanjiPrefix;
            alsoGo = official_ == 2;
        }
        // The forms are written out as stored, followed by the text after the word.
        const std::u16string text = p + r.text + tail;
        out.push_back({text, r.source, r.kind});
        const size_t at = text.find(kKanjiPrefix);
        if (alsoGo && at != std::u16string::npos) {
            std::u16string go = text;
            go.replace(at, 1, kGo);
            out.push_back({go, r.source, r.kind});
        }
    }
    return out;
}

void JoyoMorphFunc::addCandidates(const std::vector<KanjiCandidate>& texts, uint32_t value, const MorphemeIterator& w,
                                  ProofElementImpl& element) const {
    // One matching character anywhere in the surface is enough to select the glyph comment for all
    // substitute candidates of the word.
    bool commonGlyph = false;
    const std::u16string& surface = (*w).text();
    for (size_t i = 0; i < surface.size(); ++i) {
        char16_t n = 0;
        if ((table_ != nullptr && table_->isInSecondKanjiSet(surface.c_str() + i)) ||
            (oldForms_ != nullptr && oldForms_->getSinji(surface[i], n))) {
            commonGlyph = true;
        }
    }
    const std::u16string base = ruleMessage("JoyoMorphFunc", commonGlyph ? "comment.glyph" : "comment.substitute");
    std::vector<KanjiCandidate> sorted = texts;
    const bool ranked = value >= 1 && value <= 3;
    if (ranked) {
        // The order is substitute, mixed, bracket, which is not the numeric order of the kinds (4,
        // 6, 5). Forms of source 3 go last whatever their kind, and the stable sort keeps
        // collection order within a rank.
        auto rank = [](const KanjiCandidate& c) {
            if (c.source == 3) return 4;
            return c.kind == kAddInfoHyougaijiDaitai  ? 1
                   : c.kind == kAddInfoHyougaijiMaze  ? 2
                   : c.kind == kAddInfoHyougaijiKakko ? 3
                                                      : 4;
        };
        std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    }
    // Adds the whole list once. With go set, the first character of each text is replaced by ご,
    // which turns the お put there by buildCandidateTexts into the second honorific spelling. The
    // candidate is rebuilt before further comments are added, because the assignment would discard
    // earlier ones.
    auto pass = [&](bool go) {
        for (const KanjiCandidate& c : sorted) {
            std::u16string word = c.text;
            CandidateWordImpl candidate(word);
            if (go) {
                if (word.empty()) continue;
                word = kGo + word.substr(1);
                candidate = CandidateWordImpl(word, ruleMessage("JoyoMorphFunc", "comment.go"));
            }
            // A substitute from a part of value 1 earns the comment only when the word's own value
            // is 1 to 3; a part of value 0 earns it in both cases.
            const bool substitute = ranked ? ((c.source == 0 || c.source == 1) && c.kind == kAddInfoHyougaijiDaitai)
                                           : (c.source == 0 && c.kind == kAddInfoHyougaijiDaitai);
            if (ranked && c.source == 3) candidate.addComment(ruleMessage("JoyoMorphFunc", "comment.inlist"));
            if (substitute && !isKanaAfterHonorific(c.text)) {
                candidate.addComment(base);
                if (hasNonCp932Char(c.text)) candidate.addComment(ruleMessage("JoyoMorphFunc", "comment.platform"));
            }
            addCandidateWord(candidate, element.candidates);
        }
    };
    pass(false);
    // Only words with id 0x3001 directly after a kanji honorific get the ご round, and its
    // candidates follow the complete first round.
    if ((*w).hasWordId(0x3001) && isHonorificKanjiPrefix(w.at(-1))) pass(true);
}

// The element is created first because collectForms writes the message into it; it is simply
// dropped when no form or no text remains. The result is false as well when the element comes back
// from notifyElement marked rejected.
bool JoyoMorphFunc::reportWord(const MorphemeIterator& s, const MorphemeIterator& w, const MorphemeIterator& e,
                               EventManager& events) {
    counted_ptr<ProofElementImpl> element(createElement());
    if (!collectForms(w, element)) return false;
    const auto texts = buildCandidateTexts(s, w, e);
    // forms_ can be non-empty and still give no text, when each form was a hiragana bracket form
    // dropped after 御.
    if (texts.empty()) return false;
    addCandidates(texts, outsideValue(*w), w, *element);
    element->setRange(s, e);
    element->key.textKey = (*w).baseText();
    events.notifyElement(element);
    return !element->rejected;
}

// Handles a word without forms of its own behind a prefix that has some, always with message 5. Id
// 0x3001 offers the surface after お and after ご; otherwise the prefix's stored forms are each
// joined to the text from w to e.
bool JoyoMorphFunc::reportPrefix(const MorphemeIterator& s, const MorphemeIterator& w, const MorphemeIterator& e,
                                 EventManager& events) {
    counted_ptr<ProofElementImpl> element(createElement());
    chooseMessage(5, w, *element);
    const std::u16string& surface = (*w).text();
    if ((*w).hasWordId(0x3001)) {
        addCandidateWord(CandidateWordImpl(kO + surface), element->candidates);
        addCandidateWord(CandidateWordImpl(kGo + surface, ruleMessage("JoyoMorphFunc", "comment.go")),
                         element->candidates);
    } else {
        std::u16string rest;
        getText(rest, w, e);
        std::vector<std::u16string> forms;
        appendStrings<AddInfoHyougaijiDaitai>(*s, forms);
        appendStrings<AddInfoHyougaijiMaze>(*s, forms);
        appendStrings<AddInfoHyougaijiKakko>(*s, forms);
        for (const auto& f : forms) addCandidateWord(CandidateWordImpl(f + rest), element->candidates);
    }
    element->setRange(s, e);
    element->key.textKey = (*w).baseText();
    events.notifyElement(element);
    return !element->rejected;
}

bool JoyoMorphFunc::checkMorphemes(MorphemeIterator& it, EventManager& events) {
    // The start is saved before matching, because matchContentWord works on the caller's iterator
    // itself and may move it on to the content word.
    const MorphemeIterator s = it;
    std::u16string prefix;
    if (isContentPosCode((*it).posCode()) && !matchContentWord(it, prefix)) return false;
    const MorphemeIterator w = it;
    const Morpheme& word = *w;
    const uint32_t p = word.posCode();
    if (word.testClass(0, 8) && (p == 684 || p == 685 || p == 690)) return false;
    if (isSystemReplaceTarget(word)) return false;
    MorphemeIterator e = w;
    std::u16string trailing;
    collectTrailingKana(e, trailing, true);
    // The prefix's forms count only before a word with one of the two honorific ids; for other
    // words a prefix alone never causes a report.
    const uint32_t prefixForms = (word.hasWordId(0x3000) || word.hasWordId(0x3001)) ? formCount(*s) : 0;
    // The word's own forms take precedence, so a stretch gives at most one report even when the
    // prefix has forms too.
    if (formCount(word) != 0) return reportWord(s, w, e, events);
    if (prefixForms != 0 && !(s == w)) return reportPrefix(s, w, e, events);
    return false;
}

}  // namespace zmprf
