// The proofreading command: sets the checking service's properties from a preset or an option list, runs the
// check, merges overlapping results and answers one entry per finding with its lines and columns, detail,
// candidates, level and ignore id; the ignore data of the findings goes to the ignore-record file.
#pragma once

#include "host/checker_cmd.h"
#include "host/ignore_records.h"
#include "host/option_schema.h"
#include "host/proofread_results.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace ferro::host {

// The answer code for a failed check's error value: kind 0 for values below 3000, kind 1 for the remainder
// of a value of 3000 or more; any other kind 309.
int ConvertEngineError(int kind, int value);

// The answer code for the error value of a failed check.
int answerCodeForServiceError(int errorValue);

class CExecProofReadCmd : public CCheckerCmd {
 public:
  // Preset mode.
  CExecProofReadCmd(JSONParserWrapper* bridge, int presetNumber, const char16_t* text);
  // Option mode: every record is applied in order.
  CExecProofReadCmd(JSONParserWrapper* bridge, std::span<const OPTDATABASE> records, int count, const char16_t* text);

  const OPTIONVALUES& options() const { return m_options; }
  int recognisedCount() const { return m_recognisedCount; }

 protected:
  bool Validate() override;
  bool Prepare() override;
  bool Execute() override;

 private:
  bool answerFinding(const RESULTDATA& result, const OPTIONVALUES& values);

  int m_presetNumber = -1;
  std::u16string m_text;
  std::vector<ROWDATA> m_lines;
  bool m_optionMode = false;
  OPTIONVALUES m_options;
  IgnoreRecordWriter m_ignoreFile;
  std::map<std::uint32_t, std::u16string> m_writtenIds;
  int m_optionCount = 0;
  int m_recognisedCount = 0;
};

}  // namespace ferro::host
