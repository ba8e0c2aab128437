// Correction candidates for an unknown English word: words of the open dictionaries one edit away, and the
// word split into two words. The first candidate may turn the finding into a capitalisation, hyphen or space
// finding.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/spell/spell_format.h"
#include "engine/spell/spell_state.h"
#include "engine/spell/spell_text.h"

namespace zmprf::spell {

namespace {

constexpr std::string_view kCharSet = "abcdefghijklmnopqrstuvwxyz'-./&$:0123456789!\"#%*+,;=?@\\^_`|~";

const char* keyboardNeighbours(char c) {
    static const char* const kTable[26] = {"s", "v",  "xv", "sf", "wr", "gd", "f",  "j",  "ou", "hk", "lj", "k", "n",
                                           "m", "pi", "o",  "w",  "et", "ad", "ry", "iy", "cb", "qe", "zc", "u", "x"};
    return isAsciiLower(c) ? kTable[c - 'a'] : "";
}

// Whether the letter b may follow the letter a in an English word.
bool pairOccurs(char a, char b) {
    static const char* const kNever[26] = {"",
                                           "gjqwxz",
                                           "kqx",
                                           "qx",
                                           "z",
                                           "kqvxz",
                                           "fgjqvxz",
                                           "jnvx",
                                           "jwyz",
                                           "bfghjklmqtvwxyz",
                                           "dfqxz",
                                           "kqvwz",
                                           "qz",
                                           "gx",
                                           "q",
                                           "jwz",
                                           "bdfghijklnpqvwxyz",
                                           "gkqz",
                                           "jx",
                                           "fjq",
                                           "iqwy",
                                           "jknqrwxz",
                                           "bfgjlnqxz",
                                           "abfghjklnqrvwxz",
                                           "cfghjklnpqvxyz",
                                           "bcdfghjklmpqtvxz"};
    if (!isAsciiLower(a) || !isAsciiLower(b)) return true;
    return std::strchr(kNever[a - 'a'], b) == nullptr;
}

bool sortedHolds(std::initializer_list<const char*> list, std::string_view word, bool firstExact) {
    for (const char* w : list) {
        const std::string_view entry(w);
        if (entry.size() != word.size()) continue;
        if (firstExact ? (entry[0] == word[0] && equalsIgnoringCase(entry.substr(1), word.substr(1)))
                       : equalsIgnoringCase(entry, word))
            return true;
    }
    return false;
}

bool isShortWord(std::string_view w) {
    if (w == "I") return true;
    return sortedHolds({"a",  "am", "an", "as", "at", "be", "by", "do", "he", "if", "in", "is",
                        "it", "me", "my", "no", "of", "on", "or", "so", "to", "up", "us", "we"},
                       w, false);
}
bool isTitleWord(std::string_view w) {
    return sortedHolds({"Dr.",  "Mr.", "Mrs.", "Ms",   "Ms.", "Mt.", "Prof.", "and", "at", "by",  "for",
                        "from", "in",  "into", "near", "of",  "on",  "or",    "the", "to", "with"},
                       w, true);
}
bool isNameSuffixWord(std::string_view w) {
    return sortedHolds({"Bank", "Bank's", "City", "City's", "Co.",   "Co.'s",   "Corp.", "Corp.'s", "Inc.", "Inc.'s",
                        "Ltd.", "Ltd.'s", "Park", "Park's", "Univ.", "Univ.'s", "Ward",  "Ward's",  "and",  "at",
                        "by",   "for",    "from", "in",     "of",    "on",      "or",    "the",     "to",   "with"},
                       w, true);
}
bool isVowel(char c) { return std::strchr("aeiouAEIOU", c) != nullptr && c != '\0'; }

class CandidateSearch {
public:
    CandidateSearch(SplState& state, const std::string& half, const std::string& raw,
                    const WordSurroundings& surroundings, CandidateList& list)
        : state_(state), word_(half), raw_(raw), surroundings_(surroundings), list_(list), lower_(asciiLower(half)) {}

