/*
 * Fits a replacement word into a sentence by giving it the inflection of the word it replaces, and
 * reports which morphemes the new text covers. The range analysis first tries to fold a following
 * auxiliary into one temporary morpheme and rerun itself on an array; otherwise it decides between
 * replacing the stem alone, inflecting, or failing. Inflection reads the wanted form from the
 * ending and what follows it, then has the inherited conjugator build the forms. The results are
 * left in the variants, of which only the first stemCount() count, so they must be read before the
 * next analysis clears them.
 */
#include "engine/text/morpheme_replacer.h"

#include <atomic>
#include <vector>

#include "engine/foundation/pos_table.h"
#include "engine/text/morpheme_predicates.h"

namespace zmprf {

namespace {

// A process-wide switch for the ※ added to failed replacements. Relaxed access is enough because
// no other data is published through the flag.
std::atomic<bool> gCandidateMark{true};

bool baseHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassBase, mask); }
bool typeHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassConjugationType, mask); }
bool rowHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassConjugationRow, mask); }
bool formHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassConjugationForm, mask); }
bool particleHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassParticle, mask); }

bool inRange(std::uint32_t value, std::uint32_t low, std::uint32_t high) { return value >= low && value <= high; }

bool endsWith(const std::u16string& text, char16_t c) { return !text.empty() && text.back() == c; }

// Returns 0 for a unit outside the four pairs, which inflect uses as the sign that there is
// nothing to change.
char16_t devoiced(char16_t c) {
    switch (c) {
        case u'じ':
            return u'ち';
        case u'だ':
            return u'た';
        case u'で':
            return u'て';
        case u'ど':
            return u'と';
        default:
            return 0;
    }
}

}  // namespace

bool candidateMarkEnabled() { return gCandidateMark.load(std::memory_order_relaxed); }
void setCandidateMarkEnabled(bool enabled) { gCandidateMark.store(enabled, std::memory_order_relaxed); }

// ---- free functions ----

bool buildStemAndEnding(MORPHINFO& stemInfo, MORPHINFO& endingInfo, const Morpheme& replaced, std::uint32_t code,
                        const std::u16string& text, WordIdLookup* engine) {
    // A base class of 0 means there is no ending to copy the inflection from. Both outputs are
    // then left as they were passed in.
    if (replaced.baseClass() == 0) {
        return false;
    }
    stemInfo.clear();
    endingInfo.clear();
    const PosCodeRow* row = posCodeInfo(code);
    // In this case stemInfo stays empty and endingInfo carries both the code and the text, so only
    // the conjugation form is taken over from the replaced word.
    if ((row->word[0] & 0x1004) != 0 && (row->word[2] & 0x06C0) != 0) {
        // an ending of the する or くる types stands for the whole word
        endingInfo.assign(code, text, engine);
        endingInfo.setClass(kClassConjugationForm, replaced.conjugationForm());
        return true;
    }
    stemInfo.assign(code, text, engine);
    endingInfo.setClass(kClassBase, 0x1004);
    endingInfo.setClass(kClassTaigen, replaced.taigenClass());
    // Type bits common to both words win, and the replacement's own bits are the fallback: 0x8000
    // against 0x8000 gives 0x8000, while 0x2000 against 0x8000 shares nothing and gives the
    // replacement's 0x2000.
    const std::uint16_t shared = stemInfo.conjugationType() & replaced.conjugationType();
    endingInfo.setClass(kClassConjugationType, shared != 0 ? shared : stemInfo.conjugationType());
    if (baseHas(stemInfo, 0x6000) && typeHas(stemInfo, 0x8000)) {
        endingInfo.setClass(kClassConjugationRow, stemInfo.conjugationRow());
    }
    endingInfo.setClass(kClassConjugationForm, replaced.conjugationForm());
    return true;
}

