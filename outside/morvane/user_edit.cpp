// CMorph's editing calls for user-type dictionaries (bUT…). The edited dictionary is copied into memory at
// bUTEditStart and written back whole at bUTEditEnd through a temporary file renamed into place, so that a
// request that fails half-way (bUTTerm without bUTEditEnd) leaves the file exactly as it was.
#include <algorithm>
#include <limits>
#include <map>
#include <cstring>
#include <tuple>

#include "outside/morvane/analyser_state.h"
#include "outside/morvane/mecab_user_dic.h"
#include "outside/morvane/morvane.h"
#include "outside/morvane/text_util.h"
#include "platform/fs.h"

using morvane::AnalyserState;
using morvane::DicContents;
using morvane::WordRecord;

namespace {

// Edits one user dictionary as a sorted map from notation, code and reading to the word's record.
// bUTInit has to come first; bUTEditStart then fills the map from the first loaded user
// dictionary, the word and information calls work on it and mark it changed, and bUTEditEnd turns
// it back into a file image and swaps the loaded dictionary for it. Searching reads the map in
// place of that loaded dictionary, so unsaved edits are already found. Creation, reorganising and
// protection take a path and can work on files outside the edit. Bad input or a missing edit is
// mostly thrown as CMorphException, while "not found" is a false return.
constexpr size_t kMaxHyoki = 100;
// Both limits count UTF-16 units, so a character outside the basic plane takes two. storedKey
// applies them to the text as given, before it is cut to its stem.
constexpr size_t kMaxYomi = 100;

// A length of zero or less means the text ends at its first null unit; a positive length takes
// exactly that many units. A null pointer gives an empty string.
std::u16string keyText(const char16_t* text, int length) {
    if (!text) return {};
    if (length <= 0) return std::u16string(text);
    return std::u16string(text, static_cast<size_t>(length));
}

[[noreturn]] void fail(int code, const std::string& message) { throw CMorphException(code, -1, 0, message); }

// Characters a dictionary text may not hold: control characters and unpaired surrogates.
bool acceptableText(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || c == 0x7F) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate must be followed at once by a low one. The pair is then stepped
            // over as a whole, otherwise the next turn would meet the low half alone and refuse
            // it.
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    // Empty text passes; callers that need some text test for that themselves.
    return true;
}

// Half-width kana, sound marks and iteration marks count as kana here. An empty reading passes
// too, so a word may be stored without one.
bool kanaReading(std::u16string_view text) {
    for (char16_t c : text) {
        if (!morvane::isKana(c) && c != u'ー' && c != u'ｰ' && c != u'ゝ' && c != u'ゞ' && c != u'ヽ' && c != u'ヾ') {
            return false;
        }
    }
    return true;
}

using Key = std::tuple<std::u16string, int, std::u16string>;

// The notation comes first, so words written alike lie next to each other in the map; firstOf and
// the loops that start from it depend on this order.
Key keyOf(const WordRecord& w) { return {w.hyoki, w.code, w.yomi}; }

using Words = std::map<Key, WordRecord>;

// The first entry whose notation is `notation` or after it.
Words::iterator firstOf(Words& words, const std::u16string& notation) {
    // The smallest code with an empty reading sorts before every other key of the notation: with
    // codes 5 and 40 stored for it, the result is the entry with 5. If the notation is absent, the
    // result is a later one or end(), so callers compare hyoki before using it.
    return words.lower_bound(Key{notation, std::numeric_limits<int>::min(), std::u16string()});
}

// The image of a dictionary's contents, with the protection bytes made from its content check when a maker is
// staged: contents and protection bytes are written in one replacement, never apart.
std::vector<uint8_t> protectedImage(const AnalyserState::Edit& e, DicContents contents) {
    size_t protectionAt = 0;
    std::vector<uint8_t> image = morvane::DicFile::image(std::move(contents), &protectionAt);
    if (!e.protection) return image;
    uint8_t field[8] = {};
    const uint32_t check = morvane::DicFile::contentCheck(image, protectionAt);
    // A content check of 0 counts as a failure, as it does in bUTGetContentCheck. Throwing here
    // happens before anything is written.
    if (check == 0 || !e.protection->make(check, field)) fail(morvane::kErrorUnexpected, "protection bytes");
    std::memcpy(image.data() + protectionAt, field, sizeof field);
    // The image is sealed again because its bytes have just changed; bUTSetProtection keeps the
    // same order.
    morvane::DicFile::seal(image);
    return image;
}

