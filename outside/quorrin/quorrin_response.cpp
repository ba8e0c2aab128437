// Building answers. Key names and shapes: docs/PROTOCOL.md.
#include "outside/quorrin/quorrin.h"
#include "outside/quorrin/quorrin_response_json.h"
#include "outside/quorrin/quorrin_text.h"

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace quorrin {
namespace detail {

Answer resultAnswer(int statusCode, const std::u16string& statusType, const std::u16string& reason,
                    const std::u16string& version) {
  Answer answer = Answer::object();
  answer["version"] = toUtf8(version);
  answer["statusCode"] = statusCode;
  answer["statusType"] = toUtf8(statusType);
  answer["reason"] = toUtf8(reason);
  return answer;
}

ByteArray serialize(const Answer& answer) {
  // Every text was converted from UTF-16 with substitution, so the replace handler is never needed; it keeps
  // the output valid UTF-8 whatever happens.
  std::string text = answer.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
  return ByteArray(text.begin(), text.end());
}

Answer readAnswer(const ByteArray& answer) {
  Answer parsed = Answer::parse(answer.begin(), answer.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded() || !parsed.is_object()) return Answer::object();
  return parsed;
}

Answer& arrayMember(Answer& answer, const char* key) {
  Answer& member = answer[key];
  if (!member.is_array()) member = Answer::array();
  return member;
}

}  // namespace detail

namespace {

using detail::Answer;
using detail::toUtf8;

Answer headed(const std::u16string& version) {
  Answer answer = Answer::object();
  answer["version"] = toUtf8(version);
  return answer;
}

std::string takeText(const char16_t* text) {
  if (text == nullptr) return {};
  std::u16string_view view(text);
  std::string utf8 = toUtf8(view);
  std::free(const_cast<char16_t*>(text));
  return utf8;
}

// Appends an item to the array that a Generate member put last in the answer, without reading the whole answer:
// the answer must start with {"version":"...","<key>":[ and end with the array and the object closing. Answers
// grow one finding at a time up to a megabyte, so reading each again in full would cost time quadratic in the
// number of findings. Nothing when the answer has another shape (the caller then reads it in full).
std::optional<ByteArray> appendToLastArray(const ByteArray& current, std::string_view key, const Answer& item) {
  constexpr std::string_view head = R"({"version":")";
  std::string_view text(reinterpret_cast<const char*>(current.data()), current.size());
  if (text.substr(0, head.size()) != head) return std::nullopt;
  std::size_t at = head.size();
  while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;  // the version text
  if (at >= text.size()) return std::nullopt;
  std::string member = ",\"" + std::string(key) + "\":[";
  if (text.substr(at + 1, member.size()) != member) return std::nullopt;
  std::size_t open = at + member.size();  // the array's '['
  if (text.size() < open + 3 || text.substr(text.size() - 2) != "]}") return std::nullopt;
  std::size_t close = text.size() - 2;
  bool empty = close == open + 1;
  if (!empty && text[close - 1] != '}') return std::nullopt;
  std::string added = (empty ? "" : ",") + item.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
  ByteArray out;
  out.reserve(current.size() + added.size());
  out.insert(out.end(), current.begin(), current.begin() + static_cast<std::ptrdiff_t>(close));
  out.insert(out.end(), added.begin(), added.end());
  out.insert(out.end(), current.begin() + static_cast<std::ptrdiff_t>(close), current.end());
  return out;
}

Answer findingObject(int startLine, int startPos, int endLine, int endPos, const std::u16string& reason,
                     const std::u16string& detail, int candcount, const std::vector<std::u16string>& candidates,
                     int level, std::uint32_t ignoreKey) {
  Answer finding = Answer::object();
  finding["startLine"] = startLine;
  finding["startPos"] = startPos;
  finding["endLine"] = endLine;
  finding["endPos"] = endPos;
  finding["reason"] = toUtf8(reason);
  finding["detail"] = toUtf8(detail);
  Answer list = Answer::array();
  std::size_t count = candcount <= 0 ? 0 : std::min(static_cast<std::size_t>(candcount), candidates.size());
  for (std::size_t k = 0; k < count; ++k) list.push_back(toUtf8(candidates[k]));
  finding["candidates"] = std::move(list);
  finding["level"] = level;
  finding["ignoreKey"] = ignoreKey;
  return finding;
}

// Writes one item of an answer as the JSON library's dump writes it (compact, keys in the order written): the
// texts go through the library's own string escaping, so quotes, backslashes, control characters and the
// U+FFFD of a lone surrogate come out exactly as in a dumped object.
class ItemWriter {
 public:
  ItemWriter() : m_serializer(nlohmann::detail::output_adapter<char, std::string>(m_out), ' ', kReplace) {}

  void literal(std::string_view bytes) { m_out.append(bytes); }
  template <typename Integer>
  void integer(std::string_view prefix, Integer value) {
    m_out.append(prefix);
    char digits[24];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    m_out.append(digits, end);
  }
  void text(std::string_view prefix, std::u16string_view value) {
    m_out.append(prefix);
    const nlohmann::json string(toUtf8(value));  // the converted text moves in: no copy
    m_serializer.dump(string, /*pretty_print=*/false, /*ensure_ascii=*/false, /*indent_step=*/0);
  }
  ByteArray take() const { return ByteArray(m_out.begin(), m_out.end()); }

 private:
  static constexpr auto kReplace = nlohmann::detail::error_handler_t::replace;
  std::string m_out;
  nlohmann::detail::serializer<nlohmann::json> m_serializer;
};

Answer presetObject(int id, const std::u16string& name) {
  Answer preset = Answer::object();
  preset["id"] = id;
  preset["name"] = toUtf8(name);
  return preset;
}

QUORRIN_CALLS_BY_NAME Answer sectionObject(const std::u16string& name, int optionListSize) {
  auto describe = reinterpret_cast<OptionCallbackEntry>(dlsym(RTLD_DEFAULT, kOptionCallbackName));
  Answer options = Answer::array();
  for (int index = 0; describe != nullptr && index < optionListSize; ++index) {
    OptionDescription record{};
    describe(index, &record);  // its result carries no meaning for the answer
    // The text fields now hold copies that belong to this component (or null when nothing was filled).
    std::string optionName = takeText(record.name);
    std::string type = takeText(record.type);
    std::string choices = takeText(record.choices);
    std::string group = takeText(record.group);
    Answer option = Answer::object();
    option["id"] = record.id;
    option["name"] = std::move(optionName);
    option["type"] = std::move(type);
    option["value"] = record.value;
    option["minValue"] = record.minValue;
    option["maxValue"] = record.maxValue;
    option["choices"] = std::move(choices);
    option["group"] = std::move(group);
    option["parentId"] = record.parentId;
    options.push_back(std::move(option));
  }
  Answer section = Answer::object();
  section["name"] = toUtf8(name);
  section["options"] = std::move(options);
  return section;
}

}  // namespace

