// quorrin: the JSON component behind the bridge library.
//
// Two classes, each made anew for every operation and holding no state between operations:
// - ZMProofJsonParser reads a request (from UTF-16 text, UTF-8 bytes or a file) and reports what it found by
//   calling the bridge's exported entry point "RequestCallback" once, on the calling thread, before it returns.
//   A request that it cannot read produces no callback. It also builds the stand-alone error answer.
// - ResponseJsonParser builds answers: a Generate member returns a complete answer, an add member takes the
//   current answer and returns the whole new one. While addSection runs it asks for each option through the
//   bridge's exported entry point "GetOptionUIData". The item members return one item (or the status members)
//   alone, so that a caller that keeps the answer can add it in place instead of handing the whole answer over.
// Answers are UTF-8 JSON without a terminating zero and without zero bytes; key names and shapes are described
// in docs/PROTOCOL.md. Texts round-trip exactly; a lone surrogate in a UTF-16 text becomes U+FFFD.
// Failures of memory allocation leave as std::bad_alloc; nothing else throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#define QUORRIN_API __attribute__((visibility("default")))

namespace quorrin {

using ByteArray = std::vector<std::uint8_t>;

// One option value of a request, laid out as the bridge's option-value record.
struct OptionValue {
  std::int32_t number;
  std::int32_t value;
};

// The description of one option, laid out as the bridge's option-description record. The component hands a
// zeroed record to "GetOptionUIData"; afterwards the four text fields hold copies made with std::malloc (the
// task allocator shared by both sides on this platform), which the component releases with std::free.
struct OptionDescription {
  std::int32_t id;
  const char16_t* name;
  const char16_t* type;
  std::int32_t value;
  std::int32_t minValue;
  std::int32_t maxValue;
  const char16_t* choices;
  const char16_t* group;
  std::int32_t parentId;
};

// The bridge entry points the component calls, found by these names in the process.
using RequestCallbackEntry = bool (*)(const char16_t* text, const char16_t* function, int presetID,
                                      OptionValue* options, int optionCount, std::uint32_t ignoreKey);
using OptionCallbackEntry = bool (*)(int index, OptionDescription* description);

// The bridge defines those entry points with records of its own, laid out as these (it asserts their sizes and
// offsets): a call through the types above crosses that C interface, and clang's check that a callee has the
// caller's C++ type (-fsanitize=function) is off for the functions that make it.
#if defined(__clang__)
#define QUORRIN_CALLS_BY_NAME __attribute__((no_sanitize("function")))
#else
#define QUORRIN_CALLS_BY_NAME
#endif
inline constexpr const char* kRequestCallbackName = "RequestCallback";
inline constexpr const char* kOptionCallbackName = "GetOptionUIData";

// Request fields and what the callback receives when a field is missing (or JSON null):
//   "function"  string                 -> null text
//   "text"      string                 -> null text
//   "presetID"  integer (32-bit)       -> -1
//   "options"   array of {id, value}   -> optionCount -1 (an empty array gives 0)
//   "ignoreKey" integer 0..4294967295  -> 0
// A field of another type, or a body that is not a JSON object, makes the request unreadable. A UTF-8 byte-order
// mark before the body is skipped; -0 counts as 0; an escaped surrogate without its partner is read as U+FFFD;
// a U+0000 in the function name becomes U+FFFD (the name reaches the callback zero-terminated).
class QUORRIN_API ZMProofJsonParser {
 public:
  // Each returns an empty text when the request was read and reported, else a short description of the fault.
  std::u16string parseString(const std::u16string& request);
  std::u16string parseBytes(const ByteArray& utf8Text, int length);  // reads min(length, size) bytes
  std::u16string parseFile(const std::u16string& jsonFile);
  ByteArray GenerateErrorResultBytes(int statusCode, const std::u16string& statusType, const std::u16string& reason,
                                     const std::u16string& version);
};

class QUORRIN_API ResponseJsonParser {
 public:
  ByteArray GenerateResultString(int statusCode, const std::u16string& statusType, const std::u16string& reason,
                                 const std::u16string& version);
  ByteArray GenerateProofreadResultString(const std::u16string& version);
  ByteArray addProofreadResultString(const ByteArray& answer, int startLine, int startPos, int endLine, int endPos,
                                     const std::u16string& reason, const std::u16string& detail, int candcount,
                                     const std::vector<std::u16string>& candidates, int level, std::uint32_t ignoreKey);
  ByteArray GenerateVersionResultString(const std::u16string& version, const std::u16string& ga4ClientID);
  ByteArray GeneratePresetResultString(const std::u16string& version);
  ByteArray addPreset(const ByteArray& answer, int id, const std::u16string& name);
  ByteArray GeneratePresetByIDResultString(int presetID, const std::u16string& presetName,
                                           const std::u16string& version);
  ByteArray addSection(const ByteArray& answer, const std::u16string& name, int optionListSize);
  ByteArray addStatus(const ByteArray& answer, int statusCode, const std::u16string& statusType,
                      const std::u16string& reason);

  // One item as the add members put it into the answer: a finding object, a preset object, a section object
  // (asking for its options as addSection does), and the three status members without braces
  // ("statusCode":..,"statusType":..,"reason":..).
  ByteArray findingItem(int startLine, int startPos, int endLine, int endPos, const std::u16string& reason,
                        const std::u16string& detail, int candcount, const std::vector<std::u16string>& candidates,
                        int level, std::uint32_t ignoreKey);
  ByteArray presetItem(int id, const std::u16string& name);
  ByteArray sectionItem(const std::u16string& name, int optionListSize);
  ByteArray statusMembers(int statusCode, const std::u16string& statusType, const std::u16string& reason);
};

}  // namespace quorrin