// Returns a single form bit, or 0 when none is found. The cursor must stand on the ending, since
// m1 is taken as the word after it. The tests run in priority order: most look at m1 first, and
// the ending's own form bits decide only when nothing earlier matched, so moving a test changes
// the result for morphemes that meet several.
std::uint32_t detectFollowingForm(const MorphemeCursor& cursor, bool sameCode) {
    const Morpheme& m0 = cursor.at(0);
    const Morpheme& m1 = cursor.at(1);
    const std::uint32_t code1 = m1.posCode();
    if (inRange(code1, 389, 395)) return 0x80000000;
    if (m1.hasWordId(0x1107)) return formHas(m1, 0x80) ? 0x40000000 : 0x10000000;
    if (inRange(code1, 383, 388)) {
        // Looks up to three morphemes ahead: either m1 has the form itself, or the stem あ follows
        // it and the morpheme after that has form 0x80.
        if (formHas(m1, 0x88) || (isAuxiliaryAruStem(cursor.at(2)) && formHas(cursor.at(3), 0x80))) return 0x40000000;
        return 0x20000000;
    }
    if (inRange(code1, 399, 406) || code1 == 598 || code1 == 599) return 0x08000000;
    if (code1 == 591 || code1 == 594 || code1 == 595 || code1 == 597 || code1 == 600 || code1 == 601) return 0x04000000;
    if (inRange(code1, 413, 416)) return 0x01000000;
    if (inRange(code1, 324, 335)) return 0x00800000;
    if (inRange(code1, 336, 347)) return 0x00400000;
    if (inRange(code1, 348, 353) || code1 == 239) return 0x00200000;
    if (inRange(code1, 417, 418)) return 0x00100000;
    if (inRange(code1, 407, 412) || code1 == 467) return 0x00080000;
    if (isNaranu(m0)) return 0x00200000;
    if (isNarishi(m0)) return 0x08000000;
    // ならぬ and なりし have already returned above, so only たる and なる get here.
    if (isAttributiveWord(m0)) return 0x10;
    if (code1 == 758) return 0x00020000;
    if (isQuestionFinalParticle(m1)) return 0x02000000;
    if (baseHas(m1, 0x0200) && particleHas(m1, 0x8000) && (m1.text() == u"ので" || m1.text() == u"んで")) {
        return 0x00008000;
    }
    if (code1 == 233 || code1 == 234 || inRange(code1, 751, 754) || inRange(code1, 762, 765)) return 0x00010000;
    if (m1.hasWordId(0x1306)) return 0x00200000;
    if (code1 == 235 || code1 == 757) return 0x00080000;
    if (m0.conjugationType() == 0) return 0;
    // Several form bits can be set at once, and the order below picks one: 0x50 gives 0x40,
    // because 0x40 is tested before 0x10.
    const std::uint16_t form = m0.conjugationForm();
    if ((form & 0x40) != 0) return 0x40;
    if ((form & 0x10) != 0) return 0x10;
    if ((form & 0x20) != 0) return (m0.posCode() == 174 || m0.posCode() == 249) ? 0x00100000 : 0x20;
    if ((form & 0x08) != 0) return 0x08;
    if ((form & 0x04) != 0) {
        if (isFinalParticleYo(m1)) return 0x00040000;
        // With both 0x04 and 0x02 set, the answer depends on the replacement: form 0x06 gives 0x40
        // when it has the code of the replaced word and 0x04 otherwise.
        return ((form & 0x02) != 0 && sameCode) ? 0x40 : 0x04;
    }
    if ((form & 0x80) != 0) return 0x80;
    return 0;
}

// ---- MorphemeReplacer ----

void MorphemeReplacer::clear() {
    // The conjugator's state and the texts are cleared together, because the stem count decides
    // which variants are readable.
    Conjugator::clear();
    for (std::u16string& variant : variants_) variant.clear();
}

const char16_t* MorphemeReplacer::variantAt(std::int32_t n) const {
    // An index must be below the stem count and at most 2. The pointer returned refers to the
    // variant's own buffer, so it is good only until that variant is changed or cleared.
    if (n < 0 || n >= stemCount() || n > 2) {
        return nullptr;
    }
    return variants_[n].c_str();
}

