#include "tools/ferrolint-check/check_run.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <set>

#include <filesystem>

#include "host/ignore_records.h"
#include "host/long_paragraphs.h"
#include "host/option_schema.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "tools/ferrolint-check/report.h"
#include "tools/ferrolint-check/scratch.h"
#include "tools/ferrolint-client/client.h"
#include "tools/ferrolint-client/text_pieces.h"

extern char** environ;

namespace ferro::check {

namespace fs = std::filesystem;

namespace {

using nlohmann::json;

// Lone carriage returns (old Macintosh line ends) become line feeds: the host counts lines at line feeds only.
std::string normaliseLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool loneReturn = text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n');
    out += loneReturn ? '\n' : text[i];
  }
  return out;
}

// A piece of one line too large for a request, cut after sentence ends (as the host cuts a line too long for the
// analyser): its text and where it starts on the piece's first line, in UTF-16 units.
struct LinePart {
  std::string text;
  std::size_t column = 0;
};

// A line in parts of at most `maxUnits` UTF-16 units, cut after sentence ends (a unit takes at most six bytes of a
// JSON string, so parts of budget / 6 units fit a request of `budget` bytes). A line without a sentence end to cut
// at within a part stays one part (and the host refuses it).
std::vector<LinePart> cutLine(const std::string& line, std::size_t maxUnits) {
  const std::u16string units = platform::fromUtf8(line);
  const host::PiecedText pieced = host::cutLongLines(units, std::max<std::size_t>(maxUnits, 1));
  if (pieced.uncuttable || pieced.inserted.empty()) return {{line, 0}};
  std::vector<LinePart> parts;
  std::size_t from = 0;
  for (std::size_t at = 0; at <= pieced.inserted.size(); ++at) {
    const std::size_t to = at < pieced.inserted.size() ? pieced.inserted[at] : pieced.text.size();
    parts.push_back({platform::toUtf8(std::u16string_view(pieced.text).substr(from, to - from)),
                     static_cast<std::size_t>(host::originalOffset(pieced.inserted, static_cast<int>(from)))});
    from = to + 1;
  }
  return parts;
}

// Why a line cannot be checked, as the host's answer 313 says it: no sentence end to cut it at within the
// analyser's limit.
std::string lineCannotBeCut(std::size_t number) {
  return "line " + std::to_string(number) + " cannot be checked (code 313): it runs on for more than " +
         std::to_string(host::kMaxAnalysedLineUnits) +
         " characters without a sentence end (。, ！, ？) at which it could be cut; end its sentences or break it "
         "into shorter lines, and check again";
}

bool readAnswer(const std::string& answerJson, int& status, std::string& reason, std::vector<Finding>& findings) {
  const json answer = json::parse(answerJson, nullptr, false);
  if (!answer.is_object() || !answer.contains("statusCode") || !answer["statusCode"].is_number_integer()) return false;
  status = answer["statusCode"].get<int>();
  reason = answer.contains("reason") && answer["reason"].is_string() ? answer["reason"].get<std::string>() : "";
  for (const json& f : answer.value("findings", json::array())) {
    if (!f.is_object()) return false;
    Finding finding;
    finding.line = f.value("startLine", 0);
    finding.startPos = f.value("startPos", 0);
    finding.endLine = f.value("endLine", finding.line);
    finding.endPos = f.value("endPos", finding.startPos);
    finding.reason = f.value("reason", "");
    finding.detail = f.value("detail", "");
    for (const json& c : f.value("candidates", json::array())) {
      if (c.is_string() && !c.get<std::string>().empty()) finding.candidates.push_back(c.get<std::string>());
    }
    finding.level = f.value("level", 0);
    finding.ignoreKey = f.value("ignoreKey", 0u);
    findings.push_back(std::move(finding));
  }
  return true;
}

