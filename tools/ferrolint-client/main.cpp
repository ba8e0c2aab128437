// ferrolint-client: sends one request to the host program and prints its answer.
//
//   ferrolint-client --function getVersion
//   ferrolint-client --text essay.txt --preset 1 --pretty
//   ferrolint-client --request request.json
//   ferrolint-client --text essay.txt --listing      (the findings as "essay.txt:LINE:COLUMN: reason: detail")
//
// Exit status: 0 an answer came and the host ended normally; 1 no answer (with --listing also: the check
// failed); 2 bad arguments or input;
// 3 an answer came but the host ended with a failure status (for example a request over the size limit).
#include "tools/ferrolint-client/client.h"

#include <unistd.h>
#include <nlohmann/json.hpp>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// One row per accepted argument. The same table drives the argument loop in main and the help
// text, but a new row also needs its own comparison in main, or it would be accepted there without
// any effect.
struct Option {
  const char* name;
  const char* value;  // nullptr: a flag
  const char* help;
};

const Option kOptions[] = {
    {"--host", "PATH", "the host program (default: $FERROLINT_HOST, else vantrel beside this program)"},
    {"--request", "FILE", "send the JSON request in FILE as it is (\"-\": standard input)"},
    {"--function", "NAME", "send a request naming a function, e.g. getVersion or getPresetByID"},
    {"--text", "FILE", "proofread the UTF-8 text in FILE (\"-\": standard input)"},
    {"--preset", "N", "the preset number (with --text or --function)"},
    {"--options", "JSON", "the option list for --text: a JSON array of {\"id\": n, \"value\": v}"},
    {"--ignore-key", "K", "the ignore key (with --function appendIgnoreData)"},
    {"--pretty", nullptr, "print the answer indented, its keys in their order"},
    {"--listing", nullptr, "print a proofreading answer as readable findings (with --text)"},
    {"--help", nullptr, "show this help"},
};

// Pads each name and its value placeholder to 18 columns, so "--host PATH" and "--pretty" have
// their help text start in the same column.
void usage(std::FILE* out) {
  std::fprintf(out, "usage: ferrolint-client (--request FILE | --function NAME | --text FILE) [options]\n");
  for (const Option& option : kOptions) {
    std::string left = std::string(option.name) + (option.value ? std::string(" ") + option.value : "");
    std::fprintf(out, "  %-18s %s\n", left.c_str(), option.help);
  }
}

// Returns the exit status for bad arguments or input, so that main can report and leave with a
// single `return fail(...)`.
int fail(const std::string& message) {
  std::fprintf(stderr, "ferrolint-client: %s\n", message.c_str());
  return 2;
}

// Reads everything up to the end of input. "-" takes standard input and does not report a read
// failure, while a file that cannot be opened or breaks off while being read gives false.
bool readInput(const std::string& path, std::string& out) {
  if (path == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Accepts a whole decimal number within [low, high] and leaves `out` alone otherwise. errno is
// cleared first because strtoll sets it on overflow but does not reset it on success. The empty
// text needs its own test, since strtoll would give 0 with `end` on the terminator; for "12x"
// `end` stops at the x and the number is refused.
bool parseNumber(const std::string& text, long long low, long long high, long long& out) {
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Under a file size limit (ulimit -f) a write that passes it fails and is told, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string host = ferro::client::defaultHostPath(), requestFile, function, textFile, optionsJson;
  std::optional<int> preset;
  std::optional<std::uint32_t> ignoreKey;
  bool pretty = false, listing = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const Option* option = nullptr;
    // Scans the whole table and keeps the match; a row that does not match passes the earlier
    // result on.
    for (const Option& o : kOptions) option = arg == o.name ? &o : option;
    if (option == nullptr) return fail("unknown argument " + arg + " (see --help)");
    std::string value;
    if (option->value != nullptr) {
      // The next argument is taken as the value whatever it looks like, so "--text --pretty" names
      // a file called "--pretty".
      if (i + 1 >= argc) return fail(arg + " needs " + option->value);
      value = argv[++i];
    }
    long long number = 0;
    // Leaves at once, so arguments after --help are not looked at, while a mistake before it has
    // already ended the program with status 2.
    if (arg == "--help") return usage(stdout), 0;
    if (arg == "--pretty") pretty = true;
    if (arg == "--listing") listing = true;
    if (arg == "--host") host = value;
    if (arg == "--request") requestFile = value;
    if (arg == "--function") function = value;
    if (arg == "--text") textFile = value;
    if (arg == "--options") optionsJson = value;
    if (arg == "--preset") {
      if (!parseNumber(value, INT_MIN, INT_MAX, number)) return fail("--preset needs a 32-bit integer");
      preset = static_cast<int>(number);
    }
    if (arg == "--ignore-key") {
      if (!parseNumber(value, 0, UINT32_MAX, number)) return fail("--ignore-key needs an unsigned 32-bit integer");
      ignoreKey = static_cast<std::uint32_t>(number);
    }
  }
  // Each empty() counts as 1, so exactly one given source makes the sum 2: none gives 3, two give
  // 1. An empty value, as in --text "", counts as not given.
  if (requestFile.empty() + function.empty() + textFile.empty() != 2) {
    return fail("give exactly one of --request, --function and --text (see --help)");
  }

  std::string body, error;
  if (!requestFile.empty()) {
    if (!readInput(requestFile, body)) return fail("cannot read " + requestFile);
  } else if (!function.empty()) {
    body = ferro::client::functionRequest(function, preset, ignoreKey);
  } else {
    std::string text;
    if (!readInput(textFile, text)) return fail("cannot read " + textFile);
    // Preset 0 is filled in when neither a preset nor an option list was given. With --options
    // alone the preset stays unset, and the request then carries no presetID.
    if (!preset && optionsJson.empty()) preset = 0;
    if (!ferro::client::proofreadRequest(text, preset, optionsJson, body, error)) return fail(textFile + ": " + error);
  }

  ferro::client::HostAnswer answer = ferro::client::askHost(host, ferro::client::frameRequest(body));
  // Also reached when the host could not be started; exitCode then still has its initial -1.
  if (!answer.answered) {
    std::fprintf(stderr, "ferrolint-client: %s (host exit status %d)\n", answer.error.c_str(), answer.exitCode);
    return 1;
  }
  if (listing) {
    // Findings go to standard output and the summary to standard error, so redirected findings
    // stay free of it.
    ferro::client::Listing list = ferro::client::listFindings(answer.answer, textFile.empty() ? "-" : textFile);
    std::cout << list.text;
    if (!list.isProofreading || (list.statusCode != 200 && list.statusCode != 400)) {
      std::fprintf(stderr, "ferrolint: %s\n", list.summary.c_str());
      return 1;
    }
    std::fprintf(stderr, "ferrolint: %s\n", list.summary.c_str());
    return 0;
  }
  if (pretty) {
    // In the answer's own key order, which docs/PROTOCOL.md describes.
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(answer.answer, nullptr, false);
    // The parse is told not to throw, so text it cannot read comes back as discarded and is
    // printed as it arrived.
    std::cout << (parsed.is_discarded() ? answer.answer : parsed.dump(2)) << '\n';
  } else {
    std::cout << answer.answer << '\n';
  }
  // The answer has been printed by now, so a caller that gets status 3 can still read it, for
  // instance the refusal of an oversized request.
  if (answer.exitCode != 0) {
    std::fprintf(stderr, "ferrolint-client: the host ended with exit status %d\n", answer.exitCode);
    return 3;
  }
  return 0;
}
