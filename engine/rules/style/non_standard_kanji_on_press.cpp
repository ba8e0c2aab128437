/*
 * Flags a single character that has a preferred print form and offers that form as the candidate.
 * configure reads the option value and, when a dictionary engine is at hand, takes two table
 * pointers from it. acceptMorpheme then decides which morphemes are looked at, and checkChars asks
 * formOf about the character under the iterator; an empty string from formOf means nothing to
 * report. The table pointers are shared state: configure resets them first, and release drops them
 * together with the engine.
 */
#include "engine/rules/style/non_standard_kanji_on_press.h"

#include <string_view>

#include "engine/core/morph_engine.h"
#include "engine/core/rule_messages.h"
#include "engine/dicstore/info_tables.h"
#include "engine/rules/style/char_finding.h"
#include "engine/text/iterator.h"
#include "engine/text/morpheme.h"

namespace zmprf {

namespace {

constexpr char16_t kPrintStandardTableName[] = u"印刷標準字体テーブル";
constexpr char16_t kKanjiStandardTableName[] = u"漢字基準テーブル";

// Pairs "character, print-standard form" of each group (bit 0 to 4).
constexpr std::u16string_view kGroups[5] = {
    u"唖啞頴穎鴎鷗撹攪麹麴鹸鹼噛嚙繍繡蒋蔣醤醬曽曾掻搔痩瘦祷禱屏屛并幷桝枡麺麵沪濾芦蘆蝋蠟弯彎",
    u"靭靱呑吞臈\uFA1F",
    u"鴬鶯桧檜諌諫潅灌頚頸壷壺侭儘賎賤薮藪竃竈鯵鰺涛濤梼檮迩邇蝿蠅蛎蠣篭籠",
    u"焔焰掴摑侠俠頬頰躯軀攅攢蝉蟬騨驒箪簞填塡顛顚涜瀆嚢囊溌潑醗醱莱萊屡屢",
    u"嘘噓倶俱繋繫妍姸剥剝",
};

constexpr std::uint16_t kNominalSkipBit = 0x1000;

}  // namespace

NonStandardKanjiOnPress::NonStandardKanjiOnPress() : NonStandardKanjiOnPress(rosterEntry("NonStandardKanjiOnPress")) {}

NonStandardKanjiOnPress::NonStandardKanjiOnPress(const RosterEntry& entry)
    : ProofFunctionImpl(entry.functionId, entry.displayName, entry.needsMorphAnalysis, entry.level) {}

bool NonStandardKanjiOnPress::builtinForm(char16_t c, char16_t& form, std::uint16_t& groups) {
    // The search does not stop at the first hit: group bits add up, and a later group's form would
    // replace an earlier one. Only even positions are compared, so a print form is not matched by
    // its place as a pair's second half. For 鴬, found in group 2, form becomes 鶯 and groups
    // becomes 4. Without a match form stays untouched.
    groups = 0;
    for (int g = 0; g < 5; ++g) {
        const std::u16string_view pairs = kGroups[g];
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            if (pairs[i] == c) {
                form = pairs[i + 1];
                groups |= static_cast<std::uint16_t>(1u << g);
            }
        }
    }
    return groups != 0;
}

void NonStandardKanjiOnPress::configure(ProofCommand& command, const OptionMap& options) {
    const std::uint32_t value = integerOptionOr(options, u"非印刷標準字体");
    // Both pointers are cleared before the early return, so a rule switched off here keeps no
    // table from an earlier configure.
    printStandard_ = nullptr;
    kanjiStandard_ = nullptr;
    if (value == 0) {
        setEnabled(false);
        return;
    }
    setEnabled(true);
    categoryMask_ = value & 0x1F;
    MorphEngine* engine = nullptr;
    if (DictionaryEngine* probe = command.getDictionary(kMorphEngineName); probe != nullptr) {
        // Without an engine (a command of no dictionaries) the built-in pairs serve alone.
        probe->release();
        engine = bindDictionaryEngine<MorphEngine>(*this, command, kMorphEngineName, kMorphEngineHolderFunction,
                                                   kMorphEngineTypeName);
    }
    const bool engineModeIs2 = engine != nullptr && engine->getDictionaryKind() == 2;
    // 0x100 is tested first and so wins when both bits are set; the engine's kind matters only
    // when neither is.
    checkAllMorphemes_ = (value & 0x100) != 0 ? true : (value & 0x200) != 0 ? false : engineModeIs2;
    if (engine != nullptr) {
        // The cast gives null for an absent table or one of another type; formOf then uses the
        // built-in pairs, or leaves out the kanji-set test.
        printStandard_ = dynamic_cast<const TblInfoKanjiOnPress*>(engine->getDictionaryTable(kPrintStandardTableName));
        kanjiStandard_ = dynamic_cast<const TblInfoKanjiKijyun*>(engine->getDictionaryTable(kKanjiStandardTableName));
    }
}

void NonStandardKanjiOnPress::release() {
    printStandard_ = nullptr;
    kanjiStandard_ = nullptr;
    releaseMorphEngine();
}

bool NonStandardKanjiOnPress::acceptMorpheme(MorphemeIterator& morpheme) {
    if (checkAllMorphemes_) return true;
    return !(*morpheme).testClass(kClassTaigen, kNominalSkipBit);
}

std::u16string NonStandardKanjiOnPress::formOf(const char16_t* text) const {
    std::u16string form;
    if (printStandard_ == nullptr || printStandard_->glyphs.empty()) {
        char16_t builtin = 0;
        std::uint16_t groups = 0;
        // With a mask of 3, 鴬 (group bit 4) gives 3 & 4 = 0 and the form stays empty.
        if (builtinForm(text[0], builtin, groups) && (groups & categoryMask_) != 0) form = std::u16string(1, builtin);
    } else {
        std::int32_t cp = text[0];
        // text[1] is read only after a high surrogate. D842 DFB7 gives 0x10000 + 0x42 * 0x400 +
        // 0x3B7 = 0x20BB7; an unpaired surrogate is looked up by its own value.
        if (text[0] >= 0xD800 && text[0] < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            cp = 0x10000 + (text[0] - 0xD800) * 0x400 + (text[1] - 0xDC00);
        }
        std::uint32_t replacement = 0;
        std::uint16_t groups = 0;
        if (printStandard_->find(cp, replacement, groups) && (groups & categoryMask_) != 0) {
            if (replacement < 0x10000) {
                form = std::u16string(1, static_cast<char16_t>(replacement));
            } else if (replacement < 0x110000) {
                // The reverse split: 0x20BB7 leaves 0x10BB7, whose upper bits 0x42 and lower ten
                // bits 0x3B7 give D842 DFB7 again. A replacement of 0x110000 or more leaves the
                // form empty.
                const std::uint32_t v = replacement - 0x10000;
                form = {static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
            }
        }
    }
    if (form.empty()) return form;
    // The set test looks at the character as written, not at its replacement, and also overrules a
    // built-in pair.
    if (kanjiStandard_ != nullptr && kanjiStandard_->isInKanjiSet(text, true)) return {};
    return form;
}

bool NonStandardKanjiOnPress::checkChars(CharIterator& chars, EventManager& events) {
    const std::u16string form = formOf(chars.text());
    if (form.empty()) return false;
    CharFinding finding;
    finding.reason = ruleMessage("NonStandardKanjiOnPress", "reason");
    finding.detail = ruleMessage("NonStandardKanjiOnPress", "detail");
    finding.comment = ruleMessage("NonStandardKanjiOnPress", "comment");
    finding.candidates = {form};
    return reportCharFinding(*this, events, chars, chars, finding);
}

}  // namespace zmprf