// Checks one piece (which starts `column` UTF-16 units into its first line); an answer too large (301) or with
// too many findings (305) is asked again in halves of the piece (by its paragraphs, or one line by its sentence
// ends). `fitUnits`, when given, is lowered to the size of the line parts whose answers fitted.
bool checkPiece(const CheckSettings& settings, const client::TextPiece& piece, std::size_t pieceBytes,
                TextResult& result, std::string& error, std::size_t column = 0, std::size_t* fitUnits = nullptr) {
  std::string body;
  if (!client::proofreadRequest(piece.text, settings.preset, settings.optionsJson, body, error)) return false;
  std::vector<std::string> environment = settings.environment;
  ScratchFolder folder;
  std::string ownFolder;  // the request's temporary folder, gone after it
  if (settings.gatherIgnoreRecords) {
    if (!folder.create(error)) return false;
    ownFolder = folder.path().string();
    environment = environmentWith(settings.environment, {"TMPDIR=" + ownFolder});
  }
  const client::HostAnswer answer =
      client::askHost(settings.host, client::frameRequest(body), environment.empty() ? nullptr : &environment,
                      &hostTracking());
  if (settings.gatherIgnoreRecords) {
    std::string records;
    if (host::readIgnoreRecordFile(folder.path() / "ZMFIDCD.tmp", records)) result.ignoreRecords += records;
    folder.remove();
  }
  if (!answer.answered) {
    error = answer.error;
    return false;
  }
  int status = 0;
  std::string reason;
  std::vector<Finding> findings;
  if (!readAnswer(answer.answer, status, reason, findings)) {
    error = "the host's answer cannot be read";
    return false;
  }
  if (status == 301 || status == 305) {
    // Halves of this piece, however much smaller than its request's budget it was.
    const std::size_t half = std::min(pieceBytes, client::jsonStringBytes(piece.text)) / 2;
    if (const std::size_t lineEnd = piece.text.find('\n');
        half > 0 && lineEnd != std::string::npos && lineEnd + 1 < piece.text.size()) {
      for (const client::TextPiece& part : client::splitAtParagraphs(piece.text, half)) {
        client::TextPiece placed{part.text, piece.firstLine + part.firstLine};
        if (!checkPiece(settings, placed, half, result, error)) return false;
      }
      return true;
    }
    // One line: in parts cut after its sentence ends, each at most half of it.
    const std::size_t halfUnits = platform::fromUtf8(piece.text).size() / 2;
    if (const std::vector<LinePart> parts = cutLine(piece.text, halfUnits); halfUnits > 0 && parts.size() > 1) {
      if (fitUnits != nullptr) *fitUnits = std::min(*fitUnits, halfUnits);
      for (const LinePart& part : parts) {
        client::TextPiece placed{part.text, piece.firstLine};
        if (!checkPiece(settings, placed, half, result, error, column + part.column, fitUnits)) return false;
      }
      return true;
    }
  }
  if (status == 313) {
    // The host cannot cut a line over the analyser's limit without a sentence end: name it, and what to do.
    std::size_t number = piece.firstLine + 1;
    for (std::size_t at = 0, line = number; at < piece.text.size(); ++line) {
      const std::size_t end = std::min(piece.text.find('\n', at), piece.text.size());
      if (host::cutLongLines(platform::fromUtf8(piece.text.substr(at, end - at))).uncuttable) {
        number = line;
        break;
      }
      at = end + 1;
    }
    error = lineCannotBeCut(number);
    return false;
  }
  if (status != 200 && status != 400) {
    error = "the check failed with code " + std::to_string(status) + ": " +
            (status == 331 ? engineNotFound(settings.host) : client::answerCodeMeaning(status));
    if (!reason.empty() && status != 305) error += "; the checking service says: " + reason;
    // An option list of no known option: which ids.
    if (const auto unknown = unknownOptionIds(settings.optionsJson); status == 302 && !unknown.empty()) {
      error += "; " + noOptionText(unknown);
    }
    return false;
  }
  if (status == 400 && !result.someOptionsUnknown) result.unknownOptionIds = unknownOptionIds(settings.optionsJson);
  result.someOptionsUnknown = result.someOptionsUnknown || status == 400;
  if (!reason.empty()) {
    // The host kept this request's files in the check's own folder, which is gone when the check ends: what the
    // host says of it (a full disk) concerns the temporary folder that holds it.
    if (!ownFolder.empty()) {
      const std::string temporary = fs::path(ownFolder).parent_path().string();
      for (std::size_t at = reason.find(ownFolder); at != std::string::npos;
           at = reason.find(ownFolder, at + temporary.size())) {
        reason.replace(at, ownFolder.size(), temporary);
      }
    }
    result.hostWarnings.push_back(reason);
  }
  for (Finding& f : findings) {
    if (f.line == 0) f.startPos += static_cast<int>(column);
    if (f.endLine == 0) f.endPos += static_cast<int>(column);
    f.line += static_cast<int>(piece.firstLine);
    f.endLine += static_cast<int>(piece.firstLine);
    result.findings.push_back(std::move(f));
  }
  return true;
}

// One line too large for a request: in parts cut after sentence ends, placed on the line, each part as large as
// a request takes until an answer is too large, and the rest of the line then in parts of the size that fitted
// (a line of many findings is not checked thrice over). A part that cannot be cut is no request the host would
// take: it is the line the host answers 313 for, said without asking it.
bool checkLongLine(const CheckSettings& settings, const client::TextPiece& piece, std::size_t budget,
                   TextResult& result, std::string& error) {
  const std::u16string units = platform::fromUtf8(piece.text);
  std::size_t maxUnits = budget / 6;
  for (std::size_t from = 0; from < units.size();) {
    const std::vector<LinePart> parts = cutLine(platform::toUtf8(std::u16string_view(units).substr(from)), maxUnits);
    const LinePart& part = parts.front();
    if (parts.size() == 1 && client::jsonStringBytes(part.text) > budget) {
      error = lineCannotBeCut(piece.firstLine + 1);
      return false;
    }
    std::size_t fit = maxUnits;
    if (!checkPiece(settings, {part.text, piece.firstLine}, budget, result, error, from + part.column, &fit)) {
      return false;
    }
    maxUnits = fit;
    from += parts.size() > 1 ? parts[1].column : units.size() - from;
  }
  return true;
}

}  // namespace

