/*
 * Reports a unit that follows a number and is written the opposite way to the setting, with its
 * writings in the chosen way as candidates. checkChars drives the work: scanUnitRun finds the run
 * and checks what stands around it, the run is widened to full width, and matchUnitExpression cuts
 * it into units and separators. For each unit lookupUnit refills the shared lists prefixes_,
 * bases_ and wholes_, which must be used up before the next lookup. configure has to run first,
 * because without a unit table nothing is reported.
 */
#include "engine/rules/style/unit_char_func.h"

#include <algorithm>

#include "engine/core/morph_engine.h"
#include "engine/core/proof_element.h"
#include "engine/core/rule_messages.h"
#include "engine/dicstore/info_tables.h"
#include "engine/foundation/char_class.h"
#include "engine/foundation/map_string.h"
#include "engine/rules/style/char_finding.h"

namespace zmprf {

namespace {

constexpr char16_t kUnitTableName[] = u"単位テーブル";
// Inclusive: a widened run of 255 characters is still matched, one of 256 is dropped.
constexpr std::size_t kLongestRun = 255;
constexpr int kMostPieces = 10;

// Digits count with either sign of their class, kanji numerals only with the positive one.
bool isNumeral(char16_t c) {
    const std::int32_t cls = classifyChar(c, 0);
    return cls == charclass::kDigit || cls == -charclass::kDigit || cls == charclass::kKanjiNumeral;
}

bool isOpeningBracket(char16_t c) {
    const std::int32_t cls = classifyChar(c, 0);
    return cls == charclass::kOpenBracket || cls == -charclass::kOpenBracket;
}

bool isClosingBracket(char16_t c) {
    const std::int32_t cls = classifyChar(c, 0);
    return cls == charclass::kCloseBracket || cls == -charclass::kCloseBracket;
}

bool isKatakanaUnitChar(char16_t c) {
    // Squared katakana words in a single character, such as ㌔ (U+3314), count as katakana unit
    // names.
    if (c >= 0x3300 && c <= 0x3357) return true;
    switch (std::abs(classifyChar(c, 0))) {
        case charclass::kKatakana:
        case charclass::kLongVowel:
        case charclass::kVoicedMark:
        case charclass::kSemiVoicedMark:
            return true;
        default:
            return false;
    }
}

bool isSymbolUnitChar(char16_t c) {
    if (std::abs(classifyChar(c, 0)) == charclass::kLatin) return true;
    switch (c) {
        case u'$':
        case u'%':
        case u'Ω':
        case u'γ':
        case u'μ':
        case u'‰':
        case u'‱':
        case u'℃':
        case u'℉':
        case u'ℓ':
        case u'Å':
        case u'＄':
        case u'％':
        case u'￠':
        case u'￡':
        case u'￦':
            return true;
        default:
            // Beyond the listed characters, the currency symbols block and the squared unit
            // abbreviations such as ㎏ (U+338F) are accepted.
            return (c >= 0x20A0 && c <= 0x20CF) || (c >= 0x3371 && c <= 0x337A) || (c >= 0x3380 && c <= 0x33DD);
    }
}

// Whether the number that ends right before `numeral` stands alone: not the tail of a word or a name such
// as I18N, w3m, ntfs-3g or x86 (a Latin letter, or a joiner of names, before its first digit).
bool standsAlone(const CharIterator& numeral) {
    // Walks back over the digits to the first character that is not part of the number, and that
    // character decides. For x86 the walk passes 6 and 8 and stops at x, so the answer is false.
    // For 1,234 it steps over the comma to the 1 and reaches the start of the sentence, so the
    // answer is true.
    CharIterator it = numeral;
    while (!it.isFirst()) {
        CharIterator before = it - 1;
        const char16_t c = *before.text();
        if (isNumeral(c)) {
            it = before;
            continue;
        }
        // A decimal point or a thousands separator between digits belongs to the number.
        if ((c == u'.' || c == u',' || c == u'．' || c == u'，') && !before.isFirst() &&
            isNumeral(*(before - 1).text())) {
            // Lands on the digit before the separator, so the next round looks at what precedes
            // that digit. In ".5" at the sentence start no digit precedes the point, so the point
            // itself is judged below and passes.
            it = before - 1;
            continue;
        }
        return std::abs(classifyChar(c, 0)) != charclass::kLatin && c != u'_' && c != u'-' && c != u'\\' && c != u'%' &&
               c != u'/';
    }
    return true;
}

bool isUnitSeparator(char16_t c) { return c == u'／' || c == u'/' || c == u'･' || c == u'・'; }

std::u16string fullWidth(const std::u16string& text) {
    std::u16string out;
    // When the mapping fails the text is used as it was written.
    if (!mapString(lcmapflag::kFullWidth, text, out)) return text;
    return out;
}

// The order matters: bases are pruned against the prefixes first, so a whole that equals a base
// just removed is kept. Each name then yields its writing from one list only.
void dropOverlaps(const std::vector<std::u16string>& prefixes, std::vector<std::u16string>& bases,
                  std::vector<std::u16string>& wholes) {
    auto in = [](const std::vector<std::u16string>& list, const std::u16string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    std::erase_if(bases, [&](const std::u16string& s) { return in(prefixes, s); });
    std::erase_if(wholes, [&](const std::u16string& s) { return in(bases, s); });
}

// Longest first; entries of equal length keep their order.
void sortLongestFirst(std::vector<std::u16string>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const std::u16string& a, const std::u16string& b) { return a.size() > b.size(); });
}

// Keeps the first occurrence and the order of the rest. Equal entries need not be neighbours, so
// comparing adjacent ones would not be enough.
void dropDuplicates(std::vector<std::u16string>& list) {
    std::vector<std::u16string> out;
    for (const std::u16string& s : list) {
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    list.swap(out);
}

}  // namespace

UnitCharFunc::UnitCharFunc() : UnitCharFunc(rosterEntry("UnitCharFunc")) {}

UnitCharFunc::UnitCharFunc(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

void UnitCharFunc::configure(ProofCommand& command, const OptionMap& options) {
    target_ = integerOptionOr(options, u"字種統一（単位）");
    // Cleared before the early return, so a rule switched off by a new configuration keeps no
    // table from the previous one.
    table_ = nullptr;
    if (target_ != 1 && target_ != 2) {
        setEnabled(false);
        return;
    }
    const bool names = target_ == 1;
    reason_ = ruleMessage("UnitCharFunc", names ? "reason.names" : "reason.symbols");
    detail_ = ruleMessage("UnitCharFunc", names ? "detail.names" : "detail.symbols");
    MorphEngine* engine = bindDictionaryEngine<MorphEngine>(*this, command, kMorphEngineName,
                                                            kMorphEngineHolderFunction, kMorphEngineTypeName);
    // The cast gives null when the engine returns no table of this type. The rule then stays
    // enabled, but checkChars returns at once.
    table_ = dynamic_cast<const TblInfoTani*>(engine->getDictionaryTable(kUnitTableName));
    setEnabled(true);
}

void UnitCharFunc::release() {
    // The table comes from the engine, so the pointer is dropped before the engine is released.
    table_ = nullptr;
    releaseMorphEngine();
}

// Setting 1 wants katakana names, so symbols are what has to be found; otherwise it is the
// katakana names.
bool UnitCharFunc::isOppositeKind(char16_t c) const {
    return target_ == 1 ? isSymbolUnitChar(c) : isKatakanaUnitChar(c);
}

// Moves the cursor to the last character of the run whether or not the run is accepted, so that
// the caller does not start again in the middle of a rejected one. True means that the run follows
// a number standing alone and that nothing after it rules out a unit.
bool UnitCharFunc::scanUnitRun(const CharIterator& runStart, CharIterator& cursor) const {
    bool numeralBefore = false;
    bool bracketBefore = false;
    if (!runStart.isFirst()) {
        CharIterator back = runStart - 1;
        if (isNumeral(*back.text())) {
            numeralBefore = standsAlone(back);
        } else if (isOpeningBracket(*back.text()) && !back.isFirst()) {
            // Handles a unit in brackets after its number, as in 10（kg）: the digit is looked for
            // one character before the bracket. Such a run is accepted only if a closing bracket
            // follows it directly.
            bracketBefore = true;
            numeralBefore = isNumeral(*(back - 1).text()) && standsAlone(back - 1);
        }
    }
    cursor = runStart;
    if (!numeralBefore) {
        // Not a unit after a number: the run is passed over whole.
        CharIterator last = cursor;
        // The iterator runs one step ahead of last, so last stays on a character of the run when
        // the loop ends. The start is known to be of the opposite kind, because checkChars tests
        // it first.
        for (CharIterator it = cursor; it.isValid() && isOppositeKind(*it.text()); it.forward(1)) last = it;
        cursor = last;
        return false;
    }
    CharIterator last = cursor;
    CharIterator it = cursor;
    // Separators are taken along here, so the km/h of 10km/h is one run. A separator at the end is
    // included too, and matchUnitExpression steps back over it.
    for (; it.isValid() && (isOppositeKind(*it.text()) || isUnitSeparator(*it.text())); it.forward(1)) last = it;
    cursor = last;
    if (!it.isValid()) return !bracketBefore;
    // A closing bracket is fine with or without an opening one right before the run, as in （10kg）.
    if (isClosingBracket(*it.text())) return true;
    // A run that a digit or a letter continues is part of a longer token (0m0.035s, 3D2Y).
    if (isNumeral(*it.text()) || std::abs(classifyChar(*it.text(), 0)) == charclass::kLatin) return false;
    return !bracketBefore;
}

// Takes the longest leading part that is known as a prefix and looks up the rest as a base. With ｋ
// as a prefix and ｍ as a base, ｋｍ fails at length 2 and splits at length 1. A shorter prefix is
// not tried when the rest is no base, except for the ｄａ case below. Expects prefixes_ and bases_
// to be empty on entry.
void UnitCharFunc::splitSymbolPrefix(const std::u16string& key) {
    std::size_t n = key.size();
    for (; n >= 1; --n) {
        if (table_->findInMap1(key.substr(0, n), prefixes_)) break;
    }
    // When the prefix is the whole key nothing is left for a base, and the prefix is discarded
    // below.
    if (n >= 1 && n < key.size()) table_->findInMap3(key.substr(n), bases_);
    if (!bases_.empty()) return;
    prefixes_.clear();
    // The key is compared with full-width letters, so it must already have been widened.
    if (key.size() >= 2 && key[0] == u'ｄ' && key[1] == u'ａ') {
        // "da" was taken whole as a prefix with nothing left: try d (deci) before a unit beginning with a.
        std::vector<std::u16string> names;
        table_->findInMap1(u"ｄ", names);
        for (const std::u16string& name : names) {
            std::vector<std::u16string> back;
            table_->findInMap2(name, back);
            // A name found for ｄ is kept only if the reverse lookup gives d itself in one of its
            // two widths; this drops names that do not map back to that letter.
            if (std::find(back.begin(), back.end(), u"ｄ") != back.end() ||
                std::find(back.begin(), back.end(), u"d") != back.end()) {
                prefixes_.push_back(name);
            }
        }
        table_->findInMap3(key.substr(1), bases_);
        if (bases_.empty()) prefixes_.clear();
    }
}

// The same longest-first split for katakana names, with the lookups keyed by name. There is no
// second attempt: if the rest is not a base, the prefix is dropped and the key counts as unknown.
void UnitCharFunc::splitNamePrefix(const std::u16string& key) {
    std::size_t n = key.size();
    for (; n >= 1; --n) {
        if (table_->findInMap2(key.substr(0, n), prefixes_)) break;
    }
    if (n >= 1 && n < key.size()) table_->findInMap4(key.substr(n), bases_);
    if (bases_.empty()) prefixes_.clear();
}

bool UnitCharFunc::lookupUnit(const std::u16string& key) {
    prefixes_.clear();
    bases_.clear();
    wholes_.clear();
    if (table_ == nullptr) return false;
    if (target_ == 1) {
        table_->findInMap3(key, bases_);
        table_->findInMap5(key, wholes_);
        // A prefix split is tried only when the whole key is unknown, so a unit with its own entry
        // is not taken apart.
        if (bases_.empty() && wholes_.empty()) splitSymbolPrefix(key);
    } else {
        table_->findInMap4(key, bases_);
        table_->findInMap6(key, wholes_);
        if (bases_.empty() && wholes_.empty()) splitNamePrefix(key);
    }
    return !prefixes_.empty() || !bases_.empty() || !wholes_.empty();
}

// Even pieces must be units and odd pieces separators. The candidates are the cross product of the
// writings of all pieces: for ｋｍ／ｈ, two writings of ｋｍ and three of ｈ would give six. The cursor
// must stand on the last character of the run.
bool UnitCharFunc::matchUnitExpression(const std::u16string& run, CharIterator& cursor) {
    candidates_.clear();
    if (run.empty()) return false;
    std::vector<std::u16string> working;
    std::set<std::u16string> matchedKeys;
    std::size_t p = 0;
    int pieces = 0;
    bool lastWasSeparator = false;
    while (p < run.size()) {
        std::size_t length = 0;
        if (pieces % 2 == 0) {
            // The longest known unit from p wins and is not reconsidered. If what follows it is
            // not a separator, the next piece fails and the whole run is rejected.
            for (std::size_t l = run.size() - p; l >= 1; --l) {
                if (lookupUnit(run.substr(p, l))) {
                    length = l;
                    break;
                }
            }
            if (length == 0) return false;
            // The same unit twice (m/m) is no expression.
            if (!matchedKeys.insert(run.substr(p, length)).second) return false;
            lastWasSeparator = false;
        } else {
            if (!isUnitSeparator(run[p])) return false;
            prefixes_.clear();
            bases_.clear();
            // The separator is passed on as a whole, so the code below joins it like a unit. The
            // other two lists still hold the previous unit and have to be emptied.
            wholes_ = {fullWidth(std::u16string(1, run[p]))};
            length = 1;
            lastWasSeparator = true;
        }
        dropOverlaps(prefixes_, bases_, wholes_);
        sortLongestFirst(prefixes_);
        sortLongestFirst(bases_);
        sortLongestFirst(wholes_);
        std::vector<std::u16string> writings;
        if (!prefixes_.empty()) {
            for (const std::u16string& a : prefixes_) {
                if (a.empty()) continue;
                // lookupUnit leaves prefixes only together with bases, but dropOverlaps may have
                // removed every base that is also a prefix. The prefix then stands alone.
                if (bases_.empty()) {
                    writings.push_back(a);
                } else {
                    for (const std::u16string& b : bases_) {
                        if (!b.empty()) writings.push_back(a + b);
                    }
                }
            }
        } else {
            for (const std::u16string& b : bases_) {
                if (!b.empty()) writings.push_back(b);
            }
        }
        for (const std::u16string& w : wholes_) {
            if (!w.empty()) writings.push_back(w);
        }
        if (working.empty()) {
            working = writings;
        } else {
            std::vector<std::u16string> extended;
            for (const std::u16string& head : working) {
                for (const std::u16string& tail : writings) extended.push_back(head + tail);
            }
            working.swap(extended);
        }
        dropDuplicates(working);
        // The tenth piece already fails, so the longest expression has nine: five units and four
        // separators. This also limits how far the cross product can grow.
        if (++pieces >= kMostPieces) return false;
        p += length;
    }
    // In ｋｍ／ the last mark belongs to the text after the unit, so the cursor and every candidate
    // give up one character. There is never more than one to remove, because a second separator in
    // a row would stand where a unit is required and fail there.
    if (lastWasSeparator) {
        cursor.backward(1);
        for (std::u16string& w : working) {
            if (!w.empty()) w.pop_back();
        }
        dropDuplicates(working);
    }
    candidates_ = working;
    return !candidates_.empty();
}

bool UnitCharFunc::checkChars(CharIterator& chars, EventManager& events) {
    if (table_ == nullptr || !isOppositeKind(*chars.text())) return false;
    // Saved because scanUnitRun moves chars to the end of the run.
    const CharIterator runStart = chars;
    if (!scanUnitRun(runStart, chars)) return false;
    std::u16string run;
    getText(run, runStart, chars);
    const std::u16string wide = fullWidth(run);
    if (wide.size() > kLongestRun) return false;
    if (!matchUnitExpression(wide, chars)) return false;
    CharFinding finding;
    finding.reason = reason_;
    finding.detail = detail_;
    finding.candidates = candidates_;
    std::u16string text;
    // Read again rather than taken from run, since the cursor may have moved back off a trailing
    // separator and the key must match the reported range.
    getText(text, runStart, chars);
    finding.textKey = fullWidth(text);
    return reportCharFinding(*this, events, runStart, chars, finding);
}

}  // namespace zmprf
