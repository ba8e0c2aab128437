// Reading a request and reporting it to the bridge.
#include "outside/quorrin/quorrin.h"
#include "outside/quorrin/quorrin_response_json.h"
#include "outside/quorrin/quorrin_text.h"

#include <dlfcn.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>

namespace quorrin {
namespace {

using nlohmann::json;

// Largest request file that parseFile reads; larger files are refused unread.
constexpr std::uintmax_t kMaxRequestFileBytes = 64u * 1024u * 1024u;

struct Request {
  std::optional<std::u16string> text;
  std::optional<std::u16string> function;
  int presetID = -1;
  std::vector<OptionValue> options;
  bool hasOptions = false;
  std::uint32_t ignoreKey = 0;
};

bool readInt32(const json& value, std::int32_t& out) {
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  return false;
}

// A non-negative integer up to 4294967295 (-0 is 0, as for the other integer fields).
bool readUint32(const json& value, std::uint32_t& out) {
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > std::numeric_limits<std::uint32_t>::max()) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
  }
  if (value.is_number_integer() && value.get<std::int64_t>() == 0) {
    out = 0;
    return true;
  }
  return false;
}

bool readText(const json& value, std::optional<std::u16string>& out) {
  if (!value.is_string()) return false;
  out = detail::fromUtf8(value.get_ref<const std::string&>());
  return true;
}

// Fills `request` from a parsed body; false when a field has the wrong type or the body is not an object.
bool readRequest(const json& body, Request& request, std::u16string& fault) {
  auto fail = [&fault](const char16_t* why) {
    fault = why;
    return false;
  };
  if (!body.is_object()) return fail(u"the request is not a JSON object");
  for (const auto& [key, value] : body.items()) {
    if (value.is_null()) continue;  // same as a missing field
    if (key == "function") {
      if (!readText(value, request.function)) return fail(u"\"function\" is not a string");
      // The name reaches the host as a zero-terminated text: a U+0000 inside would cut it to another, known,
      // name. It becomes U+FFFD, so such a name is an unknown function.
      std::replace(request.function->begin(), request.function->end(), u'\0', u'\uFFFD');
    } else if (key == "text") {
      if (!readText(value, request.text)) return fail(u"\"text\" is not a string");
    } else if (key == "presetID") {
      if (!readInt32(value, request.presetID)) return fail(u"\"presetID\" is not a 32-bit integer");
    } else if (key == "ignoreKey") {
      if (!readUint32(value, request.ignoreKey)) return fail(u"\"ignoreKey\" is not an unsigned 32-bit integer");
    } else if (key == "options") {
      if (!value.is_array()) return fail(u"\"options\" is not an array");
      if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return fail(u"\"options\" is too long");
      request.hasOptions = true;
      request.options.reserve(value.size());
      for (const json& item : value) {
        OptionValue option{};
        if (!item.is_object() || !item.contains("id") || !item.contains("value") ||
            !readInt32(item["id"], option.number) || !readInt32(item["value"], option.value))
          return fail(u"an option is not {\"id\": integer, \"value\": integer}");
        request.options.push_back(option);
      }
    }
    // Other keys are ignored, so newer clients can add fields.
  }
  return true;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The UTF-16 unit of the escape "\uXXXX" at `at`, or -1 when there is none.
long escapedUnit(const std::string& text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
  long unit = 0;
  for (std::size_t k = at + 2; k < at + 6; ++k) {
    if (!isHex(text[k])) return -1;
    unit = unit * 16 + (text[k] <= '9' ? text[k] - '0' : (text[k] | 0x20) - 'a' + 10);
  }
  return unit;
}

// An escaped surrogate without its partner ("\ud800" alone, as JavaScript writes a lone surrogate of a string)
// becomes "\ufffd", the same length, so that the request is read with U+FFFD in its place, as the answers
// write such a unit. Everything else stays as it is.
void replaceLoneSurrogateEscapes(std::string& text) {
  bool inString = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (!inString) {
      inString = c == '"';
      continue;
    }
    if (c == '"') {
      inString = false;
    } else if (c == '\\') {
      long unit = escapedUnit(text, at);
      if (unit < 0xD800 || unit > 0xDFFF) {
        ++at;  // the escaped character, whatever it is
        continue;
      }
      long next = escapedUnit(text, at + 6);
      if (unit < 0xDC00 && next >= 0xDC00 && next <= 0xDFFF) {
        at += 11;  // a pair
        continue;
      }
      text.replace(at, 6, "\\ufffd");
      at += 5;
    }
  }
}

QUORRIN_CALLS_BY_NAME std::u16string report(const char* begin, const char* end) {
  // A zero byte is never valid in JSON text (the reader would take it for the end of the input).
  // (Both searches go through the C library's byte search: a request carries a long text.)
  const std::string_view bytes(begin, static_cast<std::size_t>(end - begin));
  if (bytes.find('\0') != std::string_view::npos) return u"the request holds a zero byte";
  std::string mended;
  if (bytes.find("\\u") != std::string_view::npos) {
    mended.assign(begin, end);
    replaceLoneSurrogateEscapes(mended);
    begin = mended.data();
    end = mended.data() + mended.size();
  }
  json body = json::parse(begin, end, nullptr, /*allow_exceptions=*/false);
  if (body.is_discarded()) return u"the request is not valid JSON in UTF-8";
  Request request;
  std::u16string fault;
  if (!readRequest(body, request, fault)) return fault;

  auto callback = reinterpret_cast<RequestCallbackEntry>(dlsym(RTLD_DEFAULT, kRequestCallbackName));
  if (callback == nullptr) return u"the bridge entry point RequestCallback is not in the process";
  callback(request.text ? request.text->c_str() : nullptr, request.function ? request.function->c_str() : nullptr,
           request.presetID, request.options.empty() ? nullptr : request.options.data(),
           request.hasOptions ? static_cast<int>(request.options.size()) : -1, request.ignoreKey);
  return {};
}

}  // namespace

std::u16string ZMProofJsonParser::parseString(const std::u16string& request) {
  std::string utf8 = detail::toUtf8(request);
  return report(utf8.data(), utf8.data() + utf8.size());
}

std::u16string ZMProofJsonParser::parseBytes(const ByteArray& utf8Text, int length) {
  std::size_t count = length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), utf8Text.size());
  const char* begin = reinterpret_cast<const char*>(utf8Text.data());
  return report(begin, begin + count);
}

std::u16string ZMProofJsonParser::parseFile(const std::u16string& jsonFile) {
  std::ifstream in(detail::toUtf8(jsonFile), std::ios::binary);
  if (!in) return u"the request file cannot be opened";
  std::string bytes;
  char piece[4096];
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    bytes.append(piece, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxRequestFileBytes) return u"the request file is too large";
  }
  if (in.bad()) return u"the request file cannot be read";
  return report(bytes.data(), bytes.data() + bytes.size());
}

ByteArray ZMProofJsonParser::GenerateErrorResultBytes(int statusCode, const std::u16string& statusType,
                                                      const std::u16string& reason, const std::u16string& version) {
  return detail::serialize(detail::resultAnswer(statusCode, statusType, reason, version));
}

}  // namespace quorrin
