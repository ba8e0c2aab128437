// Checking one text through the host: the text goes in pieces under the request limit (cut at paragraph ends; a
// line too large for one request after its sentence ends), an answer too large is asked again in smaller pieces,
// and every finding is placed on the text's own lines. The host cuts a line too long for the analyser itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ferro::check {

struct CheckSettings {
  std::string host;                      // the host program
  std::optional<int> preset;             // a preset number, or
  std::string optionsJson;               // a JSON option list
  std::size_t pieceBytes = 120000;       // the largest piece of text in one request (JSON-string bytes)
  std::vector<std::string> environment;  // the host's whole environment; empty: this process's
  // Each request runs with a temporary folder of its own, whose ignore records (what appendIgnoreData looks up)
  // are gathered in TextResult::ignoreRecords; see publishIgnoreRecords.
  bool gatherIgnoreRecords = false;
};

struct Finding {
  int line = 0;  // the text's line, from 0 (lines end at line feeds)
  int startPos = 0;  // in UTF-16 units, from 0, as the host counts
  int endLine = 0;
  int endPos = 0;  // the last unit of the finding
  std::string reason;
  std::string detail;
  std::vector<std::string> candidates;
  int level = 0;
  std::uint32_t ignoreKey = 0;
};

struct TextResult {
  std::string text;  // the text as checked: lone carriage returns made line feeds
  std::vector<Finding> findings;
  bool someOptionsUnknown = false;  // the host answered 400
  std::vector<std::string> unknownOptionIds;  // then the ids of the option list that no option has
  std::vector<std::string> hostWarnings;  // what the host said beside its findings (a damaged user dictionary)
  std::string ignoreRecords;        // with gatherIgnoreRecords: the records of every request, in order
};

// The ids of a JSON option list that name no option, as the list gives them.
std::vector<std::string> unknownOptionIds(const std::string& optionsJson);

// Checks a UTF-8 text. False with `error` when the host cannot be run or answers with a failure.
bool checkText(const CheckSettings& settings, const std::string& utf8, TextResult& result, std::string& error);

// Why a host found no proofreading engine to create (answer 331) and what to do: the settings stores the host
// looks the engine up in (the user's, then the machine's), that `./ferrolint check` registers the engine it
// builds by itself, and, for a FERROLINT_REGISTRY_DIR that is not an absolute path, that it was not used. An empty
// `host`: this process, which creates the engine itself.
std::string engineNotFound(const std::string& host);

// This process's environment (or `base` when it is not empty) with some "NAME=value" variables set anew.
std::vector<std::string> environmentWith(const std::vector<std::string>& base, const std::vector<std::string>& settings);

// Puts the gathered ignore records of a check in the place where the host keeps the latest run's records, so
// that every finding of a check made of several requests (a long text, several files) can be ignored by its id.
bool publishIgnoreRecords(const std::string& records, std::string& error);

// Takes out of `findings` those whose ignore key is one of `ignoredIds` (the ids of the stored ignores, as
// UserIgnores::list gives them) and counts them: a text checked once without the stored ignores gives the
// findings shown and the number the ignores kept out.
std::size_t leaveOutIgnored(std::vector<Finding>& findings, const std::set<std::uint32_t>& ignoredIds);

}  // namespace ferro::check