// Copies the words instead of moving them, so the map is still whole if the writing fails
// afterwards. The entries come out in key order.
DicContents withEntries(const DicContents& header, const Words& words) {
    DicContents c = header;
    c.entries.clear();
    c.entries.reserve(words.size());
    for (const auto& [key, word] : words) c.entries.push_back(word);
    return c;
}

// The gate of the calls that need a running edit: it throws one code when bUTInit is missing and
// another when bUTEditStart found no user dictionary or the edit has ended.
AnalyserState::Edit& activeEdit(AnalyserState& s) {
    if (!s.edit.initialised) fail(morvane::kErrorNotInitialised, "user-dictionary editing is not initialised");
    if (!s.edit.active) fail(morvane::kErrorNoDictionary, "no user dictionary is being edited");
    return s.edit;
}

// The key as stored: validated, conjugating words by their stem.
WordRecord storedKey(const WordRecord& key) {
    // Only these four fields are taken over, so additional information on the caller's key is not
    // stored with a new word.
    WordRecord w;
    w.hyoki = key.hyoki;
    w.yomi = key.yomi;
    w.code = key.code;
    w.cost = key.cost;
    if (w.hyoki.empty() || w.hyoki.size() > kMaxHyoki) fail(morvane::kErrorHyokiLength, "notation length");
    if (!acceptableText(w.hyoki)) fail(morvane::kErrorHyokiText, "notation characters");
    if (w.yomi.size() > kMaxYomi) fail(morvane::kErrorYomiLength, "reading length");
    if (!acceptableText(w.yomi) || !kanaReading(w.yomi)) fail(morvane::kErrorYomiText, "reading characters");
    if (w.code < 1 || w.code > 836) fail(morvane::kErrorPosCode, "part-of-speech code");
    // May change all three parts of the key, so keyOf must be applied to the result and not to the
    // caller's record. The checks above have seen the text as given.
    morvane::storedForm(w.code, w.hyoki, w.yomi);
    return w;
}

// Joins blocks of the same number, drops repeated items and then blocks left empty, keeping the
// order of first appearance. Blocks 1 [a, b], 2 [] and 1 [b, c] become the single block 1 [a, b,
// c].
void reorganise(WordRecord& e) {
    std::vector<morvane::AddInfoBlock> merged;
    for (auto& block : e.addInfo) {
        auto it = std::find_if(merged.begin(), merged.end(), [&](const auto& m) { return m.number == block.number; });
        if (it == merged.end()) {
            merged.push_back({block.number, {}});
            // push_back may have moved the vector's storage, so the iterator is taken afresh.
            it = merged.end() - 1;
        }
        for (auto& item : block.items) {
            if (std::find(it->items.begin(), it->items.end(), item) == it->items.end()) it->items.push_back(item);
        }
    }
    merged.erase(std::remove_if(merged.begin(), merged.end(), [](const auto& m) { return m.items.empty(); }),
                 merged.end());
    e.addInfo = std::move(merged);
}

}  // namespace

// Replaces the whole edit state, so unsaved words and anything staged for a new dictionary are
// dropped; staging has to follow this call.
bool CMorph::bUTInit(int) {
    state_->edit = AnalyserState::Edit();
    state_->edit.initialised = true;
    return true;
}

