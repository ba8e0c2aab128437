// The query interfaces of the changed-name and address dictionary engines, as the notation rules reach them:
// the engines (engine/dicengine) implement them, the rules cast the engine a command lends them to these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/dunmere/dunmere.h"

namespace zmprf {

// The names under which commands lend the two engines.
inline constexpr char16_t kLongestMatchEngineName[] = u"最長一致検索辞書エンジン";
inline constexpr char16_t kAddressSearchEngineName[] = u"7桁郵便番号簿地名辞書エンジン";

// Longest match over the changed-name dictionary.
class LongestMatcher {
public:
    // The length in UTF-16 units of the longest changed name that begins `text` (NUL-terminated), with
    // `result` filled; 0 when none matches or no dictionary is open. A failure of the changed-names library
    // is raised as LongestMatchException.
    virtual int32_t search(const char16_t* text, dunmere::NameChangeData& result) = 0;
    virtual ~LongestMatcher() = default;
};

// What one address search found: the address as the library spells it, the prefecture (when the text
// carried one), the part at the matched level, the result code and the correction texts.
class AddressSearchResult {
public:
    virtual ~AddressSearchResult() = default;

    int32_t getCode() const { return code; }

    std::u16string prefecture;
    std::u16string foundAddress;
    int32_t bestScore = 0;
    bool fullMatch = false;
    std::u16string matchedPart;
    // 1: a written prefecture name is reported; 0: a missing one is; -1: nothing to report.
    int32_t code = -1;
    std::vector<std::u16string> candidates;
};

// Address search over the postal-code address library.
class AddressSearch {
public:
    // Whether the library was loaded with every function the engine needs.
    virtual bool isAvailable() = 0;
    // Bits 1 to 4 (values 2, 4, 8, 16) of `flags` become the engine's four filters; `prefecture` (1 to 47 in
    // the order of the prefecture codes, 0 for none) names the prefecture the user leaves out. A number
    // outside 0 to 47 counts as 0.
    virtual void setFilter(uint32_t flags, int32_t prefecture) = 0;
    // The length of the address at the start of `text` (NUL-terminated; at most kMaxAddressText units are
    // searched) as the engine scored it, with `result` filled; 0 when none is found.
    virtual int32_t search(const char16_t* text, int32_t unused, AddressSearchResult& result) = 0;
    virtual ~AddressSearch() = default;
};

// The longest text handed to the address library (its search buffer holds one unit more, the terminator).
inline constexpr std::size_t kMaxAddressText = 511;

}  // namespace zmprf
