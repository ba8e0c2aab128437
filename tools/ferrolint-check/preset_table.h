// The table of presets × options that docs/PRESETS.md shows, made from the host's own option and preset tables
// (what `--preset N` and getPresetByID use), so that the page cannot drift from them.
#pragma once

#include <string>

namespace ferro::check {

// A Markdown table: one row per option (its id, section, name and heading), one column per preset with the
// option's value there ("on", "—" for off, a choice's label, a number).
std::string presetTableMarkdown();

}  // namespace ferro::check
