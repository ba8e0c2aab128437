// Word queries across the eight dictionary slots: the case-aware match of a record, phrase items, and the
// number checks (ordinals, currency amounts, numbers run together with a word).
#include <algorithm>
#include <array>

#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_format.h"
#include "engine/spell/spell_state.h"
#include "engine/spell/spell_text.h"

namespace zmprf::spell {

namespace {

// The case-aware match of a word against the entries of its record. Returns 0 valid, -1 not valid, -2
// valid as the first word of a phrase (`chosen` names the phrase entry), -3 valid only in the other
// spelling class; `metKind` is the kind of the entry that decided.
int caseAwareMatch(const std::vector<SpellEntry>& entries, const std::string& word, int classMask, int& chosen,
                   int& metKind) {
    // Letters are compared only where case matters, so the entries must come from the record found
    // under this word's own key. A class 1 word accepts class 1 spellings only; class 2 accepts
    // classes 1 and 2, and class 0 spellings equal after the first byte; class 0 needs the exact
    // spelling; any other class takes every spelling of the same length.
    const int c = caseClassOf(word);
    bool seenValid = false;
    // Index of a phrase-only entry. Together with seenValid it gives a valid entry plus a
    // phrase-only entry the same outcome, -2 with kEntryValidWithItems, whichever comes first.
    int remembered = -1;
    chosen = -1;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SpellEntry& e = entries[i];
        const int ec = caseClassOf(e.spelling);
        bool candidate = e.spelling.size() == word.size();
        if (candidate) {
            if (c == 1)
                candidate = ec == 1;
            else if (c == 2)
                candidate = ec == 1 || ec == 2 || (ec == 0 && e.spelling.compare(1, std::string::npos, word, 1) == 0);
            else if (c == 0)
                candidate = e.spelling == word;
        }
        if (!candidate) continue;
        const int idx = static_cast<int>(i);
        switch (e.kind) {
            case kEntryAmerican:
            case kEntryBritish:
                chosen = idx;
                metKind = e.kind;
                // The kind doubles as a bit of classMask; such an entry decides at once, whatever
                // follows it.
                return (classMask & e.kind) ? 0 : -3;
            case kEntryUserValid:
            case kEntryValid:
                if (remembered >= 0) {
                    chosen = remembered;
                    metKind = kEntryValidWithItems;
                    return -2;
                }
                // Not returned yet: a later entry may still mark the word invalid, tie it to a
                // phrase or decide by spelling class.
                seenValid = true;
                break;
            case kEntryUserInvalid:
                // Only the exact spelling is barred; for other capitalisations the search goes on.
                if (e.spelling == word) {
                    chosen = idx;
                    metKind = e.kind;
                    return -1;
                }
                break;
            case kEntryMisspelling:
                // A class 0 misspelling must match exactly, while one of another class applies to
                // every case form let through above.
                if (ec != 0 || e.spelling == word) {
                    chosen = idx;
                    metKind = e.kind;
                    return -1;
                }
                break;
            case kEntryPhraseOnly:
                if (ec == 1 || e.spelling == word) {
                    if (seenValid) {
                        chosen = idx;
                        metKind = kEntryValidWithItems;
                        return -2;
                    }
                    remembered = idx;
                }
                break;
            case kEntryValidWithItems:
                if (ec == 1 || e.spelling == word) {
                    chosen = idx;
                    metKind = e.kind;
                    return -2;
                }
                // The capitals rule out the phrase, so the word is simply valid and chosen stays
                // -1.
                metKind = kEntryValid;
                return 0;
            default:
                break;
        }
    }
    if (seenValid) {
        metKind = kEntryValid;
        return 0;
    }
    if (remembered >= 0) {
        chosen = remembered;
        metKind = kEntryPhraseOnly;
        return -2;
    }
    // No entry decided. kEntryValid together with -1 makes checkWordInSlots go on to the next
    // slot.
    metKind = kEntryValid;
    return -1;
}

// The item of a phrase entry that the next word completes, or null.
const PhraseItem* findPhraseItem(const SpellEntry& entry, const std::string& next) {
    if (next.empty()) return nullptr;
    for (const PhraseItem& item : entry.items) {
        // "I" must match exactly, so an item "i" does not serve for it; other words ignore case.
        const bool equal = next == "I" ? item.text == next : equalsIgnoringCase(item.text, next);
        if (equal) return &item;
    }
    return nullptr;
}

bool slotConsulted(const SplState& state, std::size_t slot) {
    if (!state.dictionaries[slot].isOpen()) return false;
    // Slot 7 also needs its bit, 0x80, in useMask; the other slots take part whenever they are
    // open.
    if (slot == 7 && (state.useMask & 0x80) == 0) return false;
    return true;
}

}  // namespace