    bool run();  // false on a dictionary read error

private:
    bool slotUsed(std::size_t slot) const {
        if (!state_.dictionaries[slot].isOpen()) return false;
        if (slot == 7 && !state_.option(kOptNameCandidates)) return false;
        return true;
    }
    bool forDictionary(std::size_t slot);
    // A candidate's lookup and offers; eight bytes from candidate.data() must be readable (the buffer of
    // forDictionary). False on a dictionary read error.
    bool tryString(std::size_t slot, std::string_view candidate);
    // The offers of a record found for a candidate (kept out of the lookup of the many that find none).
    [[gnu::noinline]] void offerRecord(std::size_t slot, std::string_view candidate);
    void offer(std::size_t slot, const std::string& spelling);
    void dropInvalidated(const std::string& spelling);
    bool splitWords();
    // Whether a part is found in the dictionaries; the slot it was found in.
    bool found(const std::string& part, int& slot);

    SplState& state_;
    const std::string& word_;
    const std::string& raw_;
    const WordSurroundings& surroundings_;
    CandidateList& list_;
    std::string lower_;
    bool failed_ = false;
    SpellRecord record_;  // reused by every candidate's lookup
    LookupTrail trail_;   // the walk of the previous candidate, for the next one
};

void CandidateSearch::offer(std::size_t slot, const std::string& spelling) {
    if (slot <= 5 && !state_.option(kOptUserCandidates)) return;
    std::string candidate = spelling;
    if (word_.size() >= 3 && word_.compare(word_.size() - 2, 2, "'s") == 0 &&
        (candidate.size() < 2 || candidate.compare(candidate.size() - 2, 2, "'s") != 0))
        candidate += "'s";
    list_.add(rebuildCandidate(candidate, raw_));
}

void CandidateSearch::dropInvalidated(const std::string& spelling) {
    for (auto it = list_.items.begin(); it != list_.items.end(); ++it) {
        std::string half;
        toHalfWidthWord(*it, half);
        const std::size_t firstSpace = half.find(' '), lastSpace = half.rfind(' ');
        const bool hit =
            half == spelling || (firstSpace != std::string::npos &&
                                 (half.substr(0, firstSpace) == spelling || half.substr(lastSpace + 1) == spelling));
        if (!hit) continue;
        list_.bytes -= it->size() + 1;
        list_.items.erase(it);
        return;
    }
}

bool CandidateSearch::tryString(std::size_t slot, std::string_view candidate) {
    if (candidate.empty() || candidate.size() > kMaxWordBytes) return true;
    if (candidate.size() > 1 && candidate[1] == ' ') return true;
    const SpellDictionary& d = state_.dictionaries[slot];
    // The key: what spellKeyOf makes of the candidate. Candidates are built from the lowered word and the
    // lower-case edit characters, so lowering changes nothing: the key is the candidate without a final
    // "'" or "'s".
    std::string_view key(candidate);
    if (key.size() >= 2 && key.back() == '\'')
        key.remove_suffix(1);
    else if (key.size() >= 3 && key.ends_with("'s"))
        key.remove_suffix(2);
    SpellRecord& record = record_;
    // Candidates are written into the search's buffer, which has room past any key.
    const int code = d.findRecordInFilledBlock(key, record, trail_, true);
    if (code == -1) return true;
    if (code != 0) return false;
    offerRecord(slot, candidate);
    return true;
}

void CandidateSearch::offerRecord(std::size_t slot, std::string_view candidate) {
    const SpellRecord& record = record_;
    const int mask = state_.option(kOptUnifySpelling) ? (state_.option(kOptSpellingKind) & 3) : 3;
    for (const SpellEntry& e : record.entries) {
        if (e.kind == kEntryUserInvalid) return;
    }
    for (const SpellEntry& e : record.entries) {
        if (!equalsIgnoringCase(e.spelling, candidate) && e.kind != kEntryMisspelling) continue;
        switch (e.kind) {
            case kEntryValid:
            case kEntryValidWithItems:
            case kEntryUserValid:
                offer(slot, e.spelling);
                return;
            case kEntryAmerican:
            case kEntryBritish:
                if (mask & e.kind) {
                    offer(slot, e.spelling);
                } else {
                    for (const std::string& other : e.others) offer(slot, other);
                }
                return;
            case kEntryMisspelling:
                if (e.spelling == candidate)
                    for (const std::string& other : e.others) offer(slot, other);
                return;
            default:
                break;
        }
    }
}

bool CandidateSearch::forDictionary(std::size_t slot) {
    SpellDictionary& d = state_.dictionaries[slot];
    const std::string key = spellKeyOf(word_);
    const bool english = slot == 6;
    // The word's own record: its entries of the same length (other capitals), or the user's invalidation.
    SpellRecord record;
    const int own = d.findRecord(key, record);
    if (own != 0 && own != -1) return false;
    if (own == 0) {
        for (const SpellEntry& e : record.entries) {
            if (e.kind == kEntryUserInvalid) {
                dropInvalidated(e.spelling);
                continue;
            }
            if (e.spelling.size() != word_.size() || e.kind == kEntryMisspelling || e.kind == kEntryPhraseOnly)
                continue;
            offer(slot, e.spelling);
        }
    }
    std::string base = lower_;
    std::string suffix;
    if (base.size() >= 3 && base.compare(base.size() - 2, 2, "'s") == 0) {
        suffix = "'s";
        base.resize(base.size() - 2);
    }
    const std::size_t n = base.size();
    const int depth = d.mismatchDepth(spellKeyOf(base));
    if (depth < 0) return false;
    const std::size_t limit = std::min<std::size_t>(n, static_cast<std::size_t>(depth) + 1);
    // Each edit is put together in one buffer from up to three pieces and the ending: no string is built.
    char buffer[2 * kMaxWordBytes + 8];
    auto attempt = [&](std::string_view a, std::string_view b = {}, std::string_view c = {}) {
        const std::size_t length = a.size() + b.size() + c.size() + suffix.size();
        if (length == 0 || length > kMaxWordBytes) return;  // what tryString refuses first
        char* out = buffer;
        for (std::string_view piece : {a, b, c, std::string_view(suffix)}) {
            if (piece.empty()) continue;
            std::memcpy(out, piece.data(), piece.size());
            out += piece.size();
        }
        if (!tryString(slot, std::string_view(buffer, length))) failed_ = true;
    };
    // The edits that put one character at one place (inserted when `insert`, else in place of the one there):
    // the rest of the buffer is written once and only that character changes from one edit to the next.
    // Null when the edit is longer than a candidate can be.
    auto layout = [&](std::size_t at, bool insert) -> std::string_view {
        const std::size_t length = n + (insert ? 1 : 0) + suffix.size();
        if (length == 0 || length > kMaxWordBytes) return {};
        std::memcpy(buffer, base.data(), at);
        std::memcpy(buffer + at + (insert ? 1 : 0), base.data() + at, n - at);
        std::memcpy(buffer + n + (insert ? 1 : 0), suffix.data(), suffix.size());
        buffer[at] = insert ? '\0' : base[at];
        return std::string_view(buffer, length);
    };
    auto attemptAt = [&](std::string_view edit, std::size_t at, char c) {
        buffer[at] = c;
        if (!tryString(slot, edit)) failed_ = true;
    };
    const std::string_view w(base);
    // Transpositions and deletions up to one past the mismatch point.
    for (std::size_t i = 0; i + 1 < n && i <= limit; ++i) {
        if (base[i] == base[i + 1]) continue;  // the same word
        const char swapped[2] = {base[i + 1], base[i]};
        attempt(w.substr(0, i), std::string_view(swapped, 2), w.substr(i + 2));
    }
    if (n >= 3)
        for (std::size_t i = 0; i < n && i <= limit; ++i) attempt(w.substr(0, i), w.substr(i + 1));
    // Insertions and substitutions from one past the mismatch point down to the second character.
    for (std::size_t p = std::min(limit + 1, n); p >= 1; --p) {
        const std::string_view edit = layout(p, true);
        if (edit.empty()) continue;
        for (char c : kCharSet) {
            if (english && p == 1 && (!isAsciiLower(c) || !pairOccurs(base[0], c))) continue;
            attemptAt(edit, p, c);
        }
    }
    for (std::size_t p = std::min(limit + 1, n - 1); p >= 1 && n >= 2; --p) {
        const std::string_view edit = layout(p, false);
        if (edit.empty()) continue;
        for (char c : kCharSet) {
            if (c == base[p]) continue;
            if (english && p == 1 && (!isAsciiLower(c) || !pairOccurs(base[0], c))) continue;
            attemptAt(edit, p, c);
        }
    }
    // A doubled letter after a vowel: both replaced by a keyboard neighbour.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        if (base[i] != base[i + 1] || !isVowel(base[i - 1])) continue;
        for (const char* k = keyboardNeighbours(base[i]); *k; ++k) {
            const char doubled[2] = {*k, *k};
            attempt(w.substr(0, i), std::string_view(doubled, 2), w.substr(i + 2));
        }
        break;
    }
    // The first character of longer words.
    if (n > 3) {
        const std::string_view alphabet =
            list_.items.size() < 3 ? kCharSet : std::string_view(keyboardNeighbours(base[0]));
        std::string_view edit = layout(0, false);
        if (!edit.empty())
            for (char c : alphabet) {
                if (english && list_.items.size() < 3 && (!isAsciiLower(c) || !pairOccurs(c, base[1]))) continue;
                if (c != base[0]) attemptAt(edit, 0, c);
            }
        // Chosen again: the replacements above may have brought the list to three candidates.
        const std::string_view before =
            list_.items.size() < 3 ? kCharSet : std::string_view(keyboardNeighbours(base[0]));
        edit = layout(0, true);
        if (!edit.empty())
            for (char c : before) {
                if (english && list_.items.size() < 3 && (!isAsciiLower(c) || !pairOccurs(c, base[0]))) continue;
                attemptAt(edit, 0, c);
            }
    }
    return !failed_;
}

bool CandidateSearch::found(const std::string& part, int& slot) {
    const WordQuery query = checkWordInSlots(state_, part, std::string());
    if (query.result == 2) failed_ = true;
    slot = query.foundSlot;
    return query.result == 1;
}

bool CandidateSearch::splitWords() {
    const std::string& w = word_;
    if (w.size() < 5 || (w.size() == 5 && !list_.items.empty())) return true;
    std::string held;
    bool signSeen = false;
    for (std::size_t k = 1; k < w.size(); ++k) {
        std::string sign;
        std::string left = w.substr(0, k), right = w.substr(k);
        if (w[k] == ',' || w[k] == ':' || w[k] == ';') {
            if (signSeen) break;
            signSeen = true;
            sign = w.substr(k, 1);
            right = w.substr(k + 1);
        }
        if (right.empty()) continue;
        if (left.size() < 3 && letterShape(left) == 0) break;
        if (equalsIgnoringCase(left, right)) continue;
        bool accepted = false;
        int leftSlot = -1, rightSlot = -1;
        if (sign.empty() && isTitleWord(left) && isNameSuffixWord(right)) {
            accepted = true;
        } else if (left.size() < 3 && right.size() >= 3) {
            const bool mismatch = (equalsIgnoringCase(left, "a") && isVowel(right[0])) ||
                                  (equalsIgnoringCase(left, "an") && !isVowel(right[0]));
            accepted = isShortWord(left) && !mismatch && found(right, rightSlot);
        } else if (left.size() >= 3 && right.size() < 3) {
            accepted = isShortWord(right) && found(left, leftSlot);
        } else if (left.size() >= 3 && right.size() >= 3) {
            accepted = found(left, leftSlot) && found(right, rightSlot) &&
                       (leftSlot == rightSlot || !sign.empty() || isTitleWord(left));
        }
        if (failed_) return false;
        const std::string candidate = left + sign + " " + right;
        if (!accepted) {
            if (!held.empty()) break;
            continue;
        }
        const std::string rest = right.size() > 1 ? right.substr(1) : std::string();
        if (right.size() + sign.size() <= 4 &&
            (equalsIgnoringCase(rest, "and") || equalsIgnoringCase(rest, "in") || equalsIgnoringCase(rest, "on"))) {
            held = candidate;  // "saw|hand", "car|son": the next split point may fit better
            continue;
        }
        held = candidate;
        break;
    }
    if (held.empty()) return true;
    const std::size_t space = held.find(' ');
    std::string left = held.substr(0, space), right = held.substr(space + 1);
    const bool signed_ = !left.empty() && (left.back() == ',' || left.back() == ':' || left.back() == ';');
    // Joined at a sign or after a period in code, the word is notation, not two words of prose with a space
    // left out: ${misc:Depends}, {pre,post}, <URL:http://…>, f(a,b). At a colon, so is a link of a chain of
    // colons (REMOTE:host:) and, unless it stands between the words of an English sentence (Please note:This
    // is final), a prefix without capitals (xml:lang, ns:Element, user:group, misc:Depends, mailto:Support).
    if (signed_ || (!left.empty() && left.back() == '.')) {
        const bool colon = signed_ && left.back() == ':';
        const bool prefix = std::none_of(left.begin(), left.end(), isAsciiUpper) && !surroundings_.sentence;
        if (surroundings_.code || (colon && (surroundings_.colonBeside || prefix))) return true;
    }
    // A split keeps each part's letters as written (London,Paris → London, Paris; NewYork → New York; USA,Japan →
    // USA, Japan): the parts are the writer's own words, and only the width is the word's. Where the capitals show
    // notation, no split is offered: at a colon, a word in capitals before one with small letters outside an
    // English sentence (the flags DATA:Be of a command line); without a sign or a period, a word in mixed case
    // other than two words each with a capital first (userAgent, inThe, ttyS, HTTPServer: identifiers). Two such
    // words (NewYork) get the split but no missing space (makeCandidates).
    const auto letters = std::count_if(left.begin(), left.end(), isAsciiLetter);
    const bool capitalsBeforeSmall =
        letters >= 2 && letterShape(left) == 4 && std::any_of(right.begin(), right.end(), isAsciiLower);
    if (signed_ && left.back() == ':' && capitalsBeforeSmall && !surroundings_.sentence) return true;
    if (!signed_ && (left.empty() || left.back() != '.') && letterShape(w) == 0 &&
        !(letterShape(left) == 2 && letterShape(right) == 2))
        return true;
    if (!signed_) {
        if ((right.size() == 3 || right.size() == 4) && right.size() >= 2 &&
            equalsIgnoringCase(right.substr(right.size() - 2), "'s"))
            return true;
        if (right.size() < 3 && letterShape(right) == 0) return true;
        // The two words form a phrase of the English words dictionary: no space is missing.
        SpellRecord record;
        if (state_.dictionaries[6].isOpen() && state_.dictionaries[6].findRecord(spellKeyOf(left), record) == 0)
            for (const SpellEntry& e : record.entries)
                for (const PhraseItem& item : e.items)
                    if (equalsIgnoringCase(item.text, right)) return true;
    }
    list_.add(rebuildCandidate(held, raw_, true));
    return true;
}

bool CandidateSearch::run() {
    static const std::size_t kOrder[] = {6, 7, 0, 1, 2, 3, 4, 5};
    for (std::size_t slot : kOrder) {
        if (!slotUsed(slot)) continue;
        if (!forDictionary(slot)) {
            state_.dictionaries[slot].close();
            return false;
        }
    }
    return splitWords();
}

}  // namespace

