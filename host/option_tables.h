// The host's static tables: the 60 options of the schema in six sections, the seven presets and the display
// names of the rules. They are built on first use and read-only afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace ferro::host {

inline constexpr int kOptionSlots = 61;  // option numbers 0 to 60; slot 1 belongs to no option
inline constexpr int kPresetCount = 7;
inline constexpr int kSectionCount = 6;

// One option of the schema, in section order and within a section in number order.
struct OptionRow {
  int number;
  int section;
  const char16_t* name;
  const char16_t* type;                  // "boolean", "enum" or "number"
  std::vector<const char16_t*> choices;  // an enum option's labels in value order; empty otherwise
  const char16_t* group;                 // caption shared by the options under one heading; empty when none
  int parentId;                          // the option this one refines; -1 when none
};

struct PresetRow {
  int id = 0;
  const char16_t* name = u"";
  std::array<std::int16_t, kOptionSlots> values{};  // by option number
};

struct DisplayNameRow {
  unsigned int ruleId;
  const char16_t* name;
};

const std::vector<OptionRow>& optionRows();
const std::array<PresetRow, kPresetCount>& presetRows();
// The display names of the 56 Japanese rules, by rule identifier.
const std::vector<DisplayNameRow>& displayNameRows();

}  // namespace ferro::host