int kindOfErrorClass(int errorClass) {
    static const int kKinds[] = {1, 0, 8, 9, 10, 7, 11, 12, 5, 13, 14};
    // Class 5 gives 7 and class 8 gives 5; index 0 only pads the table, and classes outside 1 to
    // 10 answer 1.
    return errorClass >= 1 && errorClass <= 10 ? kKinds[errorClass] : 1;
}

// Asks the slots in ascending order, and the first one that decides ends the search. The result is
// 1 for a valid word, 0 for an invalid or unknown one, -2 when nextWord completes a phrase, 4 for
// a word of the other spelling class, and 2 when a dictionary lookup failed.
WordQuery checkWordInSlots(SplState& state, const std::string& word, const std::string& nextWord) {
    WordQuery query;
    const int mask = state.option(kOptUnifySpelling) ? (state.option(kOptSpellingKind) & 3) : 3;
    const std::string key = spellKeyOf(word);
    for (std::size_t slot = 0; slot < kSplSlots; ++slot) {
        if (!slotConsulted(state, slot)) continue;
        SpellRecord record;
        const int found = state.dictionaries[slot].findRecord(key, record);
        if (found == -1) continue;
        if (found != 0) {
            // A damaged dictionary is closed for the rest of the run; the others stay usable.
            state.dictionaries[slot].close();
            // The query ends here without trying later slots; a repeated call skips this slot, as
            // it is no longer open.
            query.result = 2;
            return query;
        }
        int chosen = -1, metKind = kEntryValid;
        const int match = caseAwareMatch(record.entries, word, mask, chosen, metKind);
        query.entryKind = metKind;
        if (match == 0) {
            query.result = 1;
            query.foundSlot = static_cast<int>(slot);
            return query;
        }
        if (match == -3) {
            query.result = 4;
            query.candidates = record.entries[static_cast<std::size_t>(chosen)].others;
            return query;
        }
        if (match == -2) {
            const SpellEntry& entry = record.entries[static_cast<std::size_t>(chosen)];
            if (const PhraseItem* item = findPhraseItem(entry, nextWord)) {
                query.result = -2;
                query.tag = item->tag;
                query.candidates = item->corrections;
                query.foundSlot = static_cast<int>(slot);
                return query;
            }
            // The phrase was not completed. A word that is also valid alone is accepted; one known
            // only from phrases may still be valid in a later slot.
            if (metKind == kEntryValidWithItems) {
                query.result = 1;
                query.entryKind = kEntryValid;
                query.foundSlot = static_cast<int>(slot);
                return query;
            }
            query.entryKind = kEntryValid;
            continue;
        }
        // Not valid: an entry invalidated by the user or a known misspelling stops the search.
        if (metKind == kEntryUserInvalid || metKind == kEntryMisspelling) {
            if (metKind == kEntryMisspelling) {
                const SpellEntry& entry = record.entries[static_cast<std::size_t>(chosen)];
                query.tag = entry.tag;
                query.candidates = entry.others;
            }
            query.result = 0;
            return query;
        }
    }
    query.result = 0;
    query.entryKind = kEntryValid;
    return query;
}

// Returns -1 for a word that is not digits plus one of the four endings, leaving candidates
// untouched; otherwise the ending is checked against the number.
int checkOrdinal(const std::string& word, CandidateList& candidates) {
    std::size_t digits = 0;
    while (digits < word.size() && isAsciiDigit(word[digits])) ++digits;
    if (digits == 0) return -1;
    const std::string number = word.substr(0, digits);
    const std::string suffix = word.substr(digits);
    static const char* const kSuffixes[] = {"st", "nd", "rd", "th"};
    if (std::none_of(std::begin(kSuffixes), std::end(kSuffixes),
                     [&](const char* s) { return equalsIgnoringCase(suffix, s); }))
        return -1;
    std::string expected = "th";
    // A 1 in the tens place takes th whatever follows: 112nd is corrected to 112th, while 22th
    // becomes 22nd.
    if (!(number.size() >= 2 && number[number.size() - 2] == '1')) {
        switch (number.back()) {
            case '1':
                expected = "st";
                break;
            case '2':
                expected = "nd";
                break;
            case '3':
                expected = "rd";
                break;
            default:
                break;
        }
    }
    if (!equalsIgnoringCase(suffix, expected)) {
        candidates.add(number + expected);
        return kKindUnknownWord;
    }
    return kKindCorrect;
}

