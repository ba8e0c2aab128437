/*
 * Answers questions about options from the row tables and keeps option values within the range
 * their type allows. SetValue finds an option's type and choice count through its row before it
 * stores anything. The section list and the preset blocks are each built from the tables on first
 * use and kept in function-local statics, so what callers receive stays valid for later calls.
 */
#include "host/option_schema.h"

#include <array>

namespace ferro::host {

// Labels are joined without escaping, so a comma inside a label would read as a separator. An
// empty list gives an empty string.
std::u16string JoinChoices(const std::vector<const char16_t*>& labels) {
  std::u16string joined;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) joined += u',';
    joined += labels[i];
  }
  return joined;
}

namespace {

const char16_t* const kSectionNames[kSectionCount] = {u"誤りチェック", u"用語基準",     u"表現洗練",
                                                      u"字種統一",     u"長さチェック", u"約物チェック"};

const OptionRow* findRow(int number) {
  for (const OptionRow& row : optionRows()) {
    if (row.number == number) return &row;
  }
  return nullptr;
}

}  // namespace

// A row's section number indexes the vector unchecked, so it must lie from 0 to kSectionCount - 1.
// Options keep the table's order within their section; number options carry the bounds 1 and 999,
// others -1 for both.
const std::vector<SECTIONDATA>& sections() {
  static const std::vector<SECTIONDATA> all = [] {
    std::vector<SECTIONDATA> built;
    for (int id = 0; id < kSectionCount; ++id) built.push_back({id, kSectionNames[id], {}});
    for (const OptionRow& row : optionRows()) {
      bool isNumber = std::u16string_view(row.type) == u"number";
      built[static_cast<std::size_t>(row.section)].options.push_back({row.number, row.name, row.type, isNumber ? 1 : -1,
                                                                      isNumber ? 999 : -1, JoinChoices(row.choices),
                                                                      row.group, row.parentId});
    }
    return built;
  }();
  return all;
}

// Type text other than "boolean" and "enum" counts as a number; none means that no row has this
// number.
OptionType optionType(int number) {
  const OptionRow* row = findRow(number);
  if (row == nullptr) return OptionType::none;
  std::u16string_view type(row->type);
  if (type == u"boolean") return OptionType::boolean;
  if (type == u"enum") return OptionType::enumeration;
  return OptionType::number;
}

int choiceCount(int number) {
  const OptionRow* row = findRow(number);
  return row == nullptr ? 0 : static_cast<int>(row->choices.size());
}

void OPTIONVALUES::Clear() {
  for (auto& slot : slots) slot = 0;
}

// Returns 1 for a known option even when the value was refused and 0 stored instead; a return of 0
// means the number itself is unknown and nothing changed.
int OPTIONVALUES::SetValue(int number, int value) {
  if (number < 0 || number >= kOptionSlots) return 0;
  // The whole 32-bit value is checked: one outside the option's range stores 0, however its low 16 bits read.
  std::int16_t& slot = slots[number];
  switch (optionType(number)) {
    case OptionType::boolean:
      slot = value == 0 || value == 1 ? static_cast<std::int16_t>(value) : 0;
      break;
    case OptionType::enumeration:
      slot = IsValidChoice(value, choiceCount(number)) ? static_cast<std::int16_t>(value) : 0;
      break;
    case OptionType::number:
      if (value >= 1 && value <= 999) {
        slot = static_cast<std::int16_t>(value);
      } else {
        // Out of range switches the length check off: the number and its parent's switch.
        slot = 0;
        // Relies on the switch sitting in the slot just before its number, as 45 does before 46 in
        // propertyCalls. Storing 1000 in such a number clears both slots.
        slots[number - 1] = 0;
      }
      break;
    case OptionType::none:
      return 0;
  }
  return 1;
}

int OPTIONVALUES::GetValue(int number) const {
  if (number < 0 || number >= kOptionSlots) return 0;
  return slots[number];
}

const OPTIONVALUES* presetValues(int presetId) {
  // Preset values are copied straight into the slots, bypassing SetValue, so the table itself must
  // hold values in range.
  static const std::array<OPTIONVALUES, kPresetCount> values = [] {
    std::array<OPTIONVALUES, kPresetCount> built{};
    for (int p = 0; p < kPresetCount; ++p) {
      const PresetRow& row = presetRows()[static_cast<std::size_t>(p)];
      for (int n = 0; n < kOptionSlots; ++n)
        built[static_cast<std::size_t>(p)].slots[n] = row.values[static_cast<std::size_t>(n)];
    }
    return built;
  }();
  if (presetId < 0 || presetId >= kPresetCount) return nullptr;
  return &values[static_cast<std::size_t>(presetId)];
}

const char16_t* presetName(int presetId) {
  if (presetId < 0 || presetId >= kPresetCount) return nullptr;
  return presetRows()[static_cast<std::size_t>(presetId)].name;
}

}  // namespace ferro::host