// Only the first user dictionary in the list is edited. Calling this again during an edit reads
// the loaded dictionary anew and discards unsaved changes.
bool CMorph::bUTEditStart() {
    auto& e = state_->edit;
    if (!e.initialised) fail(morvane::kErrorNotInitialised, "user-dictionary editing is not initialised");
    for (size_t d = 0; d < state_->dics.size(); ++d) {
        if (state_->dics[d]->kind() != morvane::kDicKindUser) continue;
        e.dic = d;
        e.contents = state_->dics[d]->contents();
        e.contents.forced.clear();
        e.words.clear();
        for (auto& w : e.contents.entries) {
            Key key = keyOf(w);
            // Of entries with equal keys the first is kept. That alone does not mark the edit as
            // changed, so the file is not rewritten for it.
            e.words.emplace(std::move(key), std::move(w));
        }
        // The records have been moved out; from here `contents` serves only as the header that
        // withEntries fills again.
        e.contents.entries.clear();
        e.active = true;
        e.changed = false;
        e.walk.clear();
        return true;
    }
    // Nothing to edit: creating a dictionary or reading the system dictionary needs no edited copy.
    e.active = false;
    return true;
}

bool CMorph::bUTEditEnd() {
    auto& e = state_->edit;
    if (!e.initialised) return false;
    if (!e.active || !e.changed) {
        e.active = false;
        return true;
    }
    const std::string path = state_->dicPaths[e.dic];
    std::vector<uint8_t> image = protectedImage(e, withEntries(e.contents, e.words));
    // Written before anything in memory changes: if this throws, the edit is still active with its
    // words, and bUTEditEnd can be called again.
    morvane::DicFile::writeImage(path, image);
    state_->dics[e.dic] = morvane::DicFile::fromBytes(std::move(image), path);
    state_->dictionariesChanged();
    e.active = false;
    e.changed = false;
    return true;
}

// Also clears `initialised`, so bUTInit is needed before the next edit.
bool CMorph::bUTTerm() {
    state_->edit = AnalyserState::Edit();
    return true;
}

// Needs bUTInit but no running edit. The new dictionary has no words and is not added to the
// loaded ones; the staged data is copied, so it remains for another creation.
bool CMorph::bUTCreateDic(const char16_t* path, int length, const char16_t* title, int titleLength) {
    auto& e = state_->edit;
    if (!e.initialised) fail(morvane::kErrorNotInitialised, "user-dictionary editing is not initialised");
    const std::u16string p = keyText(path, length);
    if (p.empty()) return false;
    DicContents c;
    c.fileName = e.stagedFileName;
    c.kind = morvane::kDicKindUser;
    c.comment = keyText(title, titleLength);
    c.appData = e.staged;
    morvane::DicFile::writeImage(morvane::utf16ToUtf8(p), protectedImage(e, std::move(c)));
    return true;
}

bool CMorph::bUTAppendWord(const CMorphWord& key, CMorphWordSet& set, int reg, int) {
    set.Clear();
    // With reg 0 this only tests the notation's characters: no edit is needed, nothing is stored
    // and the set stays empty.
    if (reg == 0) {
        if (!acceptableText(key.record().hyoki)) fail(morvane::kErrorHyokiText, "unacceptable text");
        return true;
    }
    auto& e = activeEdit(*state_);
    WordRecord w = storedKey(key.record());
    // A word already present keeps its record with its additional information; only a cost that is
    // not 0 and differs replaces the old one. With 50 stored, appending with cost 0 changes
    // nothing.
    auto [it, added] = e.words.try_emplace(keyOf(w), w);
    if (added) {
        e.changed = true;
    } else if (w.cost != 0 && it->second.cost != w.cost) {
        it->second.cost = w.cost;
        e.changed = true;
    }
    CMorphWord stored;
    stored.record() = it->second;
    stored.record().dicIndex = static_cast<int>(e.dic);
    set.words().push_back(std::move(stored));
    return true;
}

// The key goes through storedKey as in bUTAppendWord, so the form used for adding also deletes.
// Notation, code and reading must all match; an invalid key throws instead of returning false.
bool CMorph::bUTDeleteWord(const CMorphWord& key, CMorphWordSet& set, int, int) {
    set.Clear();
    auto& e = activeEdit(*state_);
    const WordRecord w = storedKey(key.record());
    auto it = e.words.find(keyOf(w));
    if (it == e.words.end()) return false;
    CMorphWord removed;
    removed.record() = it->second;
    set.words().push_back(std::move(removed));
    e.words.erase(it);
    e.changed = true;
    return true;
}

