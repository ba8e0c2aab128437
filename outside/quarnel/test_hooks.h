// Hooks of the test build of the service (libquarnel.so under tests/quarnel-test): it records every call of
// an entry point and can serve scripted results, so that the host's side can be tested end to end. The
// product build compiles them away.
//
// Test build environment:
//   QUARNEL_TEST_RECORD        file to which one line per entry-point call is appended ("SetProperty 256 1")
//   QUARNEL_TEST_SCRIPT        JSON file: {"error": n} makes every check fail with n; {"results": [...]} makes
//                              every check succeed with these results (fields: start, length, rule, level,
//                              reason, detail, comment, candidates, ignorable, key, keyPart, data)
//   QUARNEL_TEST_ACCEPT_IGNORE "1": TmLib_AppendIgnoreKey takes every key
#pragma once

#include "outside/quarnel/service.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferro::quarnel {

#ifdef QUARNEL_TEST_BUILD
void recordCall(const std::string& line);
std::optional<int> testCheck(std::u16string_view text, std::vector<Result>& results, int* error);
std::optional<bool> testAppendIgnoreKey(std::u16string_view keyText, std::u16string_view data);
#else
inline void recordCall(const std::string&) {}
inline std::optional<int> testCheck(std::u16string_view, std::vector<Result>&, int*) { return std::nullopt; }
inline std::optional<bool> testAppendIgnoreKey(std::u16string_view, std::u16string_view) { return std::nullopt; }
#endif

}  // namespace ferro::quarnel
