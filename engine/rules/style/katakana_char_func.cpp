#include "engine/rules/style/katakana_char_func.h"

#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/map_string.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

namespace {

constexpr std::uint32_t kToHalfWidth = lcmapflag::kHalfWidth | lcmapflag::kKatakana;
constexpr std::uint32_t kToFullWidth = lcmapflag::kFullWidth | lcmapflag::kKatakana;

// ヵ and ヶ count as counters, not as katakana.
bool isSmallCounter(char16_t c) { return c == u'ヵ' || c == u'ヶ'; }

bool isWordStart(char16_t c) {
    const std::int32_t cls = classifyChar(c, 0);
    return (cls == charclass::kKatakana || cls == -charclass::kKatakana) && !isSmallCounter(c);
}

// 1 full-width member, -1 half-width member, 0 neither.
int memberWidth(char16_t c) {
    if (isSmallCounter(c)) return 0;
    switch (classifyChar(c, charclass::kDashAsLongVowel)) {
        case charclass::kKatakana:
        case charclass::kLongVowel:
        case charclass::kVoicedMark:
        case charclass::kSemiVoicedMark:
            return 1;
        case -charclass::kKatakana:
        case -charclass::kLongVowel:
        case -charclass::kVoicedMark:
        case -charclass::kSemiVoicedMark:
            return -1;
        default:
            return 0;
    }
}

bool isSmallKana(char16_t c) {
    switch (c) {
        case u'ァ': case u'ィ': case u'ゥ': case u'ェ': case u'ォ': case u'ャ': case u'ュ': case u'ョ':
        case u'ッ': case u'ヮ': case u'ｧ': case u'ｨ': case u'ｩ': case u'ｪ': case u'ｫ': case u'ｬ':
        case u'ｭ': case u'ｮ': case u'ｯ':
            return true;
        default:
            return false;
    }
}

// Syllables of the katakana run that ends before (direction -1) or starts after (+1) the character at `at`:
// its letters and long-vowel marks, small kana and sound marks counted with the letter they follow.
int syllablesBeside(const CharIterator& at, int direction) {
    int count = 0;
    for (std::int32_t step = direction;; step += direction) {
        const char16_t c = *at.charAt(step);
        if (c == 0 || c == u'-' || c == u'~' || memberWidth(c) == 0) break;
        const std::int32_t cls = classifyChar(c, 0);
        if (!isSmallKana(c) && cls != charclass::kVoicedMark && cls != -charclass::kVoicedMark &&
            cls != charclass::kSemiVoicedMark && cls != -charclass::kSemiVoicedMark)
            ++count;
    }
    return count;
}

// An ASCII hyphen between two katakana words of two syllables or more joins them (リンク-ローカル,
// ピア-ツー-ピア); a long-vowel mark typed as a hyphen stands after or before a shorter run (デ-タ, コンピュ-タ).
bool joinsWords(const CharIterator& hyphen) {
    return *hyphen.text() == u'-' && syllablesBeside(hyphen, -1) >= 2 && syllablesBeside(hyphen, 1) >= 2;
}

}  // namespace

KatakanaCharFunc::KatakanaCharFunc() : KatakanaCharFunc(rosterEntry("KatakanaCharFunc")) {}

KatakanaCharFunc::KatakanaCharFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void KatakanaCharFunc::configure(ProofCommand& command, const OptionMap& options) {
    (void)command;
    mode_ = integerOptionOr(options, u"字種統一（カタカナ）");
    if (mode_ != 1 && mode_ != 2) {
        setEnabled(false);
        return;
    }
    const bool half = mode_ == 1;
    reason_ = ruleMessage("KatakanaCharFunc", half ? "reason.half" : "reason.full");
    detail_ = ruleMessage("KatakanaCharFunc", half ? "detail.half" : "detail.full");
    mapping_ = half ? kToHalfWidth : kToFullWidth;
    setEnabled(true);
}

std::u16string KatakanaCharFunc::fixHalfWidthKatakana(const std::u16string& mapped) {
    std::u16string out;
    for (char16_t c : mapped) {
        switch (c) {
            case u'ヮ':
                out += u"ﾜ";
                break;
            case u'ヰ':
                out += u"ｲ";
                break;
            case u'ヱ':
                out += u"ｴ";
                break;
            case u'ヷ':
                out += u"ﾜﾞ";
                break;
            case u'ヸ':
                out += u"ｲﾞ";
                break;
            case u'ヹ':
                out += u"ｴﾞ";
                break;
            case u'ヺ':
                out += u"ｦﾞ";
                break;
            case u'~':
            case u'‐':
            case u'―':
            case u'～':
            case u'ー':
            case u'－':
                out += u"ｰ";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool KatakanaCharFunc::checkChars(CharIterator& chars, EventManager& events) {
    if (!isWordStart(*chars.text())) return false;
    const CharIterator start = chars;
    bool mismatch = false;
    CharIterator last = chars;
    for (CharIterator it = chars; it.isValid(); it.forward(1)) {
        const int width = memberWidth(*it.text());
        if (width == 0) break;
        // An ASCII hyphen or tilde joins katakana only between letters: before anything else (バージョン-debian)
        // it is a hyphen, not a long-vowel mark.
        if ((*it.text() == u'-' || *it.text() == u'~') && memberWidth(*it.charAt(1)) == 0) break;
        if (joinsWords(it)) break;
        if ((mode_ == 1 && width > 0) || (mode_ != 1 && width < 0)) mismatch = true;
        last = it;
    }
    // The word is judged once: the walk continues after its last character.
    chars = last;
    if (!mismatch) return false;
    std::u16string word;
    getText(word, start, last);
    std::u16string candidate;
    if (!mapString(mapping_, word, candidate)) return false;
    if (mode_ == 1) candidate = fixHalfWidthKatakana(candidate);
    CharFinding finding;
    finding.reason = reason_;
    finding.detail = detail_;
    finding.candidates = {candidate};
    return reportCharFinding(*this, events, start, last, finding);
}

}  // namespace zmprf
