// ferrolint-check: checks text files through the host program and lists the findings.
//
//   ferrolint-check essay.txt                   the findings with their lines, marked, and a count per rule
//   ferrolint-check --preset 3 --json a.txt -   JSON; "-" is standard input
//
// Exit status: 0 no findings; 1 findings; 2 a usage error or a text that could not be read or checked.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "platform/system.h"
#include "tools/ferrolint-check/check_run.h"
#include "tools/ferrolint-client/client.h"
#include "tools/ferrolint-check/input_text.h"
#include "tools/ferrolint-check/report.h"
#include "tools/ferrolint-check/user_ignores.h"

namespace {

namespace fs = std::filesystem;

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: ferrolint-check [--preset N | --options JSON] [--json] [--host PATH] FILE...\n"
               "Checks Japanese texts and lists the findings. FILE may be \"-\" for standard input; UTF-8 (with or\n"
               "without a byte-order mark), UTF-16 with a byte-order mark, Shift_JIS and EUC-JP are read.\n"
               "  --preset N      the checks of preset N (0 to 6; default 0)\n"
               "  --options JSON  the checks of an option list: a JSON array of {\"id\": n, \"value\": v}\n"
               "  --json          print the findings as JSON (with the file, the flagged text and the rule id)\n"
               "  --host PATH     the host program (default: $FERROLINT_HOST, else vantrel beside this one)\n"
               "  --help          show this help\n"
               "Exit status: 0 no findings, 1 findings, 2 an error.\n");
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "ferrolint-check: %s (see --help)\n", message.c_str());
  return 2;
}

// How many findings the stored ignores kept out: the texts are checked again with a copy of the user's data
// in which no finding is ignored. Nothing when no ignore is stored or the count cannot be made.
std::optional<std::size_t> countSuppressed(const ferro::check::CheckSettings& settings,
                                           const std::vector<ferro::check::FileReport>& files) {
  ferro::check::UserIgnores ignores;
  std::vector<ferro::check::StoredIgnore> stored;
  std::string error;
  if (!ignores.list(stored, error)) return std::nullopt;
  if (stored.empty()) return 0;
  std::string pattern = (fs::temp_directory_path() / "ferrolint-check-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  const fs::path scratch = pattern;
  std::optional<std::size_t> suppressed;
  if (ignores.copyWithoutIgnores(scratch / "data", error)) {
    fs::create_directories(scratch / "tmp");
    ferro::check::CheckSettings unfiltered = settings;
    unfiltered.gatherIgnoreRecords = false;
    unfiltered.environment = ferro::check::environmentWith(
        {}, {"XDG_DATA_HOME=" + (scratch / "data").string(), "TMPDIR=" + (scratch / "tmp").string()});
    suppressed = 0;
    for (const ferro::check::FileReport& file : files) {
      ferro::check::TextResult all;
      if (!ferro::check::checkText(unfiltered, file.result.text, all, error)) {
        suppressed.reset();
        break;
      }
      *suppressed += ferro::check::countSuppressed(file.result.findings, all.findings);
    }
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return suppressed;
}

}  // namespace

int main(int argc, char** argv) {
  ferro::check::CheckSettings settings;
  settings.host = ferro::client::defaultHostPath();
  settings.gatherIgnoreRecords = true;
  bool json = false;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") return usage(stdout), 0;
    if (arg == "--json") {
      json = true;
    } else if (arg == "--preset") {
      if (!value(text)) return usageError("--preset needs a number");
      char* end = nullptr;
      const long n = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || n < 0 || n > 6) return usageError("--preset needs a number from 0 to 6");
      settings.preset = static_cast<int>(n);
    } else if (arg == "--options") {
      if (!value(settings.optionsJson) || settings.optionsJson.empty()) return usageError("--options needs a JSON list");
    } else if (arg == "--host") {
      if (!value(settings.host)) return usageError("--host needs a path");
    } else if (arg == "--") {
      paths.insert(paths.end(), argv + i + 1, argv + argc);
      break;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  if (paths.empty()) return usageError("name a file to check, or \"-\" for standard input");
  if (settings.preset && !settings.optionsJson.empty()) return usageError("give --preset or --options, not both");
  if (!settings.preset && settings.optionsJson.empty()) settings.preset = 0;

  int status = 0;
  std::vector<ferro::check::FileReport> files;
  for (const std::string& path : paths) {
    ferro::check::InputText input;
    std::string error;
    if (!ferro::check::readText(path, input, error)) {
      std::fprintf(stderr, "ferrolint: %s: %s\n", path.c_str(), error.c_str());
      status = 2;
      continue;
    }
    ferro::check::FileReport file;
    file.label = path;
    file.encoding = input.encoding;
    if (!ferro::check::checkText(settings, input.utf8, file.result, error)) {
      std::fprintf(stderr, "ferrolint: %s: %s\n", path.c_str(), error.c_str());
      status = 2;
      continue;
    }
    files.push_back(std::move(file));
  }
  // Every finding of this check can be ignored by its id (./ferrolint ignores add ID).
  std::string records, error;
  for (const auto& file : files) records += file.result.ignoreRecords;
  if (!files.empty() && !ferro::check::publishIgnoreRecords(records, error)) {
    std::fprintf(stderr, "ferrolint: the findings cannot be ignored by id: %s\n", error.c_str());
  }
  const std::optional<std::size_t> suppressed = countSuppressed(settings, files);
  std::size_t findings = 0;
  for (const auto& file : files) findings += file.result.findings.size();
  if (json) {
    std::cout << ferro::check::formatJson(files, suppressed);
  } else if (!files.empty()) {
    std::string warnings;
    std::cout << ferro::check::formatListing(files, suppressed, warnings);
    std::cout.flush();
    std::fputs(warnings.c_str(), stderr);
  }
  if (status == 0 && findings > 0) status = 1;
  return status;
}