void MorphemeReplacer::setSingleVariant(const std::u16string& text) {
    // The other variants keep their old text; a count of 1 is what hides them from variantAt.
    setStemCount(1);
    variants_[0] = text;
}

bool MorphemeReplacer::analyzeAt(MorphemeIterator& it, std::uint32_t formMask) {
    MorphemeCursor c(it);
    const Morpheme& m0 = c.at(0);
    const Morpheme& m1 = c.at(1);
    clear();
    // Without a requested form the morpheme's own text is the answer, and the iterator is not
    // moved.
    if (formMask == 0) {
        setSingleVariant(m0.text());
        return true;
    }
    std::u16string prefix;
    if (baseHas(m0, 0x6000) && baseHas(m1, 0x1004)) {
        const Morpheme* r = analyze(&m0, m1, formMask);
        if (r == nullptr) return false;
        // The pointer returned by analyze tells which morpheme was conjugated. When it is the
        // ending, the forms lack the stem, so the stem's text is put in front and the cursor moves
        // onto the ending.
        if (r == &m1) {
            ++c;
            prefix = m0.text();
        }
    } else if (!baseHas(m0, 0x1004)) {
        setSingleVariant(m0.text());
        return true;
    } else if (analyze(nullptr, m0, formMask) == nullptr) {
        return false;
    }
    for (std::int32_t i = 0; i < stemCount(); ++i) {
        std::u16string form;
        formAt(i, form);
        variants_[i] = prefix + form;
    }
    // Written back only here, so a failed analysis leaves the caller's iterator where it was.
    it = c.iterator();
    return true;
}

// Either output may be null if the caller does not need it. The range is written even when the
// result is false, because a failed analysis still leaves one variant to show for it.
bool MorphemeReplacer::analyzeRange(const MorphemeIterator& first, MorphemeIterator* outStart, MorphemeIterator* outEnd,
                                    std::uint32_t code, const char16_t* text) {
    MorphemeCursor start, end;
    const bool result = analyzeRangeAt(MorphemeCursor(first), start, end, code, text != nullptr ? text : u"", true);
    if (outStart != nullptr) *outStart = start.iterator();
    if (outEnd != nullptr) *outEnd = end.iterator();
    return result;
}

