// The option schema as the host hands it out (sections of OPTIONDEF records, presets), and OPTIONVALUES, the
// 61 option values of one request.
#pragma once

#include "host/option_tables.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ferro::host {

// One option as getPresetByID describes it.
struct OPTIONDEF {
  int number;
  std::u16string name;
  std::u16string type;
  int minValue;            // 1 for a number option, -1 otherwise
  int maxValue;            // 999 for a number option, -1 otherwise
  std::u16string choices;  // the labels joined with ","
  std::u16string group;
  int parentId;
};

struct SECTIONDATA {
  int id;
  std::u16string name;
  std::vector<OPTIONDEF> options;
  int count() const { return static_cast<int>(options.size()); }
};

// The labels joined with ",", no separator at the end; an empty list gives an empty text.
std::u16string JoinChoices(const std::vector<const char16_t*>& labels);

// The six sections in order, with their options.
const std::vector<SECTIONDATA>& sections();

enum class OptionType { none, boolean, enumeration, number };

// The type of an option: none for slot 1, which belongs to no option (no preset lists it), and for numbers
// outside 0 to 60.
OptionType optionType(int number);
// The number of labels of an enum option; 0 for the other options.
int choiceCount(int number);

struct OPTIONVALUES {
  std::int16_t slots[kOptionSlots] = {};

  void Clear();
  // Stores one value of a request after checking the whole value against the option's type: a boolean other
  // than 0 or 1 or an enum value outside its labels stores 0; a number value outside 1 to 999 stores 0 in the
  // slot and in its parent's switch. 1 when the number is an option's (0 and 2 to 60), else 0 and nothing is
  // stored (slot 1 belongs to no option).
  int SetValue(int number, int value);
  // The slot's value for numbers 0 to 60, else 0.
  int GetValue(int number) const;
  static bool IsValidChoice(int value, int count) { return value >= 0 && value < count; }
};

// The values of preset 0 to 6; null for any other number.
const OPTIONVALUES* presetValues(int presetId);
const char16_t* presetName(int presetId);

}  // namespace ferro::host
