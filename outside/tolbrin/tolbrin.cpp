/*
 * Implements the exported C functions over one process-wide state: the address dictionary, an open
 * flag and the matches of the last search. OpenDic reads the dictionary file and hands it to the
 * dictionary; until that succeeds the lookups report nothing found. SearchAddress stores its
 * matches for a later EnumSearchAddress, while the other lookups work on their own text and leave
 * the stored matches alone. Caller texts are first copied into bounded strings, and names go back
 * through copyField, cut to fit and terminated.
 */
#include "outside/tolbrin/tolbrin.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "outside/tolbrin/address_dictionary.h"
#include "platform/fs.h"
#include "platform/system.h"

#define TOLBRIN_EXPORT __attribute__((visibility("default")))

namespace tolbrin {
namespace {

constexpr std::size_t kMaxDictionaryBytes = std::size_t(16) << 20;
constexpr char kDictionaryFile[] = "TOLBRIN.ADR";

struct State {
    AddressDictionary dictionary;
    bool open = false;
    // Replaced by each SearchAddress and emptied by CloseDic, so that no match outlives the
    // dictionary it was found in.
    std::vector<AddressMatch> lastSearch;
};

State& state() {
    static State s;
    return s;
}

std::filesystem::path dictionaryPath() {
    const std::string fromEnvironment = ferro::platform::environmentVariable("FERROLINT_DATA_DIR");
    if (!fromEnvironment.empty()) return std::filesystem::path(fromEnvironment) / kDictionaryFile;
    // The address of a function in this library tells which module's folder is wanted. A library
    // in /opt/x/lib gives /opt/x/lib/../share/ferrolint/TOLBRIN.ADR.
    const std::filesystem::path folder = ferro::platform::moduleDirectory(reinterpret_cast<const void*>(&OpenDic));
    return folder / ".." / "share" / "ferrolint" / kDictionaryFile;
}

// The text up to its terminator, at most kMaxSearchText units.
std::u16string boundedText(const uint16_t* text) {
    std::u16string out;
    if (text == nullptr) return out;
    // The index is tested before the unit is read, so an unterminated text is cut after 511 units
    // and nothing beyond them is touched.
    for (std::size_t i = 0; i < kMaxSearchText && text[i] != 0; ++i) out.push_back(static_cast<char16_t>(text[i]));
    return out;
}

// Copies at most capacity - 1 units and terminates.
void copyField(uint16_t* field, std::size_t capacity, const std::u16string& text) {
    // The capacity must be at least 1, because 0 - 1 would wrap to a huge count. A capacity of 10
    // keeps up to 9 units and the terminator.
    const std::size_t n = std::min(text.size(), capacity - 1);
    for (std::size_t i = 0; i < n; ++i) field[i] = text[i];
    field[n] = 0;
}

// Leaves matchedLength and level to the caller, since they depend on how the match was found;
// parts 2 to 4 stay as the caller cleared them.
void fillRecord(_ZIPSEARCH_ADDRESS_INFO_def_& record, const AddressDictionary& dictionary, const AddressMatch& match) {
    copyField(record.prefecture, std::size(record.prefecture), dictionary.prefecture(match.municipality->prefecture));
    copyField(record.part1, std::size(record.part1), match.written());
    record.flags = match.municipality->flags;
}

}  // namespace
}  // namespace tolbrin

using tolbrin::state;