bool MorphemeReplacer::analyzeRangeAt(const MorphemeCursor& c, MorphemeCursor& start, MorphemeCursor& end,
                                      std::uint32_t code, const std::u16string& text, bool tryMerge) {
    bool merged = false;
    // A true return means that the merged rerun has already set start, end and the variants, and
    // its own success is in merged. Only a false return goes on with the unmerged steps.
    if (tryMerge && mergeAuxiliary(c, start, end, code, text, merged)) {
        return merged;
    }
    start = c;
    end = c;
    clear();
    std::u16string prefix;
    const Morpheme& m0 = c.at(0);
    const Morpheme& m1 = c.at(1);
    bool success = true;
    bool done = false;  // steps 10 to 12 follow

    // With code 0 there is nothing to inflect: the variants are still empty, so the text is taken
    // unchanged near the end and the range stays on the one morpheme.
    if (code == 0) {
        done = true;
    }
    if (!done) {
        // ご + a word whose dictionary entry asks for お: the replacement takes お and covers the ご too
        const Morpheme& before = c.at(-1);
        if (baseHas(before, 0x0800) && before.text() == u"ご" && morphEngine_ != nullptr) {
            AddInfoTangoID ids;
            if (morphEngine_->lookupWordIds(ids, text, code, std::u16string()) && ids.contains(0x3000)) {
                start.advance(-1);
                prefix = u"お";
            }
        }
        // An equal code normally means that the old ending fits the new stem as it stands. The two
        // exceptions depend on the next morpheme, and they send the word through inflection
        // instead.
        const bool sameStem = m0.posCode() == code &&
                              !((m0.posCode() == 195 || m0.posCode() == 196) && m1.posCode() == 282) &&
                              !(rowHas(m0, 0x4040) && m1.posCode() == 834 &&
                                (endsWith(m0.reading(), u'ユ') || endsWith(m0.reading(), u'イ')));
        if ((isTariTypeStem(m0) && code == 205) || sameStem) {
            setSingleVariant(text);  // only the stem is replaced
            done = true;
        }
    }
    if (!done && inRange(code, 65, 68) &&
        ((isCopulaTypeStem(m0) && m1.text() == u"に") || (isTariTypeStem(m0) && m1.text() == u"と"))) {
        setSingleVariant(text);
        // The replacement stands for the stem and its に or と together, so the range has to take in
        // the particle.
        ++end;
        done = true;
    }
    if (!done) {
        // The word counts as inflected if it is a stem with an ending, an ending by itself, or a
        // copula or たり type stem followed by one of the listed forms. Everything else is handled
        // by the branch that compares only the kinds of word.
        const bool inflected =
            (baseHas(m0, 0x6000) && baseHas(m1, 0x1004)) || baseHas(m0, 0x1004) ||
            (isCopulaTypeStem(m0) && m1.hasWordId(0x1107)) ||
            (isCopulaTypeStem(m0) && baseHas(m1, 0x0100) && m1.text().size() == 3 && m1.text().starts_with(u"であ")) ||
            ((isCopulaTypeStem(m0) || isTariTypeStem(m0)) && isAttributiveWord(m1));
        if (inflected) {
            // inflect moves end itself, onto the last morpheme that the new text replaces.
            if (!inflect(end, code, text)) {
                success = false;
            } else {
                const MorphemeCursor atM1 = c + 1;
                const MorphemeCursor atM2 = atM1 + 1;
                if (m1.baseClass() == 0 || (end != atM1 && end != atM2)) {
                    return true;
                }
                if (!m1.text().empty() && stemCount() >= 2) {
                    for (std::int32_t i = 0; i < stemCount(); ++i) {
                        const std::u16string& v = variants_[i];
                        // Keeps the variant that continues with the old ending right after the
                        // replacement's text. With text たべ and m1 られ, the variant たべられ is compared
                        // from unit 2 and wins. The size check is needed because compare throws
                        // when the start lies past the end. If no variant matches, all of them
                        // stay.
                        if (v.size() >= text.size() && v.compare(text.size(), m1.text().size(), m1.text()) == 0) {
                            variants_[0] = variants_[i];
                            setStemCount(1);
                            break;
                        }
                    }
                }
            }
        } else {
            const PosCodeRow* row = posCodeInfo(code);
            const bool replacementConjugates =
                row->word[1] == 0 && (row->word[0] & 0x8400) == 0 && (row->word[0] & 0x7104) != 0;
            // A replacement that does not conjugate can still take over an adjective or copula
            // type stem with a one-unit noun suffix; the range then includes the suffix unless it
            // belongs to particle class 0x0200.
            if (!replacementConjugates) {
                if ((isAdjectiveStem(m0) || isCopulaTypeStem(m0)) && isNounSuffixChar(m1)) {
                    setSingleVariant(text);
                    if (!isParticleClass0200(m1)) ++end;
                }
            } else if (!isAdjectiveStem(m0) && !isCopulaTypeStem(m0)) {
                // A conjugating replacement has no ending to copy here, so it is accepted only in
                // place of an adjective or copula type stem.
                success = false;
            } else if (isNounSuffixChar(m1)) {
                success = !isVerbStemCode(code);
            } else {
                // The kinds must match: an adjective stem takes codes 190 to 196, and a copula
                // type stem takes only 204.
                success = isAdjectiveStem(m0) ? inRange(code, 190, 196) : code == 204;
            }
        }
    }
    if (success) {
        // A stem count of 0 means that no step above chose a text, so the replacement goes in as
        // given.
        if (stemCount() == 0) setSingleVariant(text);
    } else {
        // Failure still yields exactly one variant, which also overwrites whatever an abandoned
        // inflection left behind. Codes 166 to 174 skip toBaseForm and keep the text as given.
        std::u16string base = text;
        if (!inRange(code, 166, 174)) toBaseForm(base, code);
        if (candidateMarkEnabled()) base += u"※";
        setSingleVariant(base);
    }
    if (!prefix.empty()) {
        for (std::int32_t i = 0; i < stemCount(); ++i) variants_[i].insert(0, prefix);
    }
    return success;
}

