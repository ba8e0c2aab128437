// The engine's options: the static option table (names, kinds, defaults) and the option map that the
// facade fills from it and hands to every command run.
//
// Readers inside the engine look names up in the map directly: an integer option counts only when its entry
// holds an integer, a text option only when it holds text; anything else counts as absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zmprf {

// Kind of an option table row.
enum class OptionKind : std::uint32_t {
    nameOnly = 0,  // accepted by set and get, but given no default
    integer = 1,
    text = 2,
};

struct OptionTableEntry {
    const char16_t* name;
    OptionKind kind;
    std::uint32_t integerDefault;
    const char16_t* textDefault;
};

// The 108 rows of the option table, in table order.
std::span<const OptionTableEntry> optionTable();
// The row whose name equals name exactly (every unit compared), or null.
const OptionTableEntry* findOptionEntry(std::u16string_view name);

// The value of one map entry.
struct OptionValue {
    enum Kind : std::uint32_t { integer = 0, text = 1 };
    std::uint32_t kind = integer;
    std::uint32_t integerValue = 0;  // 0 for a text option
    std::u16string textValue;        // empty for an integer option
};

// Option name to value; entries are added or overwritten, never removed.
using OptionMap = std::map<std::u16string, OptionValue, std::less<>>;

// Set and get answer a result code: 0 done, 15 (kResultInvalidPropertyName) unknown name or no entry,
// 2048 (kResultInternalError) storing failed (the map is unchanged).
int setIntegerOption(OptionMap& map, std::u16string_view name, std::uint32_t value);
int setStringOption(OptionMap& map, std::u16string_view name, std::u16string_view value);
// Not present: value cleared and 15. Present with the other kind: 0 or the empty text, and 0.
int getIntegerOption(const OptionMap& map, std::u16string_view name, std::uint32_t& value);
int getStringOption(const OptionMap& map, std::u16string_view name, std::u16string& value);
// Applies every integer and text row's default; rows of name-only kind keep what was set. Answers 0, or the
// first failing set's code.
int resetOptions(OptionMap& map);
// A map holding every default.
OptionMap defaultOptionMap();

// Readers: the value when the entry exists with that kind, else nothing.
std::optional<std::uint32_t> integerOption(const OptionMap& map, std::u16string_view name);
std::optional<std::u16string> textOption(const OptionMap& map, std::u16string_view name);
// The same with the reader's own default for an absent value.
std::uint32_t integerOptionOr(const OptionMap& map, std::u16string_view name, std::uint32_t fallback = 0);
std::u16string textOptionOr(const OptionMap& map, std::u16string_view name, std::u16string_view fallback = {});

}  // namespace zmprf
