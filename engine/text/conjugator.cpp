/*
 * Builds a word's inflected stems in stages. analyze clears the state, collects the endings that
 * serve the form mask, puts the unchanging part of the word before them and drops duplicates;
 * formAt then joins a stem and the suffix. Verb and adjective endings take their front part from
 * the preceding morpheme or from their own surface, auxiliaries from auxiliaryStem. The stages
 * share the stems, the stem count and the voicing flag. analyze empties the suffix, so a caller
 * sets it afterwards.
 */
#include "engine/text/conjugator.h"

#include <string_view>

#include "engine/text/morpheme_predicates.h"

namespace zmprf {

namespace {

bool baseHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassBase, mask); }
bool typeHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassConjugationType, mask); }
bool rowHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassConjugationRow, mask); }
bool formHas(const Morpheme& m, std::uint16_t mask) { return m.testClass(kClassConjugationForm, mask); }

bool inRange(std::uint32_t value, std::uint32_t low, std::uint32_t high) { return value >= low && value <= high; }

// The size test comes first because the subtraction would wrap around for a text shorter than the
// tail. An empty tail matches any text.
bool endsWith(const std::u16string& text, std::u16string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// kanaClass packs two numbers: the low four bits give the vowel, the bits above them the row.
// kanaAt takes the pair back to a kana, so a vowel can be changed within its row.
std::uint32_t vowelOf(char16_t c) { return kanaClass(c) & 15; }
int rowOf(char16_t c) { return static_cast<int>(kanaClass(c) >> 4); }

// Covers only the first kana た, ち, て and と; any other suffix start is returned unchanged. ち
// becomes じ, so ちゃ turns into じゃ.
char16_t voiced(char16_t c) {
    switch (c) {
        case u'た':
            return u'だ';
        case u'ち':
            return u'じ';
        case u'て':
            return u'で';
        case u'と':
            return u'ど';
        default:
            return c;
    }
}

// stem without its first unit (empty stays empty).
std::u16string tailOf(const std::u16string& stem) { return stem.empty() ? stem : stem.substr(1); }

}  // namespace

// Must run before fillEndings, which appends after the current count and sets the voicing flag
// only while that count is 0.
void Conjugator::clear() {
    stemCount_ = 0;
    for (std::u16string& stem : stems_) stem.clear();
    suffix_.clear();
    voicedSuffix_ = false;
}

// An empty stem is not the same as a null one: it counts as a stem in use, so the suffix can stand
// as the whole word.
void Conjugator::set(const char16_t* stem, const char16_t* suffix, bool voicedFlag) {
    stemCount_ = stem != nullptr ? 1 : 0;
    stems_[0] = stem != nullptr ? stem : u"";
    stems_[1].clear();
    stems_[2].clear();
    suffix_ = suffix != nullptr ? suffix : u"";
    voicedSuffix_ = voicedFlag;
}

bool Conjugator::formAt(std::int32_t n, std::u16string& out) const {
    // n = 0 passes even when no stem is in use; the result is then the suffix alone, provided stem
    // 0 is empty.
    if (n < 0 || n > 2 || (n != 0 && n >= stemCount_)) {
        return false;
    }
    out = stems_[n];
    // The empty test protects the read of the first unit. With the flag set, 読ん and て give 読んで.
    if (voicedSuffix_ && !suffix_.empty()) {
        out += voiced(suffix_[0]);
        out.append(suffix_, 1, std::u16string::npos);
    } else {
        out += suffix_;
    }
    return true;
}

void Conjugator::prefixStems(const std::u16string& text) {
    for (std::int32_t i = 0; i < stemCount_; ++i) stems_[i].insert(0, text);
}

bool Conjugator::fillEndings(const Morpheme& morpheme, std::uint32_t formMask) {
    const ConjugationEntry* entry = findConjugationEntry(morpheme);
    if (entry == nullptr) {
        return false;
    }
    for (std::size_t i = 0; i < entry->endingCount; ++i) {
        const ConjugationEnding& ending = entry->endings[i];
        if ((ending.formMask & formMask) == 0) {
            continue;
        }
        if (stemCount_ == 0) {
            // The flag is fixed at the first match and holds for all stems. For type 0x1000 it
            // follows the form: 0x04000000 selects only the empty ending, and a suffix て then
            // becomes で.
            voicedSuffix_ = entry->typeMask == 0x1000 ? (formMask & 0x04000000) != 0 : entry->voiced;
        }
        if (stemCount_ < 3) {
            stems_[stemCount_++] = ending.text;
        }
    }
    return stemCount_ > 0;
}