bool MorphemeReplacer::inflect(MorphemeCursor& cursor, std::uint32_t code, const std::u16string& text) {
    // Read before the cursor moves, since afterwards it stands on the ending and the stem's code
    // is out of reach.
    const bool sameCode = (*cursor).posCode() == code;
    if (baseHas(*cursor, 0x6000)) {
        // From a stem the work continues on its ending. This step is not undone if a later check
        // returns false, so the caller's end may then stand on the ending.
        ++cursor;
    } else if (!baseHas(*cursor, 0x1004)) {
        return false;
    }
    clear();
    const Morpheme& m0 = cursor.at(0);
    const Morpheme& m1 = cursor.at(1);
    MORPHINFO stemInfo, endingInfo;
    if (!buildStemAndEnding(stemInfo, endingInfo, m0, code, text, morphEngine_)) {
        return false;
    }
    const std::uint32_t f = detectFollowingForm(cursor, sameCode);
    if (f == 0) {
        return false;
    }
    const Morpheme* r = analyze(&stemInfo, endingInfo, f);
    if (r == nullptr) {
        return false;
    }
    // If only the ending was conjugated, the forms lack the stem and its text must go in front;
    // otherwise the prefix stays empty.
    const std::u16string prefix = r == &endingInfo ? stemInfo.text() : std::u16string();

    std::u16string suffix;
    const std::uint32_t code1 = m1.posCode();
    if (inRange(code1, 330, 335) || inRange(code1, 342, 347) || inRange(code1, 415, 416)) {
        // The first unit of m1 is dropped and the rest is carried over: られ leaves れ. The empty
        // test keeps substr(1) from throwing.
        suffix = m1.text().empty() ? std::u16string() : m1.text().substr(1);
    } else if (baseHas(m0, 0x1004) && formHas(m0, 0x0002)) {
        // Undoes the voicing that the old ending caused, so that the text starts from the plain
        // sound: で becomes て and だ becomes た. Other first units leave the suffix empty.
        if (!m1.text().empty() && devoiced(m1.text()[0]) != 0) {
            suffix = m1.text();
            suffix[0] = devoiced(suffix[0]);
        }
    } else if (isNaranu(m0)) {
        suffix = u"ない";
    } else if (isNarishi(m0)) {
        suffix = u"た";
    }
    // A fallback for when no suffix was chosen above: if voicedSuffix() holds, three of the
    // following forms pass m1's text on unchanged.
    if (suffix.empty() && voicedSuffix() && (f == 0x00010000 || f == 0x04000000 || f == 0x08000000)) {
        suffix = m1.text();
    }
    // Set before the forms are fetched; the loop below adds only the prefix to what formAt
    // delivers.
    setSuffix(suffix.c_str());
    for (std::int32_t i = 0; i < stemCount(); ++i) {
        std::u16string form;
        formAt(i, form);
        variants_[i] = prefix + form;
    }
    // Once a suffix is in use, the cursor moves onto m1 so that the caller's range covers it too.
    // An m1 with base class 0 is not stepped onto.
    if (!suffix.empty() && m1.baseClass() != 0) {
        ++cursor;
    }
    return true;
}