ByteArray ResponseJsonParser::GenerateResultString(int statusCode, const std::u16string& statusType,
                                                   const std::u16string& reason, const std::u16string& version) {
  return detail::serialize(detail::resultAnswer(statusCode, statusType, reason, version));
}

ByteArray ResponseJsonParser::GenerateProofreadResultString(const std::u16string& version) {
  Answer answer = headed(version);
  answer["findings"] = Answer::array();
  return detail::serialize(answer);
}

ByteArray ResponseJsonParser::addProofreadResultString(const ByteArray& current, int startLine, int startPos,
                                                       int endLine, int endPos, const std::u16string& reason,
                                                       const std::u16string& detail, int candcount,
                                                       const std::vector<std::u16string>& candidates, int level,
                                                       std::uint32_t ignoreKey) {
  Answer finding =
      findingObject(startLine, startPos, endLine, endPos, reason, detail, candcount, candidates, level, ignoreKey);
  if (auto appended = appendToLastArray(current, "findings", finding)) return std::move(*appended);
  Answer answer = detail::readAnswer(current);
  detail::arrayMember(answer, "findings").push_back(std::move(finding));
  return detail::serialize(answer);
}

ByteArray ResponseJsonParser::GenerateVersionResultString(const std::u16string& version,
                                                          const std::u16string& ga4ClientID) {
  Answer answer = headed(version);
  answer["clientID"] = toUtf8(ga4ClientID);
  return detail::serialize(answer);
}