bool CMorph::bUTGetWord(const CMorphWord& key, CMorphWordSet& set) {
    set.Clear();
    const WordRecord& k = key.record();
    if (k.hyoki.empty()) return false;
    auto& e = state_->edit;
    // A code outside 1 to 836 means any code, and the stem is then not looked for.
    const bool byCode = k.code >= 1 && k.code <= 836;
    // The notation as given and, for a word that conjugates, its stem.
    int storedCode = k.code;
    std::u16string storedHyoki = k.hyoki, storedYomi = k.yomi;
    if (byCode) morvane::storedForm(storedCode, storedHyoki, storedYomi);
    // A reading is accepted as given or in katakana, so さくら also finds a word stored with サクラ.
    if (!storedYomi.empty()) storedYomi = morvane::toKatakana(storedYomi);
    std::vector<std::u16string> notations{k.hyoki};
    // The stem is added only when it differs; the same notation searched twice would return each
    // word twice.
    if (storedHyoki != k.hyoki) notations.push_back(storedHyoki);
    auto accept = [&](const WordRecord& w) {
        if (byCode && w.code != k.code && w.code != storedCode) return false;
        if (!k.yomi.empty() && w.yomi != k.yomi && w.yomi != storedYomi) return false;
        // Words of code 211 are returned only to a caller asking for exactly that code, not to a
        // search by any code.
        return w.code != 211 || k.code == 211;
    };
    for (size_t d = 0; d < state_->dics.size(); ++d) {
        for (const auto& notation : notations) {
            std::vector<WordRecord> found;
            if (e.active && d == e.dic) {
                for (auto it = firstOf(e.words, notation); it != e.words.end() && it->second.hyoki == notation; ++it) {
                    found.push_back(it->second);
                }
            } else {
                found = state_->dics[d]->lookup(notation);
            }
            for (auto& w : found) {
                if (!accept(w)) continue;
                w.dicIndex = static_cast<int>(d);
                CMorphWord word;
                word.record() = std::move(w);
                set.words().push_back(std::move(word));
            }
        }
    }
    return set.nGetWordCnt() > 0;
}

bool CMorph::bUTIsFromSystemDic(const CMorphWord& word) const {
    const int d = word.record().dicIndex;
    return d >= 0 && static_cast<size_t>(d) < state_->dics.size() &&
           state_->dics[static_cast<size_t>(d)]->kind() == morvane::kDicKindSystem;
}

// Mode 3 walks only the words of exactly this notation; other modes go on from it to the end of
// the dictionary. Keys are noted instead of iterators, so words may be deleted during the walk;
// words added later are not visited.
bool CMorph::bUTGetStart(const char16_t* text, int length, CMorphWord& word, int mode) {
    auto& e = activeEdit(*state_);
    const std::u16string from = keyText(text, length);
    e.walk.clear();
    e.walkNext = 0;
    for (auto it = firstOf(e.words, from); it != e.words.end() && (mode != 3 || it->second.hyoki == from); ++it) {
        e.walk.push_back(it->first);
    }
    return bUTGetNext(word);
}

bool CMorph::bUTGetNext(CMorphWord& word) {
    auto& e = activeEdit(*state_);
    while (e.walkNext < e.walk.size()) {
        const Key& key = e.walk[e.walkNext++];
        auto it = e.words.find(key);
        if (it == e.words.end()) continue;  // deleted during the walk
        word.record() = it->second;
        word.record().dicIndex = static_cast<int>(e.dic);
        return true;
    }
    return false;
}

// The word's key is used as it stands, without storedKey, so pass a record as bUTAppendWord or
// bUTGetNext returned it. A block is added even if its number exists already; reorganise joins
// them later.
bool CMorph::bUTAppendAddInfo(const CMorphWord& word, const CMorphAddInfo& info) {
    auto& e = activeEdit(*state_);
    auto it = e.words.find(keyOf(word.record()));
    if (it == e.words.end()) return false;
    it->second.addInfo.push_back({info.nGetInfoNo(), info.items()});
    e.changed = true;
    return true;
}

