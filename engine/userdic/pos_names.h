// Part-of-speech names of user-dictionary words: the 57 names users see and type, the analyser or group codes
// behind them, the numbers 1-41 that word lists may give instead, the group codes 300-312 that stand for
// several analyser codes, the folding of any analyser code into the code whose name is shown, and the code of
// ignore-key entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zmprf::userdic {

struct PartOfSpeechName {
    const char16_t* name;
    std::uint16_t code;
    std::uint8_t auxiliary;  // 1 for rows 42-57 (the auxiliary and group names)
};

// Rows 0-57; row 0 (empty name, code 0) is never matched.
inline constexpr std::size_t kPartOfSpeechNameCount = 58;
extern const PartOfSpeechName kPartOfSpeechNames[kPartOfSpeechNameCount];

// The code of row n (1-41) of the names; 0 for any other number.
std::uint16_t posCodeOfNumber(std::int16_t number);
// The name of the code's display code (a group code's own) among rows 1-57; false (empty name) when there is
// none.
bool posNameOfCode(std::uint32_t code, std::u16string& name);
// The code whose name is shown for an analyser code.
std::uint32_t posDisplayCode(std::uint32_t code);
// The code of a table name (analyserName false) or else of an analyser name such as "#1100" (analyserName
// true when that gave a code); 0 when the name is unknown.
std::uint16_t posCodeOfName(std::u16string_view name, bool* analyserName = nullptr);
// The analyser codes a group code 300-312 stands for; empty for any other code.
std::vector<std::uint16_t> posGroupMembers(std::uint32_t code);
inline bool isPosGroupCode(std::uint32_t code) { return code >= 300 && code <= 312; }
inline constexpr std::uint16_t ignoreEntryPosCode() { return 211; }
inline bool isIgnoreEntryPosCode(std::uint32_t code) { return code == 211; }
// A name of rows 42-57, or an analyser name.
bool isKnownPosName(std::u16string_view name);
bool isAnalyserPosName(std::u16string_view name);
bool analyserPosName(std::uint32_t code, std::u16string& name);
bool isIrregularVerbPos(std::int16_t code);

}  // namespace zmprf::userdic