ByteArray ResponseJsonParser::GeneratePresetResultString(const std::u16string& version) {
  Answer answer = headed(version);
  answer["presets"] = Answer::array();
  return detail::serialize(answer);
}

ByteArray ResponseJsonParser::addPreset(const ByteArray& current, int id, const std::u16string& name) {
  Answer answer = detail::readAnswer(current);
  detail::arrayMember(answer, "presets").push_back(presetObject(id, name));
  return detail::serialize(answer);
}

ByteArray ResponseJsonParser::GeneratePresetByIDResultString(int presetID, const std::u16string& presetName,
                                                             const std::u16string& version) {
  Answer answer = headed(version);
  answer["presetID"] = presetID;
  answer["presetName"] = toUtf8(presetName);
  answer["sections"] = Answer::array();
  return detail::serialize(answer);
}

ByteArray ResponseJsonParser::addSection(const ByteArray& current, const std::u16string& name, int optionListSize) {
  Answer answer = detail::readAnswer(current);
  detail::arrayMember(answer, "sections").push_back(sectionObject(name, optionListSize));
  return detail::serialize(answer);
}

ByteArray ResponseJsonParser::addStatus(const ByteArray& current, int statusCode, const std::u16string& statusType,
                                        const std::u16string& reason) {
  Answer answer = detail::readAnswer(current);
  answer["statusCode"] = statusCode;
  answer["statusType"] = toUtf8(statusType);
  answer["reason"] = toUtf8(reason);
  return detail::serialize(answer);
}

ByteArray ResponseJsonParser::findingItem(int startLine, int startPos, int endLine, int endPos,
                                          const std::u16string& reason, const std::u16string& detail, int candcount,
                                          const std::vector<std::u16string>& candidates, int level,
                                          std::uint32_t ignoreKey) {
  // The same bytes as findingObject's dump, written straight into the item: one finding per call of a long
  // answer, so the object's keys, nodes and copies of every text are worth saving.
  ItemWriter item;
  item.integer("{\"startLine\":", startLine);
  item.integer(",\"startPos\":", startPos);
  item.integer(",\"endLine\":", endLine);
  item.integer(",\"endPos\":", endPos);
  item.text(",\"reason\":", reason);
  item.text(",\"detail\":", detail);
  item.literal(",\"candidates\":[");
  std::size_t count = candcount <= 0 ? 0 : std::min(static_cast<std::size_t>(candcount), candidates.size());
  for (std::size_t k = 0; k < count; ++k) item.text(k == 0 ? "" : ",", candidates[k]);
  item.integer("],\"level\":", level);
  item.integer(",\"ignoreKey\":", ignoreKey);
  item.literal("}");
  return item.take();
}

ByteArray ResponseJsonParser::presetItem(int id, const std::u16string& name) {
  return detail::serialize(presetObject(id, name));
}

ByteArray ResponseJsonParser::sectionItem(const std::u16string& name, int optionListSize) {
  return detail::serialize(sectionObject(name, optionListSize));
}

ByteArray ResponseJsonParser::statusMembers(int statusCode, const std::u16string& statusType,
                                            const std::u16string& reason) {
  // The members as an object, without its braces: {"statusCode":..} -> "statusCode":..
  Answer status = Answer::object();
  status["statusCode"] = statusCode;
  status["statusType"] = toUtf8(statusType);
  status["reason"] = toUtf8(reason);
  ByteArray bytes = detail::serialize(status);
  return ByteArray(bytes.begin() + 1, bytes.end() - 1);
}

}  // namespace quorrin
