#include "tools/ferrolint-check/check_run.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

#include <filesystem>

#include "host/ignore_records.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "tools/ferrolint-check/scratch.h"
#include "tools/ferrolint-client/client.h"
#include "tools/ferrolint-client/text_pieces.h"

extern char** environ;

namespace ferro::check {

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

// The text with the content of every line too long to analyse taken out (the engine treats such a line as an
// empty paragraph, so the findings do not change); the lines are recorded.
std::string setAsideLongLines(const std::string& text, std::vector<LongLine>& longLines) {
  std::string out;
  int line = 0;
  for (std::size_t from = 0; from < text.size(); ++line) {
    std::size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end;
    std::size_t contentEnd = end > from && text[end - 1] == '\r' ? end - 1 : end;
    const std::size_t units = platform::fromUtf8(std::string_view(text).substr(from, contentEnd - from)).size();
    if (units > kMaxAnalysedLineUnits) {
      longLines.push_back({line, units});
      out.append(text, contentEnd, end - contentEnd);
    } else {
      out.append(text, from, end - from);
    }
    if (end < text.size()) out += '\n';
    from = end + 1;
  }
  return out;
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

// Checks one piece; an answer too large (301) or with too many findings (305) is asked again in halves.
bool checkPiece(const CheckSettings& settings, const client::TextPiece& piece, std::size_t pieceBytes,
                TextResult& result, std::string& error) {
  std::string body;
  if (!client::proofreadRequest(piece.text, settings.preset, settings.optionsJson, body, error)) return false;
  std::vector<std::string> environment = settings.environment;
  ScratchFolder folder;
  if (settings.gatherIgnoreRecords) {
    if (!folder.create(error)) return false;
    environment = environmentWith(settings.environment, {"TMPDIR=" + folder.path().string()});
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
  if ((status == 301 || status == 305) && pieceBytes > 1 && piece.text.find('\n') + 1 < piece.text.size()) {
    for (const client::TextPiece& half : client::splitAtParagraphs(piece.text, pieceBytes / 2)) {
      client::TextPiece placed{half.text, piece.firstLine + half.firstLine};
      if (!checkPiece(settings, placed, pieceBytes / 2, result, error)) return false;
    }
    return true;
  }
  if (status != 200 && status != 400) {
    error = "the check failed with code " + std::to_string(status) + ": " + client::answerCodeMeaning(status);
    return false;
  }
  result.someOptionsUnknown = result.someOptionsUnknown || status == 400;
  if (!reason.empty()) result.hostWarnings.push_back(reason);
  for (Finding& f : findings) {
    f.line += static_cast<int>(piece.firstLine);
    f.endLine += static_cast<int>(piece.firstLine);
    result.findings.push_back(std::move(f));
  }
  return true;
}

}  // namespace

bool checkText(const CheckSettings& settings, const std::string& utf8, TextResult& result, std::string& error) {
  result = TextResult{};
  result.text = normaliseLineEnds(utf8);
  const std::string sent = setAsideLongLines(result.text, result.longLines);
  // Room for the request's other keys and the option list.
  const std::size_t overhead = 64 + settings.optionsJson.size();
  if (overhead >= client::kRequestLimitBytes / 2) {
    error = "the option list is too long";
    return false;
  }
  const std::size_t budget = std::min(settings.pieceBytes, client::kRequestLimitBytes - overhead);
  for (const client::TextPiece& piece : client::splitAtParagraphs(sent, budget)) {
    if (!checkPiece(settings, piece, budget, result, error)) return false;
  }
  return true;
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
  if (path.empty()) {
    error = "no private temporary folder for the ignore records";
    return false;
  }
  const platform::FileResult written = platform::writeFileAtomic(path, records, 0600);
  if (!written) error = written.errorText;
  return static_cast<bool>(written);
}

std::size_t leaveOutIgnored(std::vector<Finding>& findings, const std::set<std::uint32_t>& ignoredIds) {
  const auto ignored = [&](const Finding& f) { return f.ignoreKey != 0 && ignoredIds.count(f.ignoreKey) != 0; };
  const auto kept = std::remove_if(findings.begin(), findings.end(), ignored);
  const auto left = static_cast<std::size_t>(findings.end() - kept);
  findings.erase(kept, findings.end());
  return left;
}

}  // namespace ferro::check