bool isCurrencyAmount(const std::string& word) {
    static const std::array<const char*, 101> kCurrencies = {
        "$NZ",     "Af",   "Ant.f.", "B.Fr.", "BD",    "BD$",  "BDS$", "BF",   "Br",    "Bs",   "Bs.",  "BZ$",
        "C.V.Esc", "Can$", "CFAF",   "CFPF",  "Ch$",   "Cl$",  "Col$", "CR$",  "D.GI.", "D.M.", "DA",   "Db",
        "DF",      "Dh",   "Din",    "Dkr",   "DM",    "Dr",   "EC$",  "Esc",  "F.Fr",  "Fbu",  "FKr",  "FMG",
        "Fmk",     "Ft",   "GFr",    "HK$",   "I.Re",  "ID",   "IKr",  "JD",   "KD",    "KN",   "KR",   "KSh",
        "Kz",      "Lit",  "LL",     "LM",    "LS",    "LSd",  "LT",   "LuxF", "Lw",    "Mex$", "mk",   "MT",
        "NAf",     "NKr",  "NRs",    "Ns",    "NT$",   "NUr$", "P.Re", "PG",   "Po",    "PRs",  "Ptas", "QR",
        "Rbl.",    "RD$",  "RF",     "Rls",   "RMB\\", "RO",   "Rp",   "Rs",   "S.Fr.", "SKr",  "Sl$",  "So.Sh.",
        "SR",      "SRls", "Sur.f.", "SwF",   "Tk",    "TSh",  "TT$",  "Tug",  "UM",    "US$",  "USh",  "VLit",
        "Wn",      "WS$",  "YD",     "YRls",  "Zl",
    };
    std::size_t first = 0;
    while (first < word.size() && !isAsciiDigit(word[first])) ++first;
    // The prefix runs up to the first digit, dots included, so Bs.50 splits into Bs. and 50; a
    // word without a prefix or without digits is no amount.
    if (first == 0 || first == word.size()) return false;
    for (std::size_t i = first; i < word.size(); ++i)
        if (!isAsciiDigit(word[i]) && word[i] != '.' && word[i] != ',') return false;
    const std::string prefix = word.substr(0, first);
    const bool hasLower = std::any_of(prefix.begin(), prefix.end(), isAsciiLower);
    for (const char* currency : kCurrencies) {
        if (!equalsIgnoringCase(prefix, currency)) continue;
        // A prefix with any small letter must be written as in the list: DKR5 passes for Dkr, dkr5
        // does not.
        return !hasLower || prefix == currency;
    }
    return false;
}

// Returns 0 for nothing to report, 1 for a join the options allow, 2 when a dictionary lookup
// failed, or kKindMissingSpace with the spaced form as candidate.
int checkNumberJoinedToWord(SplState& state, const std::string& word, CandidateList& candidates) {
    std::size_t split = 0;
    while (split < word.size() && (isAsciiDigit(word[split]) || word[split] == '.' || word[split] == ',')) ++split;
    const std::string rest = word.substr(split);
    if (split == 0 || rest.empty()) return 0;
    // With no next word a phrase cannot complete, so only a rest that is valid by itself counts:
    // 12apples becomes 12 apples.
    const WordQuery query = checkWordInSlots(state, rest, std::string());
    if (query.result == 2) return 2;
    if (query.result != 1) return 0;
    if (state.option(kOptOmitSpaceMask) & 0x01) return 1;
    candidates.add(word.substr(0, split) + " " + rest);
    // The kind is returned only when the list holds exactly one candidate, so the caller has to
    // pass an empty list to get it.
    return candidates.items.size() == 1 ? kKindMissingSpace : 0;
}

}  // namespace zmprf::spell