extern "C" {

TOLBRIN_EXPORT int IsOpenDic() { return state().open ? 1 : 0; }

TOLBRIN_EXPORT long OpenDic() {
    auto& s = state();
    // An open dictionary is kept as it is; reading the file again takes a CloseDic first.
    if (s.open) return 0;
    std::string image;
    if (!ferro::platform::readFile(tolbrin::dictionaryPath(), image, tolbrin::kMaxDictionaryBytes)) return 1;
    if (s.dictionary.open(image) != tolbrin::AddressStatus::ok) return 2;
    s.open = true;
    return 0;
}

TOLBRIN_EXPORT void CloseDic() {
    auto& s = state();
    s.lastSearch.clear();
    // The result is not needed: the flag cleared next is what makes the lookups answer that
    // nothing is open.
    s.dictionary.open(std::string_view());
    s.open = false;
}

TOLBRIN_EXPORT long ExtractAddressLongestMatch(const uint16_t* text, _ZIPSEARCH_ADDRESS_INFO_def_* record) {
    if (record == nullptr) return 0;
    // Cleared before the open test, so the caller gets an empty record even when no dictionary is
    // open.
    std::memset(record, 0, sizeof *record);
    auto& s = state();
    if (!s.open) return 0;
    const std::u16string input = tolbrin::boundedText(text);
    std::size_t prefixLength = 0;
    const uint32_t prefecture = s.dictionary.prefectureAt(input, prefixLength);
    tolbrin::AddressMatch match;
    if (prefecture != 0) {
        tolbrin::copyField(record->prefecture, std::size(record->prefecture), s.dictionary.prefecture(prefecture));
        record->level = 1;
        record->matchedLength = static_cast<int32_t>(prefixLength);
        // The search goes on behind the prefecture and within its code. A prefecture of 3 units
        // and a municipality of 4 give a matched length of 3 + 4 = 7, still at level 1; without a
        // municipality the length stays 3.
        if (s.dictionary.municipalityAt(std::u16string_view(input).substr(prefixLength), prefecture, match)) {
            tolbrin::fillRecord(*record, s.dictionary, match);
            record->matchedLength += static_cast<int32_t>(match.written().size());
        }
    } else if (s.dictionary.municipalityAt(input, 0, match)) {
        tolbrin::fillRecord(*record, s.dictionary, match);
        record->level = 2;
        record->matchedLength = static_cast<int32_t>(match.written().size());
    }
    return record->matchedLength;
}

TOLBRIN_EXPORT int SearchAddress(const uint16_t* text) {
    auto& s = state();
    // Dropped before the open test, so a search that fails leaves no older matches to enumerate.
    s.lastSearch.clear();
    if (!s.open) return 0;
    s.lastSearch = s.dictionary.lookup(tolbrin::boundedText(text));
    return s.lastSearch.empty() ? 0 : 1;
}

TOLBRIN_EXPORT int EnumSearchAddress(TolbrinEnumCallback callback, long value1, long value2) {
    auto& s = state();
    if (callback == nullptr) return 0;
    // A copy: the callback may search again.
    const std::vector<tolbrin::AddressMatch> matches = s.lastSearch;
    int calls = 0;
    for (const tolbrin::AddressMatch& match : matches) {
        _ZIPSEARCH_ADDRESS_INFO_def_ record;
        std::memset(&record, 0, sizeof record);
        tolbrin::fillRecord(record, s.dictionary, match);
        record.level = 2;
        record.matchedLength = static_cast<int32_t>(match.written().size());
        // Counted before the call, so the call that stops the loop is included: if the second of
        // three callbacks returns 0, the result is 2.
        ++calls;
        if (callback(&record, value1, value2) == 0) break;
    }
    return calls;
}

TOLBRIN_EXPORT long GetPrefFromAdr(const uint16_t* text, uint16_t* prefecture) {
    auto& s = state();
    if (prefecture != nullptr) prefecture[0] = 0;
    if (!s.open) return 0;
    const std::u16string input = tolbrin::boundedText(text);
    std::size_t length = 0;
    uint32_t code = s.dictionary.prefectureAt(input, length);
    tolbrin::AddressMatch match;
    // A text that leaves out its prefecture still gets one, from the municipality it starts with.
    if (code == 0 && s.dictionary.municipalityAt(input, 0, match)) code = match.municipality->prefecture;
    if (code != 0 && prefecture != nullptr) tolbrin::copyField(prefecture, 10, s.dictionary.prefecture(code));
    return static_cast<long>(code);
}

TOLBRIN_EXPORT long GetCityType(const uint16_t* text) {
    auto& s = state();
    if (!s.open) return -1;
    const std::vector<tolbrin::AddressMatch> matches = s.dictionary.lookup(tolbrin::boundedText(text));
    // Only the first match decides. A municipality without flags gives 0, so callers must test for
    // -1 and not for zero.
    return matches.empty() ? -1 : static_cast<long>(matches.front().municipality->flags);
}

}  // extern "C"
