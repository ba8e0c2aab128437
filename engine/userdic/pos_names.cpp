/*
 * Translates between part-of-speech names, their codes and the numbers of the table below. Names
 * are looked up in the table first and then among the analyser's names. In the other direction, a
 * fine analyser code is first folded by its attribute bits into a code the table has, and then
 * named. Group codes stand for several analyser codes, which are listed separately. The tables are
 * constant, so the lookups share no changing state.
 */
#include "engine/userdic/pos_names.h"

#include "engine/foundation/pos_table.h"

namespace zmprf::userdic {

// The order of the rows matters. Rows 1 to 41 are addressed directly by number, so number 9 is
// code 29 and number 33 is code 147. The rows flagged 1 must stay together at the end, because
// isKnownPosName walks backwards until the first row without the flag. Row 0 is a placeholder that
// the searches skip.
const PartOfSpeechName kPartOfSpeechNames[kPartOfSpeechNameCount] = {
    {u"", 0, 0},
    {u"名詞", 1, 0},
    {u"固有人姓", 23, 0},
    {u"固有人名", 22, 0},
    {u"固有人他", 21, 0},
    {u"固有地名", 20, 0},
    {u"固有組織", 19, 0},
    {u"固有商品", 18, 0},
    {u"固有一般", 17, 0},
    {u"名詞サ変", 29, 0},
    {u"名詞ザ変", 44, 0},
    {u"名詞形動", 45, 0},
    {u"名サ形動", 46, 0},
    {u"数詞", 57, 0},
    {u"副詞", 66, 0},
    {u"連体詞", 79, 0},
    {u"接続詞", 82, 0},
    {u"感動詞", 83, 0},
    {u"独立語", 84, 0},
    {u"接頭語", 103, 0},
    {u"冠数詞", 104, 0},
    {u"接尾語", 130, 0},
    {u"助数詞", 131, 0},
    {u"カ行五段", 697, 0},
    {u"ガ行五段", 699, 0},
    {u"サ行五段", 701, 0},
    {u"タ行五段", 703, 0},
    {u"ナ行五段", 705, 0},
    {u"バ行五段", 707, 0},
    {u"マ行五段", 709, 0},
    {u"ラ行五段", 711, 0},
    {u"ワ行五段", 695, 0},
    {u"ハ行四段", 175, 0},
    {u"一段動詞", 147, 0},
    {u"カ変動詞", 160, 0},
    {u"サ変動詞", 164, 0},
    {u"ザ変動詞", 165, 0},
    {u"形容詞", 190, 0},
    {u"形容詞ウ", 195, 0},
    {u"形容動詞", 204, 0},
    {u"形動タリ", 205, 0},
    {u"単漢字", 210, 0},
    {u"補助カ行五段", 300, 1},
    {u"補助ガ行五段", 301, 1},
    {u"補助サ行五段", 302, 1},
    {u"補助タ行五段", 303, 1},
    {u"補助ナ行五段", 304, 1},
    {u"補助バ行五段", 305, 1},
    {u"補助マ行五段", 306, 1},
    {u"補助ラ行五段", 307, 1},
    {u"補助ワ行五段", 308, 1},
    {u"補助一段動詞", 309, 1},
    {u"補助カ変動詞", 220, 1},
    {u"補助サ変動詞", 245, 1},
    {u"補助形容詞", 310, 1},
    {u"形式名詞", 312, 1},
    {u"助詞", 311, 1},
    {u"サ変本体", 170, 1},
};

namespace {

struct Group {
    std::uint16_t code;
    std::vector<std::uint16_t> members;
};

// The codes 170, 220 and 245 are in the name table with the flag set but have no group here.
const std::vector<Group>& groups() {
    static const std::vector<Group> kGroups = {
        {300, {734, 743, 724, 731}},
        {301, {735, 744}},
        {302, {736, 745, 725, 726}},
        {303, {737, 746}},
        {304, {738, 747}},
        {305, {739, 748}},
        {306, {740, 749}},
        {307, {741, 750, 729, 757}},
        {308, {733, 742, 722, 723}},
        {309, {224, 228, 215, 225, 229, 216, 227, 230, 217, 235}},
        {310, {236, 238, 240, 237}},
        {311, {626}},
        {312, {28}},
    };
    return kGroups;
}

}  // namespace

// The number is the row index itself. The flagged rows from 42 on have no number, so 42 gives 0,
// as do 0 and negative numbers.
std::uint16_t posCodeOfNumber(std::int16_t number) {
    return number >= 1 && number <= 41 ? kPartOfSpeechNames[number].code : 0;
}

// Decides by word[0] first and then by the finer bits of word[2] and word[3]. A combination
// without a rule returns the code unchanged, so the result is not certain to be in the name table.
std::uint32_t posDisplayCode(std::uint32_t code) {
    if (code == 0) return 0;
    const std::uint16_t* w = posCodeInfo(code)->word;
    if (w[0] & 0x8000) return (w[1] & 0x4000) ? 312 : code;
    if (w[0] & 0x4000) return w[2] == 0x4000 ? 147 : code;
    if (w[0] == 0x1000) {
        if (w[2] == 0x0200) return 160;
        if (w[2] == 0x0400) return 170;
        return code;
    }
    if (w[0] == 0x2000) {
        if (w[2] == 0x8000) {
            // Whole values are compared, not single bits: 0x0020 and 0x0080 each give 307, but
            // both together, 0x00A0, match no case and keep the code.
            switch (w[3]) {
                case 0x0020:
                case 0x0080:
                    return 307;
                case 0x0040:
                case 0x4000:
                    return 300;
                case 0x0100:
                    return 306;
                case 0x0200:
                    return 305;
                case 0x0400:
                    return 304;
                case 0x0800:
                    return 303;
                case 0x1000:
                    return 302;
                case 0x2000:
                    return 301;
                case 0x8000:
                    return 308;
                default:
                    return code;
            }
        }
        // This is a bit test, unlike the comparison after it: 0x4100 gives 309, while 0x2100 is
        // not 0x2000 and keeps the code.
        if (w[2] & 0x4000) return 309;
        if (w[2] == 0x2000) return 310;
        return code;
    }
    if (w[0] == 0x0004) {
        if (w[2] == 0x0080) return 220;
        if (w[2] == 0x0040) return 245;
        return code;
    }
    if (w[0] == 0x0200) return 311;
    return code;
}

bool posNameOfCode(std::uint32_t code, std::u16string& name) {
    name.clear();
    // A group code names itself.
    const std::uint32_t display = isPosGroupCode(code) ? code : posDisplayCode(code);
    // Code 0 would otherwise match the placeholder's code; it has no name. False leaves the name
    // empty.
    if (display == 0) return false;
    for (std::size_t row = 1; row < kPartOfSpeechNameCount; ++row) {
        if (kPartOfSpeechNames[row].code == display) {
            name = kPartOfSpeechNames[row].name;
            return true;
        }
    }
    return false;
}

// The table wins over the analyser when both know a name. analyserName may be null; it becomes
// true only if the analyser alone knew the name, and false for an unknown or empty one, which
// gives code 0.
std::uint16_t posCodeOfName(std::u16string_view name, bool* analyserName) {
    for (std::size_t row = 1; row < kPartOfSpeechNameCount; ++row) {
        if (name == kPartOfSpeechNames[row].name) {
            if (analyserName) *analyserName = false;
            return kPartOfSpeechNames[row].code;
        }
    }
    const std::int32_t code = name.empty() ? 0 : posCodeFromName(name);
    if (analyserName) *analyserName = code != 0;
    return static_cast<std::uint16_t>(code);
}

// Returns a copy, so callers may change it. A code without a group gives an empty list: 300 gives
// four members, 170 none.
std::vector<std::uint16_t> posGroupMembers(std::uint32_t code) {
    for (const auto& g : groups()) {
        if (g.code == code) return g.members;
    }
    return {};
}

// Searches only the flagged rows of the table. A name from rows 1 to 41 is known here only if the
// analyser has it too.
bool isKnownPosName(std::u16string_view name) {
    for (std::size_t row = kPartOfSpeechNameCount - 1; row > 0 && kPartOfSpeechNames[row].auxiliary == 1; --row) {
        if (name == kPartOfSpeechNames[row].name) return true;
    }
    return isAnalyserPosName(name);
}

bool isAnalyserPosName(std::u16string_view name) { return !name.empty() && posCodeFromName(name) != 0; }

bool analyserPosName(std::uint32_t code, std::u16string& name) {
    name.clear();
    const char16_t* n = posCodeName(code, true);
    if (!n) return false;
    name = n;
    return true;
}

// Tests the bits behind the display codes 160, 170, 220 and 245, but not by equality as
// posDisplayCode does. 0x0080 and 0x0200 in word[2] are enough alone; 0x0400 and 0x0040 count only
// with their bit in word[0], so 0x0400 beside a word[0] of 0x2000 gives false.
bool isIrregularVerbPos(std::int16_t code) {
    if (code <= 0) return false;
    const std::uint16_t* w = posCodeInfo(static_cast<std::uint32_t>(code))->word;
    return (w[2] & 0x0080) || (w[2] & 0x0200) || ((w[0] & 0x1000) && (w[2] & 0x0400)) ||
           ((w[0] & 0x0004) && (w[2] & 0x0040));
}

}  // namespace zmprf::userdic
