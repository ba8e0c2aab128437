// ExecSpellCheck: walks a Shift-JIS text one finding per call. Mode 2 finds the next finding, mode 5 hands
// out the candidates of that finding.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/spell/spell_codes.h"
#include "engine/spell/spell_engine.h"
#include "engine/spell/spell_format.h"
#include "engine/spell/spell_punctuation.h"
#include "engine/spell/spell_state.h"
#include "engine/spell/spell_text.h"

namespace zmprf::spell {

namespace {

// Walks a Shift-JIS text word by word and stops at the first thing to report: a sign, a
// misspelling, a small letter opening a sentence or a repeated word. A new text is first scanned
// as a whole for sentence starts. Each step then checks the signs before the next word, cuts the
// word out, looks it up and tests it for repetition. The finding and the place to go on from stay
// in the caller's SplState between calls, while publish copies the finding to SplParam. Candidates
// for an unknown word are made only by the candidates call, which reads the stored finding and
// therefore needs the same text. All positions are byte offsets.
constexpr std::size_t kMaxWordCharacters = 64;
// In half-width bytes. A longer word is remembered as empty, so the word after it cannot count as
// its repetition.
constexpr std::size_t kMaxRememberedWord = 128;
// Upper limit in bytes for "word, space, next word"; above it the next word is dropped and the
// first is looked up alone.
constexpr std::size_t kMaxTwoWordForm = 259;

// Gives 0 at the end of the text, so loops must test the position themselves. A lead byte standing
// last counts as one byte, which keeps position plus length inside the text.
std::size_t charLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    return isSjisLead(b) && pos + 1 < text.size() ? 2 : 1;
}

// The kind drops the width of the character; code that must tell full width from half width reads
// the class itself, where a value above 0 is taken as full width.
int kindAt(std::string_view text, std::size_t pos) { return sjisKind(classifySjisCharQuickly(text, pos)); }
bool isWordCore(int kind) { return kind == 1 || kind == 2 || kind == 3; }
bool isSpaceAt(std::string_view text, std::size_t pos) { return kindAt(text, pos) == 6; }

// Accepts the half-width period and the two-byte full-width one. The bounds test comes first
// because compare throws when the position lies past the end; a single byte left over simply
// compares unequal.
bool isPeriodAt(std::string_view text, std::size_t pos) {
    return pos < text.size() && (text[pos] == '.' || text.compare(pos, 2, "\x81\x44") == 0);
}
bool isCommaAt(std::string_view text, std::size_t pos) {
    return pos < text.size() && (text[pos] == ',' || text.compare(pos, 2, "\x81\x43") == 0);
}

// One word as the extraction cut it.
struct ScannedWord {
    std::size_t start = 0;
    std::size_t end = 0;          // end of the word, a marked period included
    std::size_t skipTo = 0;       // where the scan goes on (past the whole of an over-long word)
    std::size_t periodBytes = 0;  // marked as ending in a period: its byte length
    bool url = false;
    // False means that the word is passed over without a lookup, though it is still remembered as
    // the word before the next one.
    bool checked = false;
    bool hyphenated = false;
    // Not checked only because its first letter alone is a capital and capitalised words are skipped.
    bool capitalisedOnly = false;
    // End of the part that is looked up without the marked period: "etc." at 10 to 14 with a
    // one-byte period gives 13.
    std::size_t lookupEnd() const { return end - periodBytes; }
};

// Compares the first characters with the prefixes in half-width form and regardless of case, so an
// address typed in full width is found too. A prefix whose letters have shape 0 is not accepted.
bool startsInternetAddress(std::string_view text, std::size_t pos) {
    static constexpr std::string_view kPrefixes[] = {"http://", "https://", "ftp://", "news://", "gopher://", "file://"};
    constexpr std::size_t kLongest = 9;
    // The half-width form of the first characters, as long as each gives one byte: a character without a
    // half-width form keeps its two bytes, which no prefix holds, so the prefixes can only match up to it.
    char head[kLongest];
    std::size_t have = 0;
    for (std::size_t i = pos; have < kLongest && i < text.size();) {
        const std::size_t len = charLength(text, i);
        const char half = len == 1 ? text[i]
                                   : halfWidthOf(static_cast<unsigned char>(text[i]) * 256u +
                                                 static_cast<unsigned char>(text[i + 1]));
        if (half == 0) break;
        // Every prefix starts with one of these letters: most words end the test at their first character.
        if (have == 0 && std::strchr("hHfFnNgG", half) == nullptr) return false;
        head[have++] = half;
        i += len;
    }
    for (std::string_view prefix : kPrefixes) {
        // Only the first `have` bytes of head are filled; a longer prefix would be compared with
        // unset bytes.
        if (have < prefix.size()) continue;
        const std::string_view half(head, prefix.size());
        if (!equalsIgnoringCase(half, prefix)) continue;
        std::string letters;
        for (char c : half)
            if (isAsciiLetter(c)) letters += c;
        if (letterShape(letters) != 0) return true;
    }
    return false;
}

// Cuts the word that begins at pos. The index i runs ahead over joining signs while lastCore stays
// behind the last real word character, so signs belong to the word only when another word
// character follows them. The options then decide whether the word is to be checked at all.
ScannedWord extractWord(std::string_view text, std::size_t pos, const SplState& state) {
    ScannedWord word;
    word.start = pos;
    word.url = startsInternetAddress(text, pos);
    std::size_t i = pos, lastCore = pos;
    bool previousFullLetter = false;
    while (i < text.size()) {
        const int cls = classifySjisCharQuickly(text, i);
        const int kind = sjisKind(cls);
        const bool full = cls > 0;
        const std::size_t len = charLength(text, i);
        // Kind 9 counts as part of the word only inside an internet address; elsewhere it ends the
        // word.
        if (isWordCore(kind) || (kind == 9 && word.url)) {
            i += len;
            lastCore = i;
            previousFullLetter = full && kind == 2;
            continue;
        }
        if (kind == 7 || kind == 8 || (kind >= 10 && kind <= 15)) {
            // A full-width sign joins only directly after a full-width letter. The flag is cleared
            // after each sign, so a second full-width sign in a row ends the word.
            if (full && !previousFullLetter) break;
            i += len;
            previousFullLetter = false;
            continue;
        }
        // Moving i past lastCore is what lets the period test below see this period.
        if (kind == 17 && !full) ++i;  // the first period of a half-width ellipsis stays with the word
        break;
    }
    word.end = lastCore;
    // Signs crossed after the last word character are dropped again, except a period standing
    // directly behind it. If i never moved past lastCore, a following period was not joined and
    // stays outside.
    if (lastCore < i && isPeriodAt(text, lastCore)) {
        const std::size_t period = charLength(text, lastCore);
        word.end = lastCore + period;
        // Before a comma the period stays in the word but is not marked, so "etc.," is looked up
        // only as "etc.", never without its period.
        if (!isCommaAt(text, word.end)) word.periodBytes = period;
    }
    std::string half;
    toHalfWidthWord(text.substr(word.start, word.end - word.start), half);
    if (word.periodBytes != 0) {
        const auto periods = std::count(half.begin(), half.end(), '.');
        const bool capital = std::any_of(half.begin(), half.end(), isAsciiUpper);
        const bool small = std::any_of(half.begin(), half.end(), isAsciiLower);
        // Abbreviations keep their last period as part of the word: "U.S." has two periods and no
        // small letter, "e.g." two and no capital, so both are looked up whole. "Ph.D." has both
        // cases and stays marked.
        if (periods >= 3 || (periods == 2 && (!capital || !small))) word.periodBytes = 0;
    }
    // Length: a word of 65 characters or more is cut to 64 bytes and not checked.
    std::size_t characters = 0;
    for (std::size_t k = word.start; k < word.end; k += charLength(text, k)) ++characters;
    // With 70 half-width characters, end becomes start + 64 and skipTo keeps the old end, so the
    // scan does not start again in the middle of the word.
    if (characters > kMaxWordCharacters) {
        word.skipTo = word.end;
        word.end = word.start + std::min<std::size_t>(kMaxWordCharacters, word.end - word.start);
        word.periodBytes = 0;
        return word;
    }
    if (word.end == word.start) return word;
    std::string body;
    toHalfWidthWord(text.substr(word.start, word.lookupEnd() - word.start), body);
    bool checked = true;
    bool capitalised = false;
    // For an address only the internet option counts; the tests on digits, capitals and number of
    // letters are for ordinary words.
    if (word.url) {
        checked = state.option(kOptIgnoreInternet) == 0;
    } else {
        const std::string_view raw = text.substr(word.start, word.lookupEnd() - word.start);
        const bool hasFull =
            std::any_of(raw.begin(), raw.end(), [](char c) { return isSjisLead(static_cast<unsigned char>(c)); });
        const bool hasDigit = std::any_of(body.begin(), body.end(), isAsciiDigit);
        std::string letters;
        for (char c : body)
            if (isAsciiLetter(c)) letters += c;
        const int shape = letterShape(letters);
        if (hasFull && state.option(kOptIgnoreFullWidth)) checked = false;
        if (hasDigit && state.option(kOptIgnoreDigits)) checked = false;
        // Kept apart from `checked` so that the caller can tell a word skipped for its capital
        // alone from one skipped for another reason as well, and may still check the former.
        capitalised = shape == 2 && state.option(kOptIgnoreInitialCapital);
        if (!std::any_of(body.begin(), body.end(), isAsciiLower) && state.option(kOptIgnoreAllCapitals))
            checked = false;
        // Looks for a mail address: the sign needs a character on each side and must not be
        // doubled. "a@b" passes, while "@b", "a@" and "a@@b" do not.
        const std::size_t at = body.find('@', 1);
        if (at != std::string::npos && body[at - 1] != '@' && at + 1 < body.size() && body[at + 1] != '@' &&
            state.option(kOptIgnoreInternet))
            checked = false;
        // Fewer than two letters are not worth a lookup, unless the word is one single letter: "a"
        // is checked, "3d" is not, and "1st" is because it has two letters.
        if (letters.size() < 2 && !(body.size() == 1 && letters.size() == 1)) checked = false;
    }
    // A skipped word gives its marked period back, so it is remembered without it and the period
    // is seen again as a sign before the next word.
    if (!checked || capitalised) {
        word.capitalisedOnly = checked;
        word.end -= word.periodBytes;
        word.periodBytes = 0;
        return word;
    }
    word.checked = true;
    word.hyphenated = body.find('-') != std::string::npos;
    return word;
}

// Copies a string into a caller buffer of `size` bytes.
void copyOut(char* buffer, std::size_t size, const std::string& text) {
    // The caller may leave out a buffer. The size must be at least 1, since size - 1 would wrap
    // round at 0; longer text is cut to leave room for the closing NUL.
    if (buffer == nullptr) return;
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Lives for one call only and holds references to the caller's structures. Whatever the next call
// needs has to be put into state_.
class TextCheck {
public:
    TextCheck(SplState& state, SplText& block, SplParam& param)
        : state_(state),
          block_(block),
          param_(param),
          text_(block.text != nullptr ? std::string_view(block.text) : std::string_view()) {}

    int modeAll();
    int modeCandidates();

private:
    void prepare();
    void scanSentences();
    // Whether the word is a known misspelling in small letters and an English word in small letters follows it
    // (after a comma, if one stands there).
    bool opensKnownMisspelling(const ScannedWord& word);
    // Relies on sentenceStarts being in ascending order. Position 0 is never reported as a
    // sentence start.
    bool atSentenceStart(std::size_t pos) const {
        return pos != 0 && std::binary_search(state_.sentenceStarts.begin(), state_.sentenceStarts.end(), pos);
    }
    struct Word;
    // Checks one extracted word; false on a dictionary read error.
    bool checkWord(const ScannedWord& word, bool repeatedActive, bool& reported);
    // The dictionary and list lookups of a word: its finding kind, or -1 on a read error.
    int checkLookups(const Word& word, SpellFinding& finding, std::size_t& next);
    int checkHyphenated(const Word& word, SpellFinding& finding);
    int checkPlain(const Word& word, SpellFinding& finding, std::size_t& next);
    // The kind after the repeated-word check of a correct word.
    int repetitionOf(const std::string& half, int kind, bool repeatedActive);
    int lookupGeneral(const std::string& half, const std::string& next, WordQuery& query, CandidateList& candidates,
                      const std::string& raw);
    void remember(const std::string& half);
    void publish(int mode);
    int endOfText();
    // A failed dictionary read has the same status, 32, as a call with a bad mode or no text.
    int readError() {
        param_.status = 32;
        return -1;
    }

    SplState& state_;
    SplText& block_;
    SplParam& param_;
    std::string_view text_;
};

// Runs once for each new text and clears newText, so later calls carry on from nextPosition.
// previousTextEndedSentence is left alone here because scanSentences still needs the value from
// the text before.
void TextCheck::prepare() {
    state_.currentWord.clear();
    state_.previousWord.clear();
    state_.acceptedRepetition = false;
    state_.nextPosition = block_.position;
    state_.haveFinding = false;
    scanSentences();
    block_.newText = 0;
}

// Collects the positions where a sentence begins. A run is a stretch of word characters and kind 8
// signs, continued across periods inside a word; it is judged when a sign or space ends it. For
// "Done. More" the period ends a run of four letters and position 6 is stored, provided that
// "Done." has no record of its own.
void TextCheck::scanSentences() {
    state_.sentenceStarts.clear();
    bool endedSentence = false;  // the last sentence end found runs to the end of the text
    auto addStart = [&](std::size_t from) {
        std::size_t p = from;
        while (p < text_.size()) {
            const int kind = kindAt(text_, p);
            if (kind != 6 && kind != 7 && kind != 4) break;
            p += charLength(text_, p);
        }
        std::size_t q = p;
        while (q < text_.size() && isSpaceAt(text_, q)) q += charLength(text_, q);
        // Kind 5 directly after the gap means that no start is recorded there.
        if (p < text_.size() && kindAt(text_, q) != 5) state_.sentenceStarts.push_back(p);
        // Set anew by each sentence end, so the last one decides. After "Done. " only a space
        // follows and the flag is true: the next text may then open a sentence.
        endedSentence = q >= text_.size();
    };
    // The start of the text: only after leading spaces, and only when the text before ended a sentence.
    if (state_.previousTextEndedSentence && isSpaceAt(text_, block_.position)) {
        std::size_t p = block_.position;
        while (p < text_.size() && isSpaceAt(text_, p)) p += charLength(text_, p);
        if (p < text_.size()) state_.sentenceStarts.push_back(p);
    }
    std::size_t runStart = std::string_view::npos, letters = 0, periods = 0;
    for (std::size_t i = 0; i < text_.size();) {
        const int kind = kindAt(text_, i);
        const std::size_t len = charLength(text_, i);
        if (isWordCore(kind) || kind == 8) {
            if (runStart == std::string_view::npos) {
                runStart = i;
                letters = periods = 0;
            }
            if (kind == 2) ++letters;
            i += len;
            continue;
        }
        if (kind == 13 && isPeriodAt(text_, i + len)) {
            // Two or more periods (also with spaces between) are an ellipsis: they end nothing.
            std::size_t j = i;
            while (j < text_.size() && (isPeriodAt(text_, j) || isSpaceAt(text_, j) || kindAt(text_, j) == 50))
                j += charLength(text_, j);
            runStart = std::string_view::npos;
            i = j;
            continue;
        }
        // Needs two letters or more, so an initial such as "A." ends no sentence, and fewer than
        // 129 bytes with the sign included.
        const bool wordBefore = runStart != std::string_view::npos && letters >= 2 && i + len - runStart < 129;
        std::size_t after = i + len;
        // "U.S. is": the first period is followed by a letter, so periods becomes 1 and the run
        // goes on. The last period is then refused by the test for periods == 0 and starts no
        // sentence.
        if (kind == 13 && runStart != std::string_view::npos) {
            const int next = kindAt(text_, after);
            if (next == 1 || next == 2 || next == 3) {  // a period inside a word ("U.S.")
                ++periods;
                i = after;
                continue;
            }
            // Kinds 5 and 7 after the period are still counted to the sentence that ends; a space
            // or the end of the text must follow them.
            while (after < text_.size() && (kindAt(text_, after) == 5 || kindAt(text_, after) == 7))
                after += charLength(text_, after);
            if (wordBefore && periods == 0 && (after >= text_.size() || isSpaceAt(text_, after))) {
                std::string half;
                toHalfWidthWord(text_.substr(runStart, i + len - runStart), half);
                // A word with a record of its own (Mr., e.g., the misspelt eg.) ends no sentence.
                const WordQuery query = checkWordInSlots(state_, half, std::string());
                const bool record = query.result == 1 || query.result == 4 || query.result == -2 ||
                                    query.entryKind == kEntryMisspelling;
                if (!record) addStart(after);
            }
        } else if ((kind == 14 || kind == 15) && wordBefore && (after >= text_.size() || isSpaceAt(text_, after))) {
            // These marks need no dictionary lookup, as they cannot belong to an abbreviation's
            // record, but a space or the end of the text must follow directly.
            addStart(after);
        }
        runStart = std::string_view::npos;
        i += len;
    }
    state_.previousTextEndedSentence = endedSentence;
}

// Must run after the repetition check, which compares the word with the old currentWord.
void TextCheck::remember(const std::string& half) {
    state_.previousWord = state_.currentWord;
    state_.currentWord = half.size() <= kMaxRememberedWord ? half : std::string();
}

// Turns the answer of one dictionary lookup into a finding kind: 2 is a read error and gives -1, 1
// is correct, 4 is another spelling variety, -2 is a record for the phrase with the next word.
// Candidates are rebuilt after raw, the word as it stands in the text.
int TextCheck::lookupGeneral(const std::string& half, const std::string& next, WordQuery& query,
                             CandidateList& candidates, const std::string& raw) {
    query = checkWordInSlots(state_, half, next);
    if (query.result == 2) return -1;
    if (query.result == 1) return kKindCorrect;
    if (query.result == 4) {
        for (const std::string& c : query.candidates) candidates.add(rebuildCandidate(c, raw));
        // With the option off the word is correct, although its candidates have already been
        // added; callers must go by the kind and not by the list.
        return state_.option(kOptUnifySpelling) ? kKindOtherVariety : kKindCorrect;
    }
    if (query.result == -2) {
        for (const std::string& c : query.candidates) candidates.add(rebuildCandidate(c, raw));
        return kindOfErrorClass(query.tag);
    }
    if (query.entryKind == kEntryMisspelling) {
        for (const std::string& c : query.candidates) candidates.add(rebuildCandidate(c, raw));
        return kindOfErrorClass(query.tag);
    }
    return kKindUnknownWord;
}

// The word under check: its text as it stands (with and without a marked period), its half-width form and
// the next word when exactly one space separates them.
struct TextCheck::Word {
    // A reference, so the ScannedWord has to outlive this object.
    const ScannedWord& scanned;
    // nextHalf stays empty when there is no usable next word; that is how the lookups know that
    // there is no two-word form.
    std::string raw, rawWithPeriod, half, nextHalf;
    ScannedWord second;
};

// Tries the whole word, then its parts, then the parts run together, and reports an unknown word
// only when all fail. In "well-knwon" the parts are at 0 and 5; if only the second fails, the
// finding starts 5 bytes into the word and names "knwon".
int TextCheck::checkHyphenated(const Word& w, SpellFinding& finding) {
    WordQuery query;
    int kind = lookupGeneral(w.half, std::string(), query, finding.candidates, w.raw);
    if (kind != kKindUnknownWord) return kind;
    // Each part by itself; then the word without hyphens.
    std::vector<std::pair<std::size_t, std::size_t>> failed;
    // The limit includes the size itself, so a hyphen at the end yields one more, empty part,
    // which passes because it has no letters.
    for (std::size_t from = 0; from <= w.half.size();) {
        const std::size_t dash = std::min(w.half.find('-', from), w.half.size());
        const std::string part = w.half.substr(from, dash - from);
        const auto letters = std::count_if(part.begin(), part.end(), isAsciiLetter);
        const int shape = letterShape(part);
        // A part without letters, or with one letter among other characters, passes unseen. A lone
        // letter such as the "e" of "e-mail" goes to the dictionary.
        bool ok = letters == 0 || (letters == 1 && part.size() > 1) ||
                  (shape == 2 && state_.option(kOptIgnoreInitialCapital)) ||
                  (shape == 4 && state_.option(kOptIgnoreAllCapitals));
        if (!ok) {
            const WordQuery partQuery = checkWordInSlots(state_, part, std::string());
            if (partQuery.result == 2) return -1;
            // Stricter than for a whole word: another spelling variety does not make a part
            // correct.
            ok = partQuery.result == 1;
        }
        if (!ok) failed.emplace_back(from, dash - from);
        from = dash + 1;
    }
    if (failed.empty()) return kKindCorrect;
    std::string joined = w.half;
    joined.erase(std::remove(joined.begin(), joined.end(), '-'), joined.end());
    const WordQuery whole = checkWordInSlots(state_, joined, std::string());
    if (whole.result == 2) return -1;
    if (whole.result == 1) return kKindCorrect;
    // Offsets were counted in the half-width form. They fit the original only if both have the
    // same length; otherwise the finding keeps the whole word.
    if (failed.size() == 1 && w.raw.size() == w.half.size()) {  // one failed part names the finding
        finding.start = w.scanned.start + failed[0].first;
        finding.text = w.raw.substr(failed[0].first, failed[0].second);
    }
    return kKindUnknownWord;
}

// Expects a word that is not empty. Rules for numbers come first, and the dictionary is asked only
// while kind is still negative, that is, undecided.
int TextCheck::checkPlain(const Word& w, SpellFinding& finding, std::size_t& next) {
    const bool digitStart = isAsciiDigit(w.half[0]);
    int kind = -1;
    if (digitStart) {
        kind = checkOrdinal(w.half, finding.candidates);
        if (kind < 0) {
            const int joined = checkNumberJoinedToWord(state_, w.half, finding.candidates);
            if (joined == 2) return -1;
            // Any other answer leaves kind undecided, so the dictionary has the last word.
            if (joined == kKindMissingSpace || joined == kKindCorrect) kind = joined;
        }
    } else if (isAsciiDigit(w.half.back()) && isCurrencyAmount(w.half)) {
        kind = kKindCorrect;
    }
    if (kind < 0) {
        WordQuery query;
        kind = lookupGeneral(w.half, w.nextHalf, query, finding.candidates, w.raw);
        if (kind < 0) return -1;
        if (query.result == -2) {
            // The phrase of two words: the finding names both, and the check goes on after them.
            finding.text = std::string(text_.substr(w.scanned.start, w.second.lookupEnd() - w.scanned.start));
            // Moves the scan behind the second word; otherwise it would be checked again by
            // itself. Its marked period, if any, is left for the scan.
            next = w.second.lookupEnd();
        }
    }
    if (kind == kKindUnknownWord && digitStart && (state_.option(kOptOmitSpaceMask) & 0x01)) {
        // Checked again without its leading digits; the finding names the rest.
        std::size_t digits = 0;
        while (digits < w.half.size() && isAsciiDigit(w.half[digits])) ++digits;
        // Cutting by the same number of bytes is right only when both forms are equally long. For
        // "3wrod" digits is 1: "wrod" is looked up and the finding starts one byte later.
        if (digits < w.half.size() && w.raw.size() == w.half.size()) {
            // Candidates gathered for the whole word do not fit the rest without its digits.
            finding.candidates.clear();
            WordQuery query;
            kind = lookupGeneral(w.half.substr(digits), std::string(), query, finding.candidates, w.raw.substr(digits));
            if (kind < 0) return -1;
            finding.start = w.scanned.start + digits;
            finding.text = w.raw.substr(digits);
        }
    }
    return kind;
}

// Ignore lists come before the dictionaries, so an ignored word is correct even if it has a
// misspelling record.
int TextCheck::checkLookups(const Word& w, SpellFinding& finding, std::size_t& next) {
    // Words to ignore: the word (a marked period left out: an ignored word also ends a sentence) or its
    // two-word form.
    if (anyIgnoreListHolds(state_, w.half) ||
        (!w.nextHalf.empty() && anyIgnoreListHolds(state_, w.half + " " + w.nextHalf)))
        return kKindCorrect;
    if (w.scanned.periodBytes == 0)
        return w.scanned.hyphenated ? checkHyphenated(w, finding) : checkPlain(w, finding, next);
    // A word marked as ending in a period: with its period first, then without it; either found makes it
    // correct. Otherwise the finding is the word without its period, unless the form with the period has a
    // record of its own (a known misspelling such as "eg.").
    std::string withPeriod;
    toHalfWidthWord(w.rawWithPeriod, withPeriod);
    WordQuery query;
    // A separate copy keeps the candidates of the two forms apart; only one of the two findings is
    // returned.
    SpellFinding withPeriodFinding = finding;
    const int kindWithPeriod =
        lookupGeneral(withPeriod, std::string(), query, withPeriodFinding.candidates, w.rawWithPeriod);
    if (kindWithPeriod < 0 || kindWithPeriod == kKindCorrect) return kindWithPeriod;
    const int kind = w.scanned.hyphenated ? checkHyphenated(w, finding) : checkPlain(w, finding, next);
    if (kind < 0 || kind == kKindCorrect || kindWithPeriod == kKindUnknownWord) return kind;
    // Also brings back the original start, which the check without the period may have moved to a
    // part of the word.
    finding = std::move(withPeriodFinding);
    finding.text = w.rawWithPeriod;
    return kindWithPeriod;
}

// Only a correct word can become a repetition, so a word with another finding keeps that one. With
// "had had had" the first clears the flag, the second is accepted and sets it, and the third is
// reported.
int TextCheck::repetitionOf(const std::string& half, int kind, bool repeatedActive) {
    if (kind != kKindCorrect) return kind;
    if (!repeatedActive || state_.currentWord.empty() || !equalsIgnoringCase(half, state_.currentWord)) {
        state_.acceptedRepetition = false;
        return kind;
    }
    static const char* const kExceptions[] = {"had", "that", "so", "can", "will", "very"};
    if (equalsIgnoringCase(half, "etc.") || equalsIgnoringCase(half, "etc")) {
        state_.acceptedRepetition = false;
        return kind;
    }
    const bool exception = std::any_of(std::begin(kExceptions), std::end(kExceptions),
                                       [&](const char* e) { return equalsIgnoringCase(half, e); });
    if (exception && !state_.acceptedRepetition) {
        state_.acceptedRepetition = true;  // the first repetition of these is accepted
        return kind;
    }
    return kKindRepeated;
}

bool TextCheck::opensKnownMisspelling(const ScannedWord& word) {
    std::string half;
    const std::string_view raw = text_.substr(word.start, word.end - word.start);
    // Words that cannot be turned into half width, and hyphenated ones, are left as skipped.
    if (!toHalfWidthWord(raw, half) || half.find('-') != std::string::npos) return false;
    std::size_t after = word.end;
    if (after < text_.size() && text_[after] == ',') ++after;
    while (after < text_.size() && isSpaceAt(text_, after)) after += charLength(text_, after);
    // At least a comma or a space must have been passed, and the next word must begin with a
    // half-width small letter; before another capital the word may be part of a name.
    if (after == word.end || after >= text_.size() || !isAsciiLower(text_[after])) return false;
    for (char& c : half) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const WordQuery query = checkWordInSlots(state_, half, std::string());
    // Result 0 shuts out correct words, other varieties and also a read error, which therefore
    // just leaves the word skipped.
    return query.result == 0 && query.entryKind == kEntryMisspelling;
}

// Checks one word and stores a finding if there is one. On a read error it returns before
// nextPosition is moved, so a later call meets the same word again.
bool TextCheck::checkWord(const ScannedWord& scanned, bool repeatedActive, bool& reported) {
    reported = false;
    SpellFinding finding;
    finding.start = scanned.start;
    Word w{scanned,
           std::string(text_.substr(scanned.start, scanned.lookupEnd() - scanned.start)),
           std::string(text_.substr(scanned.start, scanned.end - scanned.start)),
           {},
           {},
           {}};
    finding.text = w.raw;
    std::size_t next = scanned.end;
    WordForm form;
    // A word that cannot be normalised is reported as unknown at once, without lookups and without
    // being remembered.
    if (normaliseSpellWord(0, w.rawWithPeriod, form) != kWordOk) {
        finding.kind = kKindUnknownWord;
    } else {
        toHalfWidthWord(w.raw, w.half);
        // A two-word form is tried only across exactly one space: after a second space the
        // character is no word character and the test below fails. Words with a marked period or a
        // hyphen are looked up alone.
        if (scanned.periodBytes == 0 && !scanned.hyphenated && isSpaceAt(text_, scanned.end)) {
            const std::size_t after = scanned.end + charLength(text_, scanned.end);
            if (after < text_.size() && isWordCore(kindAt(text_, after))) {
                w.second = extractWord(text_, after, state_);
                if (w.second.checked)
                    toHalfWidthWord(text_.substr(w.second.start, w.second.lookupEnd() - w.second.start), w.nextHalf);
                if (w.half.size() + 1 + w.nextHalf.size() > kMaxTwoWordForm) w.nextHalf.clear();
            }
        }
        // Done ahead of the lookups, so learnt replacements enter the candidate list before those
        // of the dictionary.
        finding.learnt = learntReplacements(state_, w.rawWithPeriod, finding.candidates, finding.learntWord);
        int kind = checkLookups(w, finding, next);
        if (kind < 0) return false;
        const bool lowerCaseStart = kind == kKindCorrect && state_.option(kOptLowerCaseStart) &&
                                    atSentenceStart(scanned.start) && isAsciiLower(w.half[0]);
        if (lowerCaseStart) {
            kind = kKindLowerCaseStart;
            // A correct word can still carry candidates, from learnt replacements or another
            // spelling variety; only the capitalised form belongs to this finding.
            finding.candidates.clear();
            std::string capital = w.half;
            capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
            finding.candidates.add(rebuildCandidate(capital, w.raw));
        }
        // Comes after the sentence-start test, so a small letter at the start takes precedence
        // over a repetition.
        kind = repetitionOf(w.half, kind, repeatedActive);
        remember(w.half);
        finding.kind = kind;
    }
    state_.nextPosition = next;
    if (finding.kind == kKindCorrect) return true;
    // Without candidates the word itself is put forward, except for a repetition, where learntWord
    // is not filled in. Otherwise the first candidate serves when nothing was learnt.
    if (finding.candidates.items.empty() && finding.kind != kKindRepeated)
        finding.learntWord = finding.text;
    else if (finding.learntWord.empty() && !finding.candidates.items.empty())
        finding.learntWord = finding.candidates.items[0];
    state_.finding = std::move(finding);
    state_.haveFinding = true;
    reported = true;
    return true;
}

// Copies the stored finding to the caller's structure for both modes; only the candidates mode
// goes on to set resultFlags.
void TextCheck::publish(int mode) {
    const SpellFinding& f = state_.finding;
    param_.kind = static_cast<int16_t>(f.kind);
    copyOut(param_.word, kSplWordBuffer, f.text);
    copyOut(param_.learntWord, kSplWordBuffer, f.learntWord);
    param_.learntFlag = f.learnt ? 1 : 0;
    param_.candidateCount = static_cast<uint16_t>(f.candidates.items.size());
    // Writes the candidates one after another, each closed by NUL, and a byte 0xFF after the last:
    // "the" and "then" take 4 + 5 + 1 = 10 bytes. The caller's buffer must have room for all of
    // it.
    if (param_.candidates != nullptr) {
        std::size_t pos = 0;
        for (const std::string& c : f.candidates.items) {
            std::memcpy(param_.candidates + pos, c.data(), c.size());
            pos += c.size();
            param_.candidates[pos++] = '\0';
        }
        param_.candidates[pos] = static_cast<char>(0xFF);
    }
    if (param_.replacementWord != nullptr) param_.replacementWord[0] = '\0';
    // The caller gets the start of the finding, while the scan itself goes on from
    // state_.nextPosition.
    block_.position = static_cast<uint32_t>(f.start);
    param_.resultState = 2;
    if (mode == kSplModeAll) return;
    const int kind = f.kind;
    const bool hasCandidates = !f.candidates.items.empty();
    uint16_t flags = 0;
    // An unknown word without a space gives 4 + 8 = 12, and 15 once it has candidates.
    if (kind == kKindUnknownWord || (kind >= 5 && kind <= 14)) {
        flags = 4;
        std::string half;
        toHalfWidthWord(f.text, half);
        if (half.find(' ') == std::string::npos) flags |= 8;
        if (hasCandidates) flags |= 3;
    } else if (kind == kKindCorrect) {
        flags = f.learntWord != f.text ? 1 : 0;
    } else if (kind == kKindRepeated) {
        flags = 1;
    } else {
        flags = static_cast<uint16_t>((hasCandidates ? 1 : 0) | (kind != kKindLowerCaseStart ? 2 : 0));
    }
    param_.resultFlags = flags;
}

// Success with resultState 1 instead of 2 tells the caller that the text is done. Dropping the
// finding makes a following candidates call come back empty, and firstWordAfterEnd keeps the next
// word from counting as a repetition across the end.
int TextCheck::endOfText() {
    if (param_.word) param_.word[0] = '\0';
    if (param_.learntWord) param_.learntWord[0] = '\0';
    if (param_.candidates) param_.candidates[0] = static_cast<char>(0xFF);
    param_.candidateCount = 0;
    param_.learntFlag = 0;
    param_.kind = kKindCorrect;
    param_.resultState = 1;
    block_.position = 0;
    state_.endReached = true;
    state_.firstWordAfterEnd = true;
    state_.haveFinding = false;
    return 0;
}

// Goes on from nextPosition until something is to be reported or the text ends. Signs are checked
// before the word behind them, so findings come in text order.
int TextCheck::modeAll() {
    if (block_.newText) prepare();
    param_.resultState = 0;
    while (true) {
        std::size_t pos = state_.nextPosition;
        if (state_.option(kOptPunctuation)) {
            // Every stretch of signs before the next word; characters of other scripts separate stretches.
            std::size_t at = pos;
            while (at < text_.size() && !isWordCore(kindAt(text_, at))) {
                const int kind = kindAt(text_, at);
                if (kind == 50 || kind == 20) {
                    at += charLength(text_, at);
                    continue;
                }
                std::size_t end = at;
                PunctuationFinding found;
                if (checkPunctuationStretch(text_, at, end, found)) {
                    SpellFinding& f = state_.finding;
                    f = SpellFinding();
                    f.kind = found.kind;
                    f.start = found.start;
                    f.text = found.text;
                    for (const std::string& c : found.candidates) f.candidates.add(c);
                    if (!f.candidates.items.empty()) f.learntWord = f.candidates.items[0];
                    state_.haveFinding = true;
                    // The next call resumes behind these signs and does not report them twice.
                    state_.nextPosition = end;
                    state_.endReached = false;
                    setPunctuationFindingStands(true);
                    publish(kSplModeAll);
                    return 0;
                }
                // Guarantees at least one byte of progress even when the check left end where it
                // was.
                at = std::max(end, at + 1);
            }
        }
        // Any sign between two equal words cancels the repetition: "the, the" is not reported.
        bool onlySpaces = true;
        // Whether the word opens an English sentence: it starts the text, or Japanese text or a sentence's end
        // mark stands before it (a period, ? or ! never is a trail byte of Shift-JIS).
        bool opensSentence = pos == 0 || text_[pos - 1] == '.' || text_[pos - 1] == '?' || text_[pos - 1] == '!';
        while (pos < text_.size() && !isWordCore(kindAt(text_, pos))) {
            if (!isSpaceAt(text_, pos)) onlySpaces = false;
            const int kind = kindAt(text_, pos);
            if (kind == 50 || kind == 13 || kind == 14 || kind == 15) opensSentence = true;
            pos += charLength(text_, pos);
        }
        if (pos >= text_.size()) return endOfText();
        const bool repeatedActive = state_.option(kOptRepeatedWords) == 1 && !state_.firstWordAfterEnd && onlySpaces;
        state_.firstWordAfterEnd = false;
        // Forgets the word before the break. In "the, the the" the second word is compared with
        // nothing but then remembered, so the third is reported.
        if (!repeatedActive) {
            state_.currentWord.clear();
            state_.acceptedRepetition = false;
        }
        param_.notAtSentenceStart = atSentenceStart(pos) ? 0 : 1;
        param_.repeatedWordCheck = repeatedActive ? 1 : 0;
        ScannedWord word = extractWord(text_, pos, state_);
        // A capitalised word that opens an English sentence is still checked when it is a known misspelling in
        // small letters (Writting the file failed); alone it may be a name.
        if (!word.checked && word.capitalisedOnly && opensSentence && opensKnownMisspelling(word)) {
            word.checked = true;
        }
        // An empty word would hold the loop at the same place; step over one character instead.
        if (word.end <= word.start) {
            state_.nextPosition = pos + std::max<std::size_t>(1, charLength(text_, pos));
            continue;
        }
        if (!word.checked) {
            std::string half;
            toHalfWidthWord(text_.substr(word.start, word.end - word.start), half);
            // A skipped word is never reported as a repetition itself, but the next checked word
            // is compared with it.
            remember(half);
            state_.nextPosition = std::max(word.end, word.skipTo);
            continue;
        }
        bool reported = false;
        setPunctuationFindingStands(false);
        if (!checkWord(word, repeatedActive, reported)) return readError();
        // checkWord has already moved nextPosition, so the loop simply takes the next word.
        if (!reported) continue;
        state_.endReached = false;
        publish(kSplModeAll);
        return 0;
    }
}

// Works on the finding stored by the last scanning call and does not move the scan. Without one it
// answers with the correct kind and resultState 0.
int TextCheck::modeCandidates() {
    if (!state_.haveFinding) {
        param_.kind = kKindCorrect;
        param_.resultState = 0;
        return 0;
    }
    SpellFinding& f = state_.finding;
    // Other kinds got their candidates during the check. The mark is set before the work, so a
    // repeated call publishes the same list and does not build it again.
    if (f.kind == kKindUnknownWord && !f.candidatesMade) {
        f.candidatesMade = true;
        if (!makeCandidates(state_, f, surroundingsOf(text_, f.start, f.start + f.text.size()))) return readError();
    }
    publish(kSplModeCandidates);
    return 0;
}

}  // namespace

// Entry point for both modes; returns 0, or -1 with the reason in status. param must not be null,
// as status is written before any test.
int ExecSpellCheck(int mode, SplText* text, SplParam* param) {
    param->status = 0;
    if (param->state == nullptr) {
        param->status = 43;
        return -1;
    }
    if (text == nullptr || (mode != kSplModeAll && mode != kSplModeCandidates)) {
        param->status = 32;
        return -1;
    }
    // Taken over on every call, so changed options apply from the next word on, also in the middle
    // of a text.
    param->state->options = param->options;
    TextCheck check(*param->state, *text, *param);
    return mode == kSplModeAll ? check.modeAll() : check.modeCandidates();
}

}  // namespace zmprf::spell
