// The command base: every command checks the request, prepares, executes and finishes its answer, which it
// builds through the bridge's answer builders into a buffer that it holds and the host program writes out.
#pragma once

#include "bridge/pellisto.h"
#include "host/option_schema.h"

#include <string>

namespace ferro::host {

// What a command answers for; the numbers are the command's kind.
enum class CommandKind : int {
  unknown = 0,
  proofread = 1,
  version = 2,
  presetNames = 3,
  presetByID = 4,
  appendIgnoreData = 5,
};

// Status of an answer; the names are what the answer carries.
enum CommandStatus : int { kStatusSuccess = 0, kStatusError = 1, kStatusWarning = 2 };

// "SUCCESS", "ERROR" or "WARNING"; any other value counts as "ERROR".
const char16_t* GetStatusName(int status);

// The version text every answer is built with.
inline constexpr const char16_t* kAnswerVersion = u"1.0";

class CCheckerCmd {
 public:
  CCheckerCmd(JSONParserWrapper* bridge, CommandKind kind) : m_bridge(bridge), m_kind(kind) {}
  virtual ~CCheckerCmd();  // releases the answer buffer through the bridge
  CCheckerCmd(const CCheckerCmd&) = delete;
  CCheckerCmd& operator=(const CCheckerCmd&) = delete;

  // Validate; when that fails the plain result answer. Otherwise Prepare, Execute when Prepare succeeded, and
  // Finish in every case. True when Prepare and Execute both succeeded; false without a bridge.
  bool Run();

  void SetError(int code, std::u16string message);    // status "ERROR"
  void SetWarning(int code, std::u16string message);  // status "WARNING"

  CommandKind kind() const { return m_kind; }
  int code() const { return m_code; }
  int status() const { return m_status; }
  const std::u16string& message() const { return m_message; }
  // The answer (UTF-8 JSON in the bridge's heap, released only by the bridge) and its byte count.
  const char* answer() const { return m_answer; }
  unsigned int answerLength() const { return m_answerLength; }

 protected:
  virtual bool Validate() { return true; }
  virtual bool Prepare() { return true; }
  virtual bool Execute() { return true; }
  // Ends the answer: an answer that was started gets the status appended; a command that failed before it
  // started one is answered with the plain result answer; otherwise nothing happens and the result is false.
  virtual bool Finish();

  // The plain result answer: code, status name, message and the version text.
  bool AnswerWithResult();

  // Sets the checking service's properties for one option block (one call per property, in a fixed order).
  void ApplyOptions(const OPTIONVALUES& values);

  JSONParserWrapper* m_bridge;
  CommandKind m_kind;
  char* m_answer = nullptr;
  unsigned int m_answerLength = 0;
  int m_status = kStatusSuccess;
  int m_code = 200;
  std::u16string m_message;
};

// The answer to a request that names no command the host knows: code 302.
class CUnknownCmd : public CCheckerCmd {
 public:
  explicit CUnknownCmd(JSONParserWrapper* bridge) : CCheckerCmd(bridge, CommandKind::unknown) {}

 protected:
  bool Validate() override;
  bool Finish() override;
};

}  // namespace ferro::host
