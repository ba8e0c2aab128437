/*
 * Turns a request body into a command object without running it. Parse hands the body to the
 * bridge, which reports the request to the static callback; that recovers the dispatcher and calls
 * CreateCommand, which picks a factory method and stores the result for command(). The commands
 * work through the bridge owned here, so they must not outlive the dispatcher.
 */
#include "host/request_dispatcher.h"

#include <new>
#include <string_view>

namespace ferro::host {

// The factory is kept by reference and must live as long as the dispatcher.
CRequestDispatcher::CRequestDispatcher(const CommandFactory& factory)
    : m_factory(factory), m_bridge(std::make_unique<JSONParserWrapper>()) {}

CRequestDispatcher::~CRequestDispatcher() {
  // The command holds a plain pointer to the bridge, so it goes while the bridge still exists.
  m_command.reset();
  m_bridge.reset();
}

void CRequestDispatcher::Parse(const char* body, int length) {
  m_bridge->parseBytes(body, length, this, &CRequestDispatcher::OnRequestCallBack);
}

bool CRequestDispatcher::OnRequestCallBack(std::intptr_t target, const char16_t* pwText, const char16_t* pwFunction,
                                           int presetID, OPTDATABASE* pOptArray, int optArraySize,
                                           std::uint32_t ignoreKey) {
  auto* dispatcher = reinterpret_cast<CRequestDispatcher*>(target);
  if (dispatcher == nullptr) return false;
  return dispatcher->CreateCommand(pwText, pwFunction, presetID, pOptArray, optArraySize, ignoreKey);
}

// Command choice, in this order:
//   no function, no text                        -> none
//   no function, presetID other than -1         -> proofreading with a preset
//   no function, presetID -1, no option list    -> unknown (302)
//   no function, presetID -1, an option list    -> proofreading with the options
//   "getVersion", "getAllPresetNames", "appendIgnoreData", "getPresetByID" -> that command
//   any other function                          -> unknown (302)
// Function names compare as whole UTF-16 strings, case-sensitively.
bool CRequestDispatcher::CreateCommand(const char16_t* pwText, const char16_t* pwFunction, int presetID,
                                       const OPTDATABASE* pOptArray, int optArraySize, std::uint32_t ignoreKey) {
  RequestFields request;
  request.text = pwText;
  request.function = pwFunction;
  request.presetID = presetID;
  request.optArraySize = optArraySize;
  request.ignoreKey = ignoreKey;
  // The span views the caller's records without copying them; CExecProofReadCmd reads them in its
  // constructor, while they are still there. The size is passed on as reported, even when no span
  // is made.
  if (pOptArray != nullptr && optArraySize > 0) {
    request.options = std::span<const OPTDATABASE>(pOptArray, static_cast<std::size_t>(optArraySize));
  }

  // Built in a local first, so that a failed allocation or an empty factory result leaves the
  // earlier command in place.
  std::unique_ptr<CCheckerCmd> command;
  try {
    JSONParserWrapper* bridge = m_bridge.get();
    if (pwFunction == nullptr) {
      if (pwText == nullptr) return false;
      if (presetID != -1) {
        command = m_factory.makeProofreadPreset(bridge, request);
      } else if (optArraySize < 0 || (optArraySize > 0 && pOptArray == nullptr)) {
        // A negative size, or a positive one without an array, counts as no list. Size 0 is an
        // empty list and goes to the option command, even with a null array.
        command = m_factory.makeUnknown(bridge, request);
      } else {
        command = m_factory.makeProofreadOptions(bridge, request);
      }
    } else {
      // Once a function is named, the text and presetID no longer affect the choice.
      std::u16string_view function(pwFunction);
      if (function == u"getVersion") {
        command = m_factory.makeVersion(bridge, request);
      } else if (function == u"getAllPresetNames") {
        command = m_factory.makeAllPresetNames(bridge, request);
      } else if (function == u"appendIgnoreData") {
        command = m_factory.makeAppendIgnoreData(bridge, request);
      } else if (function == u"getPresetByID") {
        command = m_factory.makePresetByID(bridge, request);
      } else {
        command = m_factory.makeUnknown(bridge, request);
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!command) return false;
  m_command = std::move(command);
  return true;
}

}  // namespace ferro::host
