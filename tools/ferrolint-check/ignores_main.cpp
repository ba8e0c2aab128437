// ferrolint-ignores: the findings the user chose to ignore, kept in the user dictionary.
//
//   ferrolint-ignores list            the stored ignores: id, rule, text
//   ferrolint-ignores add ID          ignore the finding with this id from the latest check
//   ferrolint-ignores remove ID       its finding is reported again
//   ferrolint-ignores clear           every finding is reported again
//
// Exit status: 0 done; 1 the engine, the host or the dictionary failed, or no ignore has the id; 2 a usage error.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/ferrolint-check/report.h"
#include "tools/ferrolint-check/user_ignores.h"
#include "tools/ferrolint-client/client.h"

namespace {

void usage(std::FILE* out) {
  std::fprintf(out,
               "usage: ferrolint-ignores list | add ID | remove ID | clear\n"
               "The findings you ignored, kept in your user dictionary (under $XDG_DATA_HOME, by default\n"
               "~/.local/share). An ignored finding is left out of every later check.\n"
               "  list        the stored ignores: id, rule (as a check names it) and the text the ignore is\n"
               "              keyed to (the rule's key: a word's base form, or the parts of a pattern)\n"
               "  add ID      ignore the finding with this id (the ignoreKey of `ferrolint-check --json`)\n"
               "              from the latest check; a finding whose ignoreKey is 0 cannot be ignored\n"
               "  remove ID   report that finding again\n"
               "  clear       report every ignored finding again\n"
               "  --host PATH the host program for add (default: $FERROLINT_HOST, else vantrel beside this one)\n"
               "  --help      show this help\n"
               "A dictionary found damaged (by a check or by this command) is kept beside it as\n"
               "ZMTPRF2U.DIC.damaged-DATE-TIME (the five kept last stay); the next ignore starts a new\n"
               "one. A dictionary that cannot be written (chmod a-w) is used as it is: its ignores apply,\n"
               "and add, remove and clear say that it is read-only. So is one whose lock file\n"
               "(.ZMTPRF2U.DIC.lock beside it) is a link, a FIFO or a folder: every command names it.\n");
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "ferrolint-ignores: %s (see --help)\n", message.c_str());
  return 2;
}

int failure(const std::string& message) {
  std::fprintf(stderr, "ferrolint-ignores: %s\n", message.c_str());
  return 1;
}

