// The user dictionary's word lists: words to ignore and learnt replacements.
#include <cstring>

#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_format.h"
#include "engine/spell/spell_state.h"
#include "engine/spell/spell_text.h"
#include "platform/codec.h"

namespace zmprf::spell {

namespace {

// Splits a list into its NUL-terminated entries.
std::vector<std::string> entriesOf(const std::string& list) {
    std::vector<std::string> entries;
    std::size_t pos = 0;
    // Empty entries are kept. A list of "ab", NUL, "cd", NUL, "ef" gives "ab" and "cd".
    while (pos < list.size()) {
        const std::size_t nul = list.find('\0', pos);
        if (nul == std::string::npos) break;  // a cut entry is dropped
        entries.push_back(list.substr(pos, nul - pos));
        pos = nul + 1;
    }
    return entries;
}

// The reverse of entriesOf, with a NUL after the last entry too; without it entriesOf would drop
// that entry as cut.
std::string joined(const std::vector<std::string>& entries) {
    std::string list;
    for (const std::string& entry : entries) {
        list += entry;
        list += '\0';
    }
    return list;
}

int noState(SplParam* param) {
    param->status = 43;
    return -1;
}

// A null pointer gives an empty string, and strnlen keeps a buffer without a NUL from being read
// beyond limit.
std::string cString(const char* text, std::size_t limit = 4096) {
    if (text == nullptr) return {};
    return std::string(text, strnlen(text, limit));
}

}  // namespace

// Returns false for an empty candidate, a repeated one, or one that no longer fits. The byte count
// includes a NUL for each candidate, so "apple" takes 6. After a refusal for space a shorter
// candidate may still fit.
bool CandidateList::add(const std::string& candidate) {
    if (candidate.empty()) return false;
    for (const std::string& item : items)
        if (item == candidate) return false;
    if (bytes + candidate.size() + 1 > kCandidateListBytes) return false;
    items.push_back(candidate);
    bytes += candidate.size() + 1;
    return true;
}

// Compares byte for byte, so word has to be in the half-width form that SplAppendIgnoreWord
// stores. Words of 65 bytes or more are never found.
bool ignoreListHolds(const std::string& list, const std::string& word) {
    if (word.empty() || word.size() >= 65) return false;
    for (const std::string& entry : entriesOf(list))
        if (entry == word) return true;
    return false;
}

bool anyIgnoreListHolds(const SplState& state, const std::string& word) {
    if (ignoreListHolds(state.userLists.ignores, word)) return true;
    for (const StoredWordLists& lists : state.extensionLists)
        if (ignoreListHolds(lists.ignores, word)) return true;
    return false;
}

// An entry is the misspelt word, the mark byte and its replacement. The user's own pairs are
// scanned before those of the extension lists, so they come first among the candidates. The result
// is true once a usable pair is found, even if candidates already held that replacement.
bool learntReplacements(const SplState& state, const std::string& word, CandidateList& candidates,
                        std::string& learntWord) {
    bool any = false;
    auto scan = [&](const std::string& list) {
        for (const std::string& pair : entriesOf(list)) {
            const std::size_t mark = pair.find(static_cast<char>(kMarkFE));
            // The part before the mark must be the whole word: a pair for "wrold" does not answer
            // "wro".
            if (mark == std::string::npos || pair.compare(0, mark, word) != 0 || mark != word.size()) continue;
            const std::string destination = pair.substr(mark + 1);
            std::string half;
            toHalfWidthWord(destination, half);
            if (destination.size() > 128 || half.size() >= 65) continue;
            any = true;
            // Taken from the first usable pair, and only while the caller's list is still empty;
            // later pairs just add candidates.
            if (candidates.items.empty()) learntWord = destination;
            candidates.add(destination);
        }
    };
    scan(state.userLists.replacements);
    for (const StoredWordLists& lists : state.extensionLists) scan(lists.replacements);
    return any;
}

// Stores the half-width form, so the same word typed in full width is refused as registered. Only
// the user's list is checked for this, not the extension lists.
int SplAppendIgnoreWord(SplParam* param) {
    param->status = 0;
    SplState* state = param->state;
    if (state == nullptr) return noState(param);
    WordForm form;
    const int code = normaliseSpellWord(0, cString(param->word), form);
    if (code != kWordOk) {
        param->status = spellStatusOf(code, param->userSlot);
        return -1;
    }
    std::vector<std::string> words = entriesOf(state->userLists.ignores);
    for (const std::string& word : words) {
        if (word == form.half) {
            param->status = spellStatusOf(kCodeRegistered, param->userSlot);
            return -1;
        }
    }
    // A full list is an error the caller sees: the user's words are never pushed out.
    if (state->userLists.ignores.size() + form.half.size() + 1 > kIgnoreListBytes) {
        param->status = spellStatusOf(kCodeBlockFull, param->userSlot);
        return -1;
    }
    state->userLists.ignores += form.half;
    state->userLists.ignores += '\0';
    state->listsModified = true;
    return 0;
}

// The word is normalised as in SplAppendIgnoreWord, so either width finds the stored entry. A word
// that is not in the list still returns 0.
int SplDeleteIgnoreWord(SplParam* param) {
    param->status = 0;
    SplState* state = param->state;
    if (state == nullptr) return noState(param);
    WordForm form;
    const int code = normaliseSpellWord(0, cString(param->word), form);
    if (code != kWordOk) {
        param->status = spellStatusOf(code, param->userSlot);
        return -1;
    }
    std::vector<std::string> words = entriesOf(state->userLists.ignores);
    for (auto it = words.begin(); it != words.end(); ++it) {
        if (*it == form.half) {
            words.erase(it);
            break;
        }
    }
    state->userLists.ignores = joined(words);
    state->listsModified = true;
    return 0;
}

int SplGetIgnoreWords(SplParam* param, std::vector<std::u16string>& words) {
    param->status = 0;
    SplState* state = param->state;
    if (state == nullptr) return noState(param);
    words.clear();
    // Leaves out the entries that ignoreListHolds could not match because of their length.
    for (const std::string& word : entriesOf(state->userLists.ignores))
        if (!word.empty() && word.size() <= 64) words.push_back(ferro::platform::fromCp932(word));
    return 0;
}

int SplClearWordList(SplParam* param, int list) {
    param->status = 0;
    SplState* state = param->state;
    if (state == nullptr) return 0;
    std::string& target = list == 0 ? state->userLists.ignores : state->userLists.replacements;
    // Any other list number changes nothing and returns 0, as does a missing state.
    if (list != 0 && list != 1) return 0;
    if (!target.empty()) state->listsModified = true;
    target.clear();
    return 0;
}

// Returns -1 without a state, otherwise a set of bits: 1 when the word was taken off the ignore
// list, 2 when there were learnt pairs to go through. The word is not validated, only converted to
// half width for the ignore list.
int SplForgetWord(int mode, SplParam* param) {
    param->status = 0;
    SplState* state = param->state;
    if (state == nullptr) return noState(param);
    (void)mode;
    const std::string word = cString(param->word, kSplWordBuffer);
    int changed = 0;
    std::string half;
    toHalfWidthWord(word, half);
    std::vector<std::string> ignores = entriesOf(state->userLists.ignores);
    for (auto it = ignores.begin(); it != ignores.end(); ++it) {
        if (*it == half) {
            ignores.erase(it);
            changed |= 1;
            break;
        }
    }
    std::vector<std::string> pairs = entriesOf(state->userLists.replacements);
    if (!pairs.empty()) changed |= 2;
    std::vector<std::string> kept;
    for (const std::string& pair : pairs) {
        const std::size_t mark = pair.find(static_cast<char>(kMarkFE));
        // Drops the pairs that lead to the word, not those that start from it. With "wrold" learnt
        // as "would", forgetting "would" removes the pair and forgetting "wrold" keeps it. An
        // entry without a mark stays.
        if (mark != std::string::npos && pair.substr(mark + 1) == word) continue;
        kept.push_back(pair);
    }
    state->userLists.ignores = joined(ignores);
    state->userLists.replacements = joined(kept);
    if (changed != 0) state->listsModified = true;
    return changed;
}

int SplAppendReplace(SplParam* param, int mode) {
    param->status = 0;
    SplState* state = param->state;
    if (state == nullptr) return noState(param);
    (void)mode;
    param->learntFlag = 1;
    const std::string word = cString(param->word, kSplWordBuffer);
    const std::string replacement = cString(param->replacementWord, kSplWordBuffer);
    // Nothing to learn: a deletion, a word replaced by itself, or the correction of a punctuation finding.
    if (replacement.empty() || word == replacement || punctuationFindingStands()) return 0;
    // A correction that cannot be stored fails with the reason.
    auto refuse = [&](int code) {
        param->status = spellStatusOf(code, param->userSlot);
        return -1;
    };
    std::string half;
    // These are the limits learntReplacements applies when reading. Up to 64 bytes pass at once;
    // from 65 to 128 the half-width form decides, so 40 full-width letters (80 bytes) pass as 40.
    if (replacement.size() > 128 || (replacement.size() > 64 && (toHalfWidthWord(replacement, half), half.size() > 64)))
        return refuse(kCodeTooLong);
    WordForm form;
    const int valid = normaliseSpellWord(0, word, form);
    if (valid != kWordOk) return refuse(valid);
    // The word goes in as written, not as form.half, because learntReplacements compares it with
    // the bytes of the text's word; normalising above serves as a check.
    const std::string pair = word + static_cast<char>(kMarkFE) + replacement + '\0';
    // A full list is an error the caller sees: the learnt pairs are never pushed out.
    if (state->userLists.replacements.size() + pair.size() >= kReplacementListBytes) return refuse(kCodeBlockFull);
    // Inserted at the front so that the newest correction is offered first. An older pair for the
    // same word stays behind it: after "would" and then "wild", the candidates are "wild",
    // "would".
    state->userLists.replacements.insert(0, pair);
    state->listsModified = true;
    return 0;
}

}  // namespace zmprf::spell
