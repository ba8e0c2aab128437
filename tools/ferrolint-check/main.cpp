// ferrolint-check: checks text files through the host program and lists the findings.
//
//   ferrolint-check essay.txt                   the findings with their lines, marked, and a count per rule
//   ferrolint-check --preset 3 --json a.txt -   JSON; "-" is standard input
//
// Exit status: 0 no findings; 1 findings; 2 a usage error or a text that could not be read or checked.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "platform/system.h"
#include "tools/ferrolint-check/check_run.h"
#include "tools/ferrolint-client/client.h"
#include "tools/ferrolint-check/input_text.h"
#include "tools/ferrolint-check/report.h"
#include "tools/ferrolint-check/scratch.h"
#include "tools/ferrolint-check/user_ignores.h"

namespace {

namespace fs = std::filesystem;

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: ferrolint-check [--preset N | --options JSON] [--json] [--host PATH] FILE...\n"
               "Checks Japanese texts and lists the findings. FILE may be \"-\" for standard input. UTF-8 (with or\n"
               "without a byte-order mark), UTF-16 (either byte order, with or without a mark), Shift_JIS (CP932)\n"
               "and EUC-JP are read; without a mark, in the encoding whose reading reads as Japanese text. Bytes\n"
               "that read as Japanese in two encodings (mostly texts of a few characters with no line end) are\n"
               "refused, naming their readings; a zero byte never makes UTF-16. Each input may hold up to\n"
               "64 MiB. A file is read as plain text: HTML or Markdown is checked with its markup, and a file that\n"
               "looks like markup gets a warning. The checks of some rules run through no preset or option list\n"
               "(README.md, \"What it does not do\").\n"
               "  --preset N      the checks of preset N (0 to 6; default 0): 0 カジュアル, 1 論文・レポート,\n"
               "                  2 ビジネス, 3 公用文, 4 公用文（解説・広報）, 5 小説, 6 Web記事\n"
               "  --options JSON  the checks of an option list instead of a preset: a JSON array of\n"
               "                  {\"id\": n, \"value\": v}; an option not listed is off, and --preset with it is\n"
               "                  refused. The ids, choices and each preset's values are shown by\n"
               "                  ferrolint-client --function getPresetByID --preset N --pretty\n"
               "  --json          print the findings as JSON (with the file, the flagged text and the rule id)\n"
               "  --host PATH     the host program (default: $FERROLINT_HOST, else vantrel beside this one)\n"
               "  --help          show this help\n"
               "Exit status: 0 no findings, 1 findings, 2 an error (an input that could not be read or checked).\n");
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "ferrolint-check: %s (see --help)\n", message.c_str());
  return 2;
}

// With ignores stored, the texts are checked once on a copy of the user's data without them, and the findings
// they silence are taken out afterwards and counted. The ids of the stored ignores, or nothing when none is
// stored or the copy cannot be made (the check then runs on the user's own data, the count unknown).
struct IgnoreSetting {
  std::optional<std::set<std::uint32_t>> ids;  // set: the check runs on the copy and leaves these out
  bool countKnown = false;                     // false: how many the ignores kept out is not known
  ferro::check::ScratchFolder copy;
  std::vector<std::string> notes;  // what reading the stored ignores did (a damaged dictionary kept aside)
};

void prepareIgnores(ferro::check::CheckSettings& settings, IgnoreSetting& out) {
  ferro::check::UserIgnores ignores;
  std::vector<ferro::check::StoredIgnore> stored;
  std::string error;
  const bool listed = ignores.list(stored, error);
  out.notes = ignores.notes();
  if (!listed) return;
  if (stored.empty()) {
    out.countKnown = true;
    return;
  }
  if (!out.copy.create(error)) return;
  const bool copied = ignores.copyWithoutIgnores(out.copy.path() / "data", error);
  out.notes = ignores.notes();  // with what the copy found (a damaged English spelling user dictionary kept aside)
  if (!copied) {
    out.copy.remove();
    return;
  }
  // The check's host works on the copy, whose lock files are its own: what keeps changes of the user's
  // dictionary out is said here, as the host says it when it works on the user's own data.
  if (const std::string problem = ignores.changeProblem(); !problem.empty()) {
    out.notes.push_back(problem + " (no ignore can be stored)");
  }
  out.ids.emplace();
  for (const ferro::check::StoredIgnore& ignore : stored) out.ids->insert(ignore.id);
  out.countKnown = true;
  settings.environment = ferro::check::environmentWith(settings.environment,
                                                       {"XDG_DATA_HOME=" + (out.copy.path() / "data").string()});
}

std::string inputName(const std::string& path) { return path == "-" ? "standard input" : path; }

int run(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
  // Under a file size limit (ulimit -f) a write that passes it fails with EFBIG and is told, instead of ending
  // the check with no message; the hosts it runs do the same.
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "ferrolint: out of memory: the check stopped\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ferrolint: the check stopped: %s\n", e.what());
  }
  return 2;
}

namespace {

int run(int argc, char** argv) {
  // A closed standard input is an input that cannot be read, not an empty one, under any of its names.
  ferro::check::holdClosedStandardInput();
  // How the user ran the check (./ferrolint check runs this program under that name), for advice to run it again.
  const std::string command = argc > 0 && argv[0] != nullptr && *argv[0] != '\0' ? argv[0] : "ferrolint-check";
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

  ferro::check::removeScratchFoldersOnSignals();
  IgnoreSetting ignores;
  prepareIgnores(settings, ignores);
  int status = 0;
  std::size_t suppressed = 0;
  std::vector<ferro::check::FileReport> files;
  for (const std::string& path : paths) {
    ferro::check::InputText input;
    std::string error;
    if (!ferro::check::readText(path, input, error, ferro::check::inputLimit(), command)) {
      std::fprintf(stderr, "ferrolint: %s: %s\n", inputName(path).c_str(), error.c_str());
      status = 2;
      continue;
    }
    ferro::check::FileReport file;
    file.label = path;
    file.encoding = input.encoding;
    file.markup = ferro::check::markupKind(path, input.utf8);
    if (!ferro::check::checkText(settings, input.utf8, file.result, error)) {
      std::fprintf(stderr, "ferrolint: %s: %s\n", inputName(path).c_str(), error.c_str());
      status = 2;
      continue;
    }
    if (ignores.ids) suppressed += ferro::check::leaveOutIgnored(file.result.findings, *ignores.ids);
    // The check ran without the user dictionary's host warning when the dictionary was set aside here: say it.
    file.result.hostWarnings.insert(file.result.hostWarnings.begin(), ignores.notes.begin(), ignores.notes.end());
    files.push_back(std::move(file));
  }
  ignores.copy.remove();
  // Every finding of this check can be ignored by its id (./ferrolint ignores add ID).
  std::string records, error;
  for (const auto& file : files) records += file.result.ignoreRecords;
  if (!files.empty() && !ferro::check::publishIgnoreRecords(records, error)) {
    std::fprintf(stderr, "ferrolint: %s\n", error.c_str());
  }
  const std::optional<std::size_t> kept =
      ignores.countKnown ? std::optional<std::size_t>(suppressed) : std::nullopt;
  std::size_t findings = 0;
  for (const auto& file : files) findings += file.result.findings.size();
  if (json) {
    std::cout << ferro::check::formatJson(files, kept);
  } else if (!files.empty()) {
    std::string warnings;
    std::cout << ferro::check::formatListing(files, kept, warnings);
    std::cout.flush();
    std::fputs(warnings.c_str(), stderr);
  }
  if (status == 0 && findings > 0) status = 1;
  return status;
}

}  // namespace