bool parseId(const std::string& text, std::uint32_t& id) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || value == 0 || value > UINT32_MAX) return false;
  id = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Under a file size limit (ulimit -f) a write that passes it fails and is told, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string host = ferro::client::defaultHostPath();
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return usage(stdout), 0;
    if (arg == "--host") {
      if (i + 1 >= argc) return usageError("--host needs a path");
      host = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + arg);
    } else {
      words.push_back(arg);
    }
  }
  if (words.empty()) return usageError("say list, add ID, remove ID or clear");
  const std::string& command = words[0];
  const bool takesId = command == "add" || command == "remove";
  if (command != "list" && command != "clear" && !takesId) return usageError("unknown command " + command);
  if (words.size() != (takesId ? 2u : 1u)) {
    return usageError(takesId ? command + " needs one ID" : command + " takes no argument");
  }
  std::uint32_t id = 0;
  if (takesId && words[1] == "0") {
    return usageError("0 is no finding's id: a finding whose ignoreKey is 0 (an English spelling finding, one of "
                      "文体の統一) cannot be ignored");
  }
  if (takesId && !parseId(words[1], id)) return usageError("an ID is a number from 1 to 4294967295");

  if (command == "add") {
    const auto answer = ferro::client::askHost(
        host, ferro::client::frameRequest(ferro::client::functionRequest("appendIgnoreData", std::nullopt, id)));
    if (!answer.answered) return failure(answer.error);
    const auto listing = ferro::client::listFindings(answer.answer, "");
    // The answer's reason says why the key was refused (a full disk, a busy dictionary) or cannot be looked up
    // (no private temporary folder) when the host knows.
    const nlohmann::json parsed = nlohmann::json::parse(answer.answer, nullptr, false);
    const std::string reason = parsed.is_object() && parsed.contains("reason") && parsed["reason"].is_string()
                                   ? parsed["reason"].get<std::string>()
                                   : std::string();
    if (listing.statusCode == 303 && !reason.empty()) return failure("the finding " + words[1] + " cannot be ignored: " + reason);
    if (listing.statusCode == 303) {
      return failure("no finding of the latest check has the id " + words[1] +
                     ": an id is the ignoreKey of a finding that `./ferrolint check --json FILE` lists, and only the "
                     "latest check's ids count (check again and take the id from that output)");
    }
    if (listing.statusCode != 200) {
      return failure("the host answered " + std::to_string(listing.statusCode) +
                     (reason.empty() ? ": " + ferro::client::answerCodeMeaning(listing.statusCode) : ": " + reason));
    }
    std::printf("ignored %u: the finding is left out of later checks\n", id);
    return 0;
  }

  ferro::check::UserIgnores ignores;
  std::string error;
  // A damaged dictionary is set aside by whichever program meets it first (this one, or a check): say so.
  auto sayWhatHappened = [&ignores] {
    for (const std::string& note : ignores.notes()) std::fprintf(stderr, "ferrolint-ignores: %s\n", note.c_str());
    if (!ignores.leftAsItIs().empty()) std::fprintf(stderr, "ferrolint-ignores: %s\n", ignores.leftAsItIs().c_str());
  };
  if (command == "list") {
    std::vector<ferro::check::StoredIgnore> stored;
    const bool listed = ignores.list(stored, error);
    sayWhatHappened();
    if (!listed) return failure(error);
    // Listed, but no ignore can be added, removed or cleared until it is mended: said here, as a check says it.
    if (const std::string problem = ignores.changeProblem(); !problem.empty()) {
      std::fprintf(stderr, "ferrolint-ignores: %s (its ignores still apply)\n", problem.c_str());
    }
    if (ignores.notes().empty() && ignores.leftAsItIs().empty()) {
      for (const auto& kept : ignores.keptAside(error)) {
        std::fprintf(stderr,
                     "ferrolint-ignores: a damaged user dictionary is kept as %s; its ignores are not used "
                     "(delete it when you no longer need it)\n",
                     kept.c_str());
      }
    }
    for (const auto& kept : ignores.spellingKeptAside(error)) {
      std::fprintf(stderr,
                   "ferrolint-ignores: a damaged English spelling user dictionary is kept as %s; its words are not "
                   "used (delete it when you no longer need it)\n",
                   kept.c_str());
    }
    // The rule as a check names it; the text as the key holds it, which is what the rule compares (a word's
    // base form, or the parts of a pattern), not always the flagged words.
    for (const auto& ignore : stored) {
      std::printf("%u\t%s\t%s\n", ignore.id, ferro::check::ruleDisplayName(ignore.rule).c_str(), ignore.text.c_str());
    }
    std::fflush(stdout);
    std::fprintf(stderr, "%zu stored %s in %s (id, rule, the text the ignore is keyed to)\n", stored.size(),
                 stored.size() == 1 ? "ignore" : "ignores", ignores.dictionaryPath(error).c_str());
    return 0;
  }
  std::size_t removed = 0;
  if (command == "remove") {
    const bool done = ignores.remove(id, removed, error);
    sayWhatHappened();
    if (!done) return failure(error);
    if (removed == 0) return failure("no stored ignore has the id " + words[1] + " (see: list)");
    std::printf("removed %u: the finding is reported again\n", id);
    return 0;
  }
  const bool cleared = ignores.clear(removed, error);
  sayWhatHappened();
  if (!cleared) return failure(error);
  std::printf("removed %zu %s\n", removed, removed == 1 ? "ignore" : "ignores");
  return 0;
}
