// getAllPresetNames (the seven presets) and getPresetByID (one preset, section by section, with every
// option's description and value).
#pragma once

#include "host/checker_cmd.h"
#include "host/option_schema.h"

#include <string>

namespace ferro::host {

class CGetAllPresetNamesCmd : public CCheckerCmd {
 public:
  explicit CGetAllPresetNamesCmd(JSONParserWrapper* bridge) : CCheckerCmd(bridge, CommandKind::presetNames) {}

 protected:
  bool Execute() override;
};

class CGetPresetByIDCmd : public CCheckerCmd {
 public:
  CGetPresetByIDCmd(JSONParserWrapper* bridge, int presetNumber)
      : CCheckerCmd(bridge, CommandKind::presetByID), m_presetNumber(presetNumber) {}

  // Fills the description of option `index` of the section being added; false outside the section.
  bool FillOptionUIData(int index, OPTDATA* data);

 protected:
  bool Validate() override;
  bool Execute() override;

 private:
  static bool OnGetOptionUIData(std::intptr_t target, int index, OPTDATA* data);

  int m_presetNumber;
  OPTIONVALUES m_values;
  const SECTIONDATA* m_section = nullptr;
  // The texts of the record last filled; they stay valid until the next record is filled.
  std::u16string m_name, m_type, m_choices, m_group;
};

}  // namespace ferro::host
