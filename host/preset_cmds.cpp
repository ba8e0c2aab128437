/*
 * Answers the two preset queries by growing one answer text through the bridge: the head first,
 * then one preset or one section per call. For a single preset, Validate copies the preset's
 * values and Execute walks the sections, while the bridge calls back for each option's record.
 * Validate must accept the number before Execute runs, since the callback reads the copied values.
 */
#include "host/preset_cmds.h"

#include <cstring>

namespace ferro::host {

bool CGetAllPresetNamesCmd::Execute() {
  if (!m_bridge->GeneratePresetResultString(kAnswerVersion, &m_answer, &m_answerLength)) return false;
  for (int id = 0; id < kPresetCount; ++id) {
    m_answerLength = static_cast<unsigned int>(std::strlen(m_answer));
    if (!m_bridge->addPreset(id, presetName(id), &m_answer, &m_answerLength)) return false;
  }
  return true;
}

bool CGetPresetByIDCmd::Validate() {
  const OPTIONVALUES* values = presetValues(m_presetNumber);
  if (values == nullptr) {
    SetError(302, u"");
    return false;
  }
  m_values = *values;
  return true;
}

bool CGetPresetByIDCmd::Execute() {
  if (!m_bridge->GeneratePresetByIDResultString(m_presetNumber, presetName(m_presetNumber), kAnswerVersion, &m_answer,
                                                &m_answerLength)) {
    return false;
  }
  for (const SECTIONDATA& section : sections()) {
    // The callback receives an option index but no section, so the section is held here while
    // addSection runs. With it cleared again, FillOptionUIData returns false.
    m_section = &section;
    m_answerLength = static_cast<unsigned int>(std::strlen(m_answer));
    bool added = m_bridge->addSection(section.name.c_str(), section.count(), this,
                                      &CGetPresetByIDCmd::OnGetOptionUIData, &m_answer, &m_answerLength);
    m_section = nullptr;
    if (!added) return false;
  }
  return true;
}

bool CGetPresetByIDCmd::OnGetOptionUIData(std::intptr_t target, int index, OPTDATA* data) {
  auto* command = reinterpret_cast<CGetPresetByIDCmd*>(target);
  return command != nullptr && command->FillOptionUIData(index, data);
}

bool CGetPresetByIDCmd::FillOptionUIData(int index, OPTDATA* data) {
  if (m_section == nullptr || data == nullptr || index < 0 || index >= m_section->count()) return false;
  const OPTIONDEF& option = m_section->options[static_cast<std::size_t>(index)];
  // The record carries bare pointers, so the texts are copied into members that outlive this call.
  m_name = option.name;
  m_type = option.type;
  m_choices = option.choices;
  m_group = option.group;
  data->id = option.number;
  data->name = m_name.c_str();
  data->type = m_type.c_str();
  data->value = m_values.GetValue(option.number);
  data->minValue = option.minValue;
  data->maxValue = option.maxValue;
  data->choices = m_choices.c_str();
  data->group = m_group.c_str();
  data->parentId = option.parentId;
  return true;
}

}  // namespace ferro::host