std::string CandidateCache::keyOf(const std::string& text, const WordSurroundings& surroundings,
                                  const CandidateList& before) {
    // Each part with its length in front, so no two lists of parts share a key.
    std::string key;
    auto part = [&key](std::string_view text) {
        const auto n = static_cast<uint32_t>(text.size());
        key.append(reinterpret_cast<const char*>(&n), sizeof n);
        key.append(text);
    };
    part(text);
    key += static_cast<char>((surroundings.code ? 1 : 0) | (surroundings.colonBeside ? 2 : 0) |
                             (surroundings.sentence ? 4 : 0));
    part(std::to_string(before.bytes));
    for (const std::string& item : before.items) part(item);
    return key;
}

CandidateCache::Context CandidateCache::contextOf(const SplState& state) {
    Context context;
    for (std::size_t slot = 0; slot < kSplSlots; ++slot) context.generations[slot] = state.dictionaries[slot].generation();
    context.useMask = state.useMask;
    for (std::size_t i = 0; i < kSplOptionCount; ++i) context.options[i] = state.option(static_cast<int>(i));
    return context;
}

void CandidateCache::follow(const SplState& state) {
    Context now = contextOf(state);
    if (now == context_) return;
    entries_.clear();
    context_ = now;
}

const CandidateList* CandidateCache::find(const SplState& state, const std::string& key) {
    follow(state);
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

void CandidateCache::store(const SplState& state, std::string key, const CandidateList& candidates) {
    if (capacity_ == 0) return;
    follow(state);
    if (entries_.size() >= capacity_) entries_.clear();
    entries_.insert_or_assign(std::move(key), candidates);
}

// Fills the candidates of an unknown word's finding and decides its kind by the first one. False on a
// dictionary read error.
bool makeCandidates(SplState& state, SpellFinding& finding, const WordSurroundings& surroundings) {
    std::string half;
    toHalfWidthWord(finding.text, half);
    if (half.empty() || half.size() > kMaxWordBytes) return true;
    // The search reads only the word, what stands against it, the candidates held before it, the
    // dictionaries, the use mask and the options: the cache is keyed by the first three and follows the others.
    std::string key = CandidateCache::keyOf(finding.text, surroundings, finding.candidates);
    if (const CandidateList* known = state.candidateCache.find(state, key)) {
        finding.candidates = *known;
    } else {
        CandidateSearch search(state, half, finding.text, surroundings, finding.candidates);
        if (!search.run()) return false;
        state.candidateCache.store(state, std::move(key), finding.candidates);
    }
    if (finding.candidates.items.empty()) return true;
    if (finding.learntWord.empty() || !finding.learnt) finding.learntWord = finding.candidates.items[0];
    if (finding.kind != kKindUnknownWord) return true;
    std::string first;
    toHalfWidthWord(finding.candidates.items[0], first);
    std::string withoutHyphens = first, withoutSpaces = first;
    withoutHyphens.erase(std::remove(withoutHyphens.begin(), withoutHyphens.end(), '-'), withoutHyphens.end());
    withoutSpaces.erase(std::remove(withoutSpaces.begin(), withoutSpaces.end(), ' '), withoutSpaces.end());
    if (equalsIgnoringCase(first, half)) {
        finding.kind = kKindCapitals;
    } else if (first.find('-') != std::string::npos && withoutHyphens == half) {
        finding.kind = kKindHyphen;
    } else if (first.find(' ') != std::string::npos && withoutSpaces == half) {
        const std::size_t space = first.find(' ');
        const char before = space > 0 ? first[space - 1] : '\0';
        // Two words in title case run together without a separator (NewYork → New York) keep the split as a
        // candidate but are no missing space: in the texts we check, such a word is a name far more often
        // (VirtualBox, AppImage, MacBook, wiki pages such as ReleaseGoals).
        if (isAsciiLetter(before) && letterShape(half) == 0) return true;
        const uint16_t mask = state.option(kOptOmitSpaceMask);
        if ((before == '.' && (mask & 0x02)) || (before == ',' && (mask & 0x10)) || (before == ':' && (mask & 0x20)) ||
            (before == ';' && (mask & 0x40))) {
            finding.kind = kKindCorrect;
            finding.candidates.clear();
            return true;
        }
        finding.kind = kKindMissingSpace;
    }
    return true;
}

}  // namespace zmprf::spell
