/*
 * Checks words of ASCII or full-width letters, apostrophes included, against one of eight settings
 * for width and case, and proposes the word rewritten to fit. configure picks the setting and must
 * have enabled the rule before checkChars runs, because kSettings is indexed by mode_ without a
 * further check. checkChars takes in the word from the given character, tests the kind of its
 * letters, and on a mismatch has candidateFor build the replacement.
 */
#include "engine/rules/style/alphabet_char_func.h"

#include <string>

#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/format_string.h"
#include "engine/foundation/map_string.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

namespace {

constexpr std::uint32_t kLower = 0x100;
constexpr std::uint32_t kUpper = 0x200;

// Per setting 1-8: the kinds accepted in a word (bit per kind), the kind the first letter must have (0: any
// accepted), the mapping flags of the candidate and whether it is full width.
struct Setting {
    std::uint32_t accepted;
    int firstKind;
    std::uint32_t mapping;
    bool fullWidth;
};

constexpr std::uint32_t bit(int kind) { return 1u << kind; }

// Row 0 is a filler so that mode_ indexes the table directly. Rows 7 and 8 accept both cases and
// map only the width.
constexpr Setting kSettings[9] = {
    {0, 0, 0, false},
    {bit(1) | bit(3), 0, lcmapflag::kHalfWidth | kLower, false},
    {bit(2) | bit(3), 0, lcmapflag::kHalfWidth | kUpper, false},
    {bit(1) | bit(3), 2, lcmapflag::kHalfWidth | kLower, false},
    {bit(4) | bit(6), 0, lcmapflag::kFullWidth | kLower, true},
    {bit(5) | bit(6), 0, lcmapflag::kFullWidth | kUpper, true},
    {bit(4) | bit(6), 5, lcmapflag::kFullWidth | kLower, true},
    {bit(1) | bit(2) | bit(3), 0, lcmapflag::kHalfWidth, false},
    {bit(4) | bit(5) | bit(6), 0, lcmapflag::kFullWidth, true},
};

}  // namespace

AlphabetCharFunc::AlphabetCharFunc() : AlphabetCharFunc(rosterEntry("AlphabetCharFunc")) {}

AlphabetCharFunc::AlphabetCharFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void AlphabetCharFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"字種統一（英字）");
    if (mode_ < 1 || mode_ > 8) {
        setEnabled(false);
        return;
    }
    const std::u16string setting = ruleMessage("AlphabetCharFunc", "setting." + std::to_string(mode_));
    reason_ = formatString(ruleMessage("AlphabetCharFunc", "reason").c_str(), setting);
    detail_ = formatString(ruleMessage("AlphabetCharFunc", "detail").c_str(), setting);
    mapping_ = kSettings[mode_].mapping;
    setEnabled(true);
}

int AlphabetCharFunc::letterKind(char16_t c) {
    if (c >= u'a' && c <= u'z') return 1;
    if (c >= u'A' && c <= u'Z') return 2;
    if (c == u'\'') return 3;
    if (c >= u'ａ' && c <= u'ｚ') return 4;
    if (c >= u'Ａ' && c <= u'Ｚ') return 5;
    if (c == u'’') return 6;
    return 0;
}

std::u16string AlphabetCharFunc::candidateFor(const std::u16string& word, bool apostrophe) const {
    const Setting& setting = kSettings[mode_];
    std::u16string out;
    if (!mapString(setting.mapping, word, out)) return word;
    // The mapping has made the letters lower case, and upper case lies 0x20 below in both widths:
    // under setting 3, HELLO becomes hello, then Hello. This relies on the word starting with a
    // letter, which checkChars ensures.
    if (setting.firstKind != 0 && !out.empty()) out[0] = static_cast<char16_t>(out[0] - 0x20);
    if (setting.fullWidth && apostrophe) {
        for (char16_t& c : out) {
            // The width mapping gives ＇ for an ASCII apostrophe, which letterKind does not count
            // as part of a word; the full-width settings accept ’ instead.
            if (c == u'＇') c = u'’';
        }
    }
    return out;
}

bool AlphabetCharFunc::checkChars(CharIterator& chars, EventManager& events) {
    const int firstKind = letterKind(*chars.text());
    // An apostrophe continues a word but cannot start one.
    if (firstKind == 0 || firstKind == 3 || firstKind == 6) return false;
    const Setting& setting = kSettings[mode_];
    const CharIterator start = chars;
    CharIterator last = chars;
    bool mismatch = setting.firstKind != 0 && firstKind != setting.firstKind;
    bool apostrophe = false;
    for (CharIterator it = chars; it.isValid(); it.forward(1)) {
        // The typographic apostrophe ’ is a full-width character (Japanese fonts set it in a full cell), so a
        // half-width setting reports it even inside a word of ASCII letters (don’t → don't).
        const int kind = letterKind(*it.text());
        // Both widths continue the word, so Ａbc is taken whole and becomes abc under setting 1.
        if (kind == 0) break;
        // The first letter of a capitalised setting was judged above.
        const bool judgedFirst = setting.firstKind != 0 && it.index() == start.index();
        if (!judgedFirst && (setting.accepted & bit(kind)) == 0) mismatch = true;
        if (kind == 3 || kind == 6) apostrophe = true;
        last = it;
    }
    // The iterator moves to the word's last character even when nothing is reported, so that the
    // rest of the word is not judged as a word of its own.
    chars = last;
    if (!mismatch) return false;
    std::u16string word;
    getText(word, start, last);
    CharFinding finding;
    finding.reason = reason_;
    finding.detail = detail_;
    finding.candidates = {candidateFor(word, apostrophe)};
    return reportCharFinding(*this, events, start, last, finding);
}

}  // namespace zmprf