// Removes every block with the number, whatever items `info` holds, and marks the edit changed
// even when none matched.
bool CMorph::bUTDeleteAddInfo(const CMorphWord& word, const CMorphAddInfo& info) {
    auto& e = activeEdit(*state_);
    auto it = e.words.find(keyOf(word.record()));
    if (it == e.words.end()) return false;
    const int number = info.nGetInfoNo();
    std::erase_if(it->second.addInfo, [number](const auto& block) { return block.number == number; });
    e.changed = true;
    return true;
}

// Prepares a separate copy, from the running edit if the path is that dictionary's, else from the
// file. bUTGabbageCollectionExec is then called until it reports 100, and bUTGabbageCollectionEnd
// puts the result in place.
bool CMorph::bUTGabbageCollectionStart(const char16_t* path, int length) {
    auto& e = state_->edit;
    if (!e.initialised) fail(morvane::kErrorNotInitialised, "user-dictionary editing is not initialised");
    const std::string p = morvane::utf16ToUtf8(keyText(path, length));
    if (p.empty()) return false;
    e.collectInEdit = e.active && state_->dicPaths[e.dic] == p;
    if (e.collectInEdit) {
        e.collected = withEntries(e.contents, e.words);
    } else {
        auto dic = morvane::DicFile::open(p);
        if (dic->kind() != morvane::kDicKindUser) return false;
        e.collected = dic->contents();
        e.collected.forced.clear();
    }
    e.collectPath = p;
    e.collectNext = 0;
    e.collecting = true;
    return true;
}

bool CMorph::bUTGabbageCollectionExec(uint16_t* percentage) {
    auto& e = state_->edit;
    if (!e.collecting || !percentage) return false;
    auto& entries = e.collected.entries;
    // About a tenth per call, at least one entry. With 25 entries the step is 2: the first call
    // reports 8 and the thirteenth 100. Rounding down means 100 appears only once all entries are
    // done.
    const size_t step = std::max<size_t>(1, entries.size() / 10);
    for (size_t n = 0; n < step && e.collectNext < entries.size(); ++n) reorganise(entries[e.collectNext++]);
    *percentage = entries.empty() ? 100 : static_cast<uint16_t>(e.collectNext * 100 / entries.size());
    return true;
}

bool CMorph::bUTGabbageCollectionEnd() {
    auto& e = state_->edit;
    if (!e.collecting) return false;
    e.collecting = false;
    if (e.collectNext < e.collected.entries.size()) return true;  // stopped early: nothing changes
    if (e.collectInEdit) {
        // The copy made at the start replaces all words, so the edit should not be changed between
        // start and end. The file itself is written only at bUTEditEnd.
        e.words.clear();
        for (auto& w : e.collected.entries) {
            Key key = keyOf(w);
            e.words.insert_or_assign(std::move(key), std::move(w));
        }
        e.collected = DicContents();
        e.changed = true;
        return true;
    }
    morvane::DicFile::writeImage(e.collectPath, protectedImage(e, std::move(e.collected)));
    state_->dictionariesChanged();
    return true;
}

bool CMorph::bUTSetProtection(const char16_t* path, int length, const uint8_t (&protection)[8]) {
    const std::string p = morvane::utf16ToUtf8(keyText(path, length));
    if (p.empty()) return false;
    auto dic = morvane::DicFile::open(p);
    std::vector<uint8_t> image(dic->bytes().begin(), dic->bytes().end());
    std::memcpy(image.data() + dic->protectionOffset(), protection, 8);
    morvane::DicFile::seal(image);
    morvane::DicFile::writeImage(p, image);
    for (size_t d = 0; d < state_->dics.size(); ++d) {
        if (state_->dicPaths[d] == p) {
            // The image is copied, not moved, as a later place in the list may have the same path.
            state_->dics[d] = morvane::DicFile::fromBytes(image, p);
            ++state_->generation;
        }
    }
    return true;
}

// A check of 0 is still stored in `value`, but the answer is then false.
bool CMorph::bUTGetContentCheck(const char16_t* path, int length, uint32_t* value) {
    const std::string p = morvane::utf16ToUtf8(keyText(path, length));
    if (p.empty() || !value) return false;
    auto dic = morvane::DicFile::open(p);
    *value = morvane::DicFile::contentCheck(dic->bytes(), dic->protectionOffset());
    return *value != 0;
}