// Returns whether a merge took place; whether the replacement then succeeded goes into result,
// which is left untouched when nothing is merged.
bool MorphemeReplacer::mergeAuxiliary(const MorphemeCursor& c, MorphemeCursor& start, MorphemeCursor& end,
                                      std::uint32_t code, const std::u16string& text, bool& result) {
    // The merge walks the sentence through the iterator, which an array cursor does not hold.
    if (c.mode() != MorphemeCursor::kIteratorMode) {
        return false;
    }
    const Morpheme& m1 = c.at(1);
    const bool auxiliary = baseHas(m1, 0x1004) || baseHas(m1, 0x0100);
    // k counts the morphemes after the word that are folded into one. The merged morpheme takes
    // its form from the last of them, apart from the て and た cases, which set it directly.
    std::int32_t k = 0;
    std::uint16_t type = 0;
    std::uint16_t form = 0;
    if (auxiliary && typeHas(m1, 0x1000) && isAuxiliaryAruStem(c.at(2))) {
        k = 3;
        type = 0x1000;
        form = c.at(3).conjugationForm();
    } else if (auxiliary && typeHas(m1, 0x0800) && inRange(c.at(2).posCode(), 241, 249) && code != 205) {
        k = 2;
        type = 0x0800;
        form = c.at(2).conjugationForm();
        // A following て or た is folded in as a third morpheme, and the form becomes 0x40 for て or
        // 0x10 for た. Replacements with a verb stem code keep k at 2.
        if (!isVerbStemCode(code) && (form & 0x40) != 0) {
            const Morpheme& m3 = c.at(3);
            if (m3.text() == u"て") {
                form = 0x40;
                k = 3;
            } else if (m3.posCode() == 401 && m3.text() == u"た") {
                form = 0x10;
                k = 3;
            }
        }
    } else {
        return false;
    }

    // This is a local object that the array only points to, so the temporary cursors must be
    // mapped back to the sentence before the function returns.
    MORPHINFO merged;
    merged.setClass(kClassBase, 0x1000);
    merged.setClass(kClassConjugationType, type);
    merged.setClass(kClassConjugationForm, form);
    std::u16string joined;
    for (std::int32_t i = 1; i <= k; ++i) joined += c.at(i).text();
    merged.setText(joined);

    // [null, (the morpheme before the word,) the word's first morpheme, merged, rest of the phrase, null]
    const MorphemeIterator& wordIt = c.iterator();
    // Starts one morpheme early so that the rerun can still look at the word before, as the ご test
    // does. At the start of the phrase it falls back to the word itself.
    MorphemeIterator walk = wordIt - 1;
    if (!walk.isValid()) walk = wordIt;
    const MorphemeIterator arrayStart = walk;
    const Morpheme* null = &NullMorpheme::instance();
    std::vector<const Morpheme*> array{null};
    std::size_t wordPos = 0;
    std::size_t mergedPos = 0;
    for (MorphemeIterator it = walk; it.isValid(); it.forward(1)) {
        if (it == wordIt) {
            wordPos = array.size();
            array.push_back(&*it);
            mergedPos = array.size();
            array.push_back(&merged);
            it.forward(static_cast<std::uint32_t>(k));  // onto the last merged morpheme; the loop steps past it
            continue;
        }
        array.push_back(&*it);
    }
    array.push_back(null);

    MorphemeCursor tempStart, tempEnd;
    // Passing false for tryMerge keeps the rerun from trying to merge again.
    result = analyzeRangeAt(MorphemeCursor(array, wordPos), tempStart, tempEnd, code, text, false);

    // walk the array and the sentence together to map the temporary positions back
    start = c;
    end = c;
    MorphemeIterator sentencePos = arrayStart;
    for (std::size_t i = 1; i + 1 < array.size(); ++i) {
        const Morpheme* const* pos = array.data() + i;
        if (pos == tempStart.arrayPosition()) start.setIterator(sentencePos);
        // The step falls between the two tests so that start maps to the first merged morpheme and
        // end to the last. With a word before and k = 2, the array is [null, P, W, M, R, null]: at
        // i = 3 the sentence position moves 1 further before end is tested, and the step after
        // that reaches R. A position on a sentinel matches nothing, and that cursor stays at c.
        if (i == mergedPos) sentencePos.forward(static_cast<std::uint32_t>(k - 1));
        if (pos == tempEnd.arrayPosition()) end.setIterator(sentencePos);
        sentencePos.forward(1);
    }
    return true;
}

}  // namespace zmprf