// Replaces the whole stem, suffix included, instead of adding an ending. お needs a mask of exactly
// 0x00200000 and becomes い, as in いない. For あ and ござ that bit may be one of several, and the stem
// becomes empty, so that ない can stand alone.
bool Conjugator::specialNegativeStem(const Morpheme& preceding, std::uint32_t formMask) {
    const bool fiveStepRa = baseHas(preceding, 0x6000) && typeHas(preceding, 0x8000) && rowHas(preceding, 0x0080);
    const std::u16string& text = preceding.text();
    const char16_t* stem = nullptr;
    if (fiveStepRa && text == u"お") {
        if (formMask != 0x00200000) return false;
        stem = u"い";
    } else if ((fiveStepRa && (text == u"あ" || text == u"有" || text == u"在")) ||
               (baseHas(preceding, 0x6000) && typeHas(preceding, 0x8000) && rowHas(preceding, 0x0020) &&
                (text == u"ござ" || text == u"御座"))) {
        if ((formMask & 0x00200000) == 0) return false;
        stem = u"";
    } else {
        return false;
    }
    set(stem, nullptr, false);
    return true;
}

// A false result means that the preceding text needs no change, and the stems are left without it.
// A true result means that the text, changed or not, now stands before each stem in use.
bool Conjugator::applySoundChange(const Morpheme& preceding, std::uint32_t formMask) {
    std::u16string text = preceding.text();
    const char16_t last = text.empty() ? 0 : text.back();
    const std::uint32_t code = preceding.posCode();
    bool changed = false;
    if ((code == 195 || code == 196) && (formMask & 0x00020000) == 0) {
        // The test against 0 keeps back() from running on an empty text. Vowel number 2 fails the
        // & 5 test, so such a kana stays as it is, but the text is still prefixed.
        if (last != 0 && (vowelOf(last) & 5) != 0) {
            text.back() = kanaAt(rowOf(last), 1);
        }
        changed = true;
    } else if (isAdjectiveStem(preceding) && (formMask & 0x00020000) != 0 &&
               (last == u'し' || (last != 0 && (vowelOf(last) & 1) != 0))) {
        if (last == u'し') {
            text += u'ゅ';
        } else {
            text.back() = kanaAt(rowOf(last), 5);
        }
        changed = true;
    }
    if (!changed) {
        // ゆ becomes い before the っ ending of this row, giving いっ. The other forms keep ゆ.
        if (baseHas(preceding, 0x6000) && typeHas(preceding, 0x8000) && rowHas(preceding, 0x0040) && last == u'ゆ' &&
            (formMask & 0x0C000000) != 0) {
            // い turns into よ except in the forms of 0x50000030, so い with the ending く gives よく.
            text.back() = u'い';
        } else if (preceding.hasWordId(0xE001) && (formMask & 0x50000030) == 0) {
            // う turns into え unless the form asks for る or れ through 0x40000038: the continuative
            // of うる is え.
            if (last == u'い') text.back() = u'よ';
        } else if (baseHas(preceding, 0x6000) && typeHas(preceding, 0x4000) && last == u'う' &&
                   (formMask & 0x40000038) == 0) {
            text.back() = u'え';
        } else {
            return false;
        }
    }
    prefixStems(text);
    return true;
}

// Keeps the first of equal stems and their order. A, B, A loses its third stem, A, A, B moves B
// down, and A, B, B loses its last.
void Conjugator::removeDuplicateStems() {
    if (stemCount_ == 3 && stems_[0] == stems_[2]) {
        stemCount_ = 2;
    }
    if (stemCount_ >= 2 && stems_[0] == stems_[1]) {
        stems_[1] = stems_[2];
        --stemCount_;
    }
    if (stemCount_ == 3 && stems_[1] == stems_[2]) {
        --stemCount_;
    }
}

// Returning preceding tells the caller that the stems already contain its text; returning the
// morpheme means that they start there. After null the stems must not be used, since a late
// failure can leave endings in them.
const Morpheme* Conjugator::analyze(const Morpheme* preceding, const Morpheme& morpheme, std::uint32_t formMask) {
    const Morpheme* result = &morpheme;
    clear();
    if (baseHas(morpheme, 0x1004)) {
        if (preceding != nullptr && specialNegativeStem(*preceding, formMask)) {
            result = preceding;
        } else {
            if (!fillEndings(morpheme, formMask)) {
                return nullptr;
            }
            if (preceding != nullptr) {
                result = applySoundChange(*preceding, formMask) ? preceding : &morpheme;
            }
            for (std::int32_t i = 0; i < stemCount_; ++i) fixIrregularStem(morpheme, stems_[i]);
        }
    } else {
        std::u16string invariable;
        if (!baseHas(morpheme, 0x0100) || !fillEndings(morpheme, formMask) ||
            !auxiliaryStem(morpheme, formMask, invariable)) {
            return nullptr;
        }
        prefixStems(invariable);
    }
    removeDuplicateStems();
    return result;
}