std::vector<std::string> unknownOptionIds(const std::string& optionsJson) {
  std::vector<std::string> unknown;
  const json options = json::parse(optionsJson, nullptr, false);
  for (const json& option : options.is_array() ? options : json::array()) {
    if (!option.is_object() || !option.contains("id")) continue;
    const json& id = option["id"];
    if (!id.is_number_integer() || id.get<std::int64_t>() < INT32_MIN || id.get<std::int64_t>() > INT32_MAX ||
        host::optionType(static_cast<int>(id.get<std::int64_t>())) == host::OptionType::none) {
      unknown.push_back(id.dump());
    }
  }
  return unknown;
}

bool checkText(const CheckSettings& settings, const std::string& utf8, TextResult& result, std::string& error) {
  result = TextResult{};
  result.text = normaliseLineEnds(utf8);
  // Every line goes to the host, which cuts a line too long for the analyser after its sentence ends (and
  // answers 313, a failed check, for one it cannot cut).
  // Room for the request's other keys and the option list.
  const std::size_t overhead = 64 + settings.optionsJson.size();
  if (overhead >= client::kRequestLimitBytes / 2) {
    error = "the option list is too long";
    return false;
  }
  const std::size_t budget = std::min(settings.pieceBytes, client::kRequestLimitBytes - overhead);
  for (const client::TextPiece& piece : client::splitAtParagraphs(result.text, budget)) {
    if (client::jsonStringBytes(piece.text) <= budget) {
      if (!checkPiece(settings, piece, budget, result, error)) return false;
      continue;
    }
    if (!checkLongLine(settings, piece, budget, result, error)) return false;
  }
  return true;
}

std::string engineNotFound(const std::string& host) {
  // An installed host (its installation's mark beside its program folder) drops the variable and reads the
  // stores of its installation's scope; any other reads those the variable names, when it is absolute.
  std::error_code ec;
  const fs::path program = host.empty() ? fs::path() : fs::absolute(host, ec);
  const bool installed = !program.empty() && program.has_parent_path() &&
                         platform::isRegularFile(program.parent_path().parent_path() / "share" / "ferrolint" /
                                                 "installation.txt");
  const std::string variable = platform::environmentVariable("FERROLINT_REGISTRY_DIR");
  std::string stores;
  if (!installed && !variable.empty() && variable[0] == '/') {
    stores = (fs::path(variable) / "user.json").string() + " and " + (fs::path(variable) / "machine.json").string();
  } else {
    const fs::path config = platform::configDirectory();
    stores = (config.empty() ? std::string("(no user store: neither XDG_CONFIG_HOME nor HOME is set)")
                             : (config / "ferrolint" / "registry" / "user.json").string()) +
             " and /etc/ferrolint/registry/machine.json";
  }
  std::string text = "the proofreading engine is not registered in the settings stores the host reads (" + stores +
                     ") or cannot be created from there; ./ferrolint check registers the engine it builds by "
                     "itself, or register one with ferrolint-register [--user] PATH/liborvika.so";
  if (!installed && !variable.empty() && variable[0] != '/') {
    text += "; FERROLINT_REGISTRY_DIR=" + variable +
            " is not an absolute path, so no program uses it: name the folder from / (as $PWD/" + variable + ")";
  }
  return text;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& base, const std::vector<std::string>& settings) {
  std::vector<std::string> from = base;
  if (from.empty()) {
    for (char** variable = environ; *variable != nullptr; ++variable) from.emplace_back(*variable);
  }
  std::vector<std::string> out;
  for (const std::string& entry : from) {
    bool replaced = false;
    for (const std::string& setting : settings) {
      const std::size_t name = setting.find('=') + 1;
      replaced = replaced || entry.compare(0, name, setting, 0, name) == 0;
    }
    if (!replaced) out.push_back(entry);
  }
  out.insert(out.end(), settings.begin(), settings.end());
  return out;
}

bool publishIgnoreRecords(const std::string& records, std::string& error) {
  const std::filesystem::path path = host::ignoreRecordPath();
  // Written as the host writes them: a new file of its own renamed over the name, so that a link planted under
  // the name is replaced, never followed. What keeps them from being written is named, with what to do.
  host::IgnoreRecordWriter writer;
  if (path.empty() || !writer.create(path) || !writer.writeEncoded(records) || !writer.close()) {
    error = host::ignoreRecordsNotKeptText(path, path.empty() ? 0 : writer.error());
    return false;
  }
  return true;
}

std::size_t leaveOutIgnored(std::vector<Finding>& findings, const std::set<std::uint32_t>& ignoredIds) {
  const auto ignored = [&](const Finding& f) { return f.ignoreKey != 0 && ignoredIds.count(f.ignoreKey) != 0; };
  const auto kept = std::remove_if(findings.begin(), findings.end(), ignored);
  const auto left = static_cast<std::size_t>(findings.end() - kept);
  findings.erase(kept, findings.end());
  return left;
}

}  // namespace ferro::check
