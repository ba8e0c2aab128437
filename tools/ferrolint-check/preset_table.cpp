/*
 * Lays out the host's option rows as Markdown table rows, with a column for each preset; cell
 * turns the stored number into the wording for the option's type.
 */
#include "tools/ferrolint-check/preset_table.h"

#include "host/option_schema.h"
#include "host/option_tables.h"
#include "platform/codec.h"

namespace ferro::check {

namespace {

std::string text(const char16_t* value) { return platform::toUtf8(value == nullptr ? u"" : value); }

// For an enum, 0 is shown as off without looking at its label; a value past the choices is printed
// as its number, so choices is never indexed out of range.
std::string cell(const host::OptionRow& option, int value) {
  const std::string type = text(option.type);
  if (type == "boolean") return value != 0 ? "on" : "—";
  if (type == "enum") {
    if (value == 0) return "—";
    return value > 0 && static_cast<std::size_t>(value) < option.choices.size()
               ? text(option.choices[static_cast<std::size_t>(value)])
               : std::to_string(value);
  }
  return std::to_string(value);
}

}  // namespace

std::string presetTableMarkdown() {
  const auto& presets = host::presetRows();
  std::string out = "| id | section | option |";
  for (const host::PresetRow& preset : presets) out += " " + std::to_string(preset.id) + " " + text(preset.name) + " |";
  out += "\n|---|---|---|";
  for (std::size_t i = 0; i < presets.size(); ++i) out += "---|";
  out += "\n";
  for (const host::OptionRow& option : host::optionRows()) {
    std::string name = text(option.name);
    // A parent's name goes before the group's: an option with a parent gets "parent: name" and its
    // group is left out.
    if (option.parentId >= 0) {
      for (const host::OptionRow& parent : host::optionRows()) {
        if (parent.number == option.parentId) name = text(parent.name) + ": " + name;
      }
    } else if (option.group != nullptr && *option.group != u'\0') {
      name = text(option.group) + ": " + name;
    }
    std::string section;
    for (const host::SECTIONDATA& data : host::sections()) {
      if (data.id == option.section) section = platform::toUtf8(data.name);
    }
    out += "| " + std::to_string(option.number) + " | " + section + " | " + name + " |";
    for (const host::PresetRow& preset : presets) {
      // Values are looked up by the option's number, not by its row position, so values must reach
      // the highest number.
      out += " " + cell(option, preset.values[static_cast<std::size_t>(option.number)]) + " |";
    }
    out += "\n";
  }
  return out;
}

}  // namespace ferro::check
