// JSON helpers shared by the request reader and the answer builders.
#pragma once

#include "outside/quorrin/quorrin.h"

#include <nlohmann/json.hpp>

#include <string>

namespace quorrin::detail {

// Answers keep their keys in the order they were added.
using Answer = nlohmann::ordered_json;

// {"version", "statusCode", "statusType", "reason"}
Answer resultAnswer(int statusCode, const std::u16string& statusType, const std::u16string& reason,
                    const std::u16string& version);

// Compact UTF-8 (no escaping of non-ASCII characters).
ByteArray serialize(const Answer& answer);

// The current answer handed to an add member. An answer that cannot be read as a JSON object (for example an
// empty one) starts again as an empty object, so an add member always returns valid JSON.
Answer readAnswer(const ByteArray& answer);

// The array under `key`, made (or replacing a value of another type) when needed.
Answer& arrayMember(Answer& answer, const char* key);

}  // namespace quorrin::detail
