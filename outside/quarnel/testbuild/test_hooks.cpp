// The test build's hooks (see test_hooks.h).
#include "outside/quarnel/test_hooks.h"

#include "platform/codec.h"
#include "platform/fs.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace ferro::quarnel {
namespace {

// A variable set to nothing counts as unset, so callers test for null alone.
const char* env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

std::u16string text(const nlohmann::json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? platform::fromUtf8(found->get<std::string>()) : u"";
}

}  // namespace

// Opens and closes the file for each call, so a line is handed over before the entry point goes on
// and a test can read it while the process still runs.
void recordCall(const std::string& line) {
  const char* path = env("QUARNEL_TEST_RECORD");
  if (path == nullptr) return;
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << line << '\n';
}

// No value means the engine decides; 0 or 1 is the final answer. The script is read again at each
// check, so a test can change it in between.
std::optional<int> testCheck(std::u16string_view, std::vector<Result>& results, int* error) {
  const char* path = env("QUARNEL_TEST_SCRIPT");
  if (path == nullptr) return std::nullopt;
  std::string bytes;
  if (!platform::readFile(path, bytes)) return std::nullopt;
  // With exceptions off, a broken script parses to a discarded value, which the object test below
  // turns away.
  nlohmann::json script = nlohmann::json::parse(bytes, nullptr, false);
  if (!script.is_object()) return std::nullopt;
  // An error takes precedence over results in the same script.
  if (script.contains("error")) {
    if (error != nullptr) *error = script["error"].get<int>();
    return 0;
  }
  // A script without "results" makes the check succeed with no findings.
  for (const auto& item : script.value("results", nlohmann::json::array())) {
    Result result;
    result.start = item.value("start", 0);
    result.length = item.value("length", 0);
    result.ruleId = item.value("rule", 0u);
    result.level = item.value("level", 2);
    result.reason = text(item, "reason");
    result.detail = text(item, "detail");
    result.comment = text(item, "comment");
    for (const auto& candidate : item.value("candidates", nlohmann::json::array())) {
      result.candidates.push_back(platform::fromUtf8(candidate.get<std::string>()));
    }
    result.ignorable = item.value("ignorable", false);
    result.keyText = text(item, "key");
    result.keyPart = text(item, "keyPart");
    result.data = text(item, "data");
    results.push_back(std::move(result));
  }
  return 1;
}

// Unset leaves the key to the engine; a set value other than "1", such as "0", refuses it without
// asking.
std::optional<bool> testAppendIgnoreKey(std::u16string_view, std::u16string_view) {
  const char* accept = env("QUARNEL_TEST_ACCEPT_IGNORE");
  if (accept == nullptr) return std::nullopt;
  return std::string_view(accept) == "1";
}

}  // namespace ferro::quarnel