const ConjugationEntry* findConjugationEntry(const Morpheme& morpheme) {
    const std::uint16_t type = morpheme.conjugationType();
    const std::uint16_t row = morpheme.conjugationRow();
    for (const ConjugationEntry& entry : kConjugationEndingTable) {
        if ((entry.typeMask & type) == 0) continue;
        // For a type with 0x8000 the row must match too, which also rules out the entries whose
        // row mask is 0.
        if ((type & 0x8000) != 0 && (entry.rowMask & row) == 0) continue;
        return &entry;
    }
    return nullptr;
}

// An empty result can also be a real ending: type 0x4000 has an empty one for irrealis.
std::u16string conjugationFormText(std::uint32_t code, const std::u16string& surface, std::uint32_t formMask) {
    MORPHINFO info;
    info.assign(code, surface);
    const ConjugationEntry* entry = findConjugationEntry(info);
    if (entry != nullptr) {
        for (std::size_t i = 0; i < entry->endingCount; ++i) {
            if ((entry->endings[i].formMask & formMask) != 0) return entry->endings[i].text;
        }
    }
    return {};
}

// The code ranges give a fixed kana stem whatever the surface. と and らしゅ are used only when the
// mask is exactly 0x00020000 and join the ending う, as in らしゅう. Otherwise the stem is the surface,
// whole or with its ending cut off.
bool auxiliaryStem(const Morpheme& morpheme, std::uint32_t formMask, std::u16string& out) {
    if (!baseHas(morpheme, 0x0100)) {
        return false;
    }
    const std::uint32_t code = morpheme.posCode();
    if (inRange(code, 336, 341)) {
        out = u"れ";
    } else if (inRange(code, 342, 347)) {
        out = u"られ";
    } else if (inRange(code, 324, 329)) {
        out = u"せ";
    } else if (inRange(code, 330, 335)) {
        out = u"させ";
    } else if (inRange(code, 354, 360)) {
        out = formMask == 0x00020000 ? u"と" : u"た";
    } else if (inRange(code, 361, 366)) {
        out = formMask == 0x00020000 ? u"らしゅ" : u"らし";
    } else if (formHas(morpheme, 0x0001)) {
        out = morpheme.text();
    } else {
        const ConjugationEntry* entry = findConjugationEntry(morpheme);
        if (entry == nullptr) {
            return false;
        }
        const std::u16string& text = morpheme.text();
        bool hasEmptyEnding = false;
        for (std::size_t i = 0; i < entry->endingCount; ++i) {
            const std::u16string_view ending = entry->endings[i].text;
            if (ending.empty()) {
                // The empty ending fits any text, so it is only remembered. In kEndings14 it
                // stands before だ; accepting it at once would leave だ uncut.
                hasEmptyEnding = true;
            } else if (endsWith(text, ending)) {
                out = text.substr(0, text.size() - ending.size());
                return true;
            }
        }
        if (!hasEmptyEnding) {
            return false;
        }
        out = text;
    }
    return true;
}

// Locates in the surface the unit p where the conjugating part starts and keeps what precedes it.
// 勉強する ends in る, so p is 2, and the stem し becomes 勉強し. A kanji at p is kept too and replaces the
// stem's first kana: 来る with こさ gives 来さ. Other types and final kana leave the stem unchanged.
void fixIrregularStem(const Morpheme& ending, std::u16string& stem) {
    const std::u16string& t = ending.text();
    if (t.empty()) {
        return;
    }
    const char16_t last = t.back();
    std::size_t p = 0;
    bool keepAt = false;  // the unit at p stays in the stem and replaces the stem's first unit
    if ((baseHas(ending, 0x1004) && typeHas(ending, 0x0200)) || (baseHas(ending, 0x0004) && typeHas(ending, 0x0080))) {
        if (last == u'こ' || last == u'き' || last == u'く' || last == u'来') {
            p = t.size() - 1;
        } else if (last == u'い' || last == u'る' || last == u'れ' || last == u'ん') {  // 来ん: 来る's る spoken ん
            // A one-unit surface would make the subtraction wrap around.
            if (t.size() < 2) return;
            p = t.size() - 2;
        } else {
            return;
        }
        keepAt = t[p] == u'来';
    } else if (baseHas(ending, 0x1004) && typeHas(ending, 0x0440)) {
        if (last == u'さ' || last == u'し' || last == u'す' || last == u'せ' || isKanjiChar(last)) {
            p = t.size() - 1;
        } else if (last == u'よ' || last == u'る' || last == u'れ' || last == u'ろ') {
            if (t.size() < 2) return;
            p = t.size() - 2;
        } else {
            return;
        }
        keepAt = isKanjiChar(t[p]);
    } else {
        return;
    }
    stem = keepAt ? t.substr(0, p + 1) + tailOf(stem) : t.substr(0, p) + stem;
}

}  // namespace zmprf
