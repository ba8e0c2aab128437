// The engine state behind a parameter block: the eight open dictionaries, the word lists, and the state of
// the text check between calls. Internal to the spell engine.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_engine.h"
#include "engine/spell/spell_text.h"

namespace zmprf::spell {

inline constexpr std::size_t kIgnoreListBytes = 1024;
inline constexpr std::size_t kReplacementListBytes = 2048;
inline constexpr std::size_t kCandidateListBytes = 900;

// The candidate list of a finding: no duplicates, at most 900 bytes of NUL-terminated strings.
struct CandidateList {
    std::vector<std::string> items;
    std::size_t bytes = 0;
    bool add(const std::string& candidate);
    void clear() {
        items.clear();
        bytes = 0;
    }
};

// One finding of the text check, kept between the two calls of a finding.
struct SpellFinding {
    int kind = kKindCorrect;
    std::size_t start = 0;  // byte offset of the finding's text
    std::string text;       // the finding's text as it stands
    CandidateList candidates;
    std::string learntWord;
    bool learnt = false;
    bool candidatesMade = false;  // the candidates of an unknown word were searched
};

struct SplState;

// The candidates found for unknown words, reused while everything the search reads stays the same: the
// same misspellings ("usr", "dpkg") come back again and again in a text. An entry is keyed by the word as
// it stands, the notation it stands in and the candidates its finding held before the search (learnt
// replacements); the whole cache
// belongs to one state of the dictionaries (each one's generation), the use mask and the option words,
// and is emptied when any of them changes. Bounded: full, it is emptied before the next word is kept.
class CandidateCache {
public:
    static constexpr std::size_t kDefaultCapacity = 512;

    // The key of a finding's search.
    static std::string keyOf(const std::string& text, const WordSurroundings& surroundings,
                             const CandidateList& before);
    // The candidates a search with this key gave in this state, or null (the cache is emptied first when
    // the state is not the one its entries came from).
    const CandidateList* find(const SplState& state, const std::string& key);
    // Keeps the candidates of a search that succeeded in this state.
    void store(const SplState& state, std::string key, const CandidateList& candidates);
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    // 0 keeps nothing: every word is searched (tests compare the two ways).
    void setCapacity(std::size_t capacity) {
        capacity_ = capacity;
        entries_.clear();
    }

private:
    struct Context {
        std::array<uint64_t, kSplSlots> generations{};
        uint16_t useMask = 0;
        std::array<uint16_t, kSplOptionCount> options{};
        bool operator==(const Context&) const = default;
    };
    static Context contextOf(const SplState& state);
    // Empties the cache when the state is not the one its entries came from.
    void follow(const SplState& state);

    Context context_;
    std::unordered_map<std::string, CandidateList> entries_;
    std::size_t capacity_ = kDefaultCapacity;
};

struct SplState {
    std::array<SpellDictionary, kSplSlots> dictionaries;
    std::array<uint8_t, kSplSlots> classMask{};
    uint16_t useMask = kSplDefaultUseMask;
    uint16_t userSlot = 0;
    uint16_t failingSlots = 0;
    std::array<int, kSplSlots> slotCodes{};
    const uint16_t* options = nullptr;

    // Word lists: the user dictionary's (editable) and the extension dictionaries' (read-only).
    StoredWordLists userLists;
    bool listsModified = false;
    std::vector<StoredWordLists> extensionLists;

    // The text check between calls (one state per parameter block, so two engines never share it).
    bool endReached = true;
    std::size_t nextPosition = 0;  // where the next word is looked for
    std::string currentWord, previousWord;
    bool acceptedRepetition = false;
    bool firstWordAfterEnd = true;
    std::vector<std::size_t> sentenceStarts;
    // The previous text ended at a sentence end (true before the first text): a text that then begins with
    // spaces starts a sentence after them.
    bool previousTextEndedSentence = true;
    SpellFinding finding;
    bool haveFinding = false;
    CandidateCache candidateCache;

    uint16_t option(int index) const { return options != nullptr ? options[index] : 0; }
};

// Whether a punctuation finding stands: from the moment ExecSpellCheck returns one (in any parameter block
// of the process) until a later call goes on to check a word (spell_punctuation.cpp).
bool punctuationFindingStands();
void setPunctuationFindingStands(bool stands);

// Fills the candidates of an unknown word's finding and decides its kind by the first one; false on a
// dictionary read error (spell_candidates.cpp). `surroundings`: the notation the word stands in.
bool makeCandidates(SplState& state, SpellFinding& finding, const WordSurroundings& surroundings);

// Word lists (spell_word_lists.cpp).
bool ignoreListHolds(const std::string& list, const std::string& word);
bool anyIgnoreListHolds(const SplState& state, const std::string& word);
// Learnt replacements of a word as scanned: adds destinations to the candidates; true when any matched.
bool learntReplacements(const SplState& state, const std::string& word, CandidateList& candidates,
                        std::string& learntWord);

// Word queries across the slots (spell_queries.cpp).
struct WordQuery {
    int result = 0;      // 1 valid, 0 not valid, 4 other convention, -2 valid with the next word, 2 read error
    int entryKind = 16;  // kind of the entry met
    uint8_t tag = 0;     // error class of a known misspelling or a matched phrase
    std::vector<std::string> candidates;  // other-convention spellings or corrections
    int foundSlot = -1;
};
WordQuery checkWordInSlots(SplState& state, const std::string& word, const std::string& nextWord);
// Finding kind of an error class.
int kindOfErrorClass(int errorClass);
// Ordinals ("1st"): -1 not an ordinal, else the finding kind (1 right, 0 wrong with a candidate).
int checkOrdinal(const std::string& word, CandidateList& candidates);
// Currency amounts ("US$100"): true when the word is a currency symbol followed by a number.
bool isCurrencyAmount(const std::string& word);
// A number run together with a word ("10apples"): 5 a space is missing (candidate added), 1 accepted,
// 0 not decided, 2 read error.
int checkNumberJoinedToWord(SplState& state, const std::string& word, CandidateList& candidates);

}  // namespace zmprf::spell
