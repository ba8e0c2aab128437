// ferrolint-corpus: measures the checking rules through the host program.
//
//   ferrolint-corpus --preset 2 --folder texts/              findings per rule and per 10,000 characters
//   ferrolint-corpus --preset 2 --cases errors.tsv           recall and false alarms per rule
//   ferrolint-corpus --options '[{"id":5,"value":1}]' --cases errors.tsv --misses
//   ferrolint-corpus --judge excerpts.tsv --verdicts verdicts.tsv     the judged corpus, presets 0 to 6
//
// Exit status: 0 measured; 1 a text could not be checked; 2 bad arguments; 3 with --min-recall or
// --max-false-alarms, a case file missed its target, or with --targets the judged corpus missed its targets;
// 4 a finding judged false came back.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "tools/ferrolint-client/client.h"
#include "tools/ferrolint-corpus/corpus.h"
#include "tools/ferrolint-corpus/judged.h"

namespace {

// The text is a printf format, so a percent sign meant for the reader has to be doubled.
void usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: ferrolint-corpus (--preset N | --options JSON) (--folder DIR | --cases FILE)... [options]\n"
        "       ferrolint-corpus --judge EXCERPTS --verdicts FILE [--presets LIST] [--targets] [--unjudged]\n"
        "                        [--accept-rule NAME]...\n"
        "  --host PATH            the host program (default: $FERROLINT_HOST, else vantrel beside this one)\n"
        "  --preset N             check with preset N\n"
        "  --options JSON         check with an option list: a JSON array of {\"id\": n, \"value\": v}\n"
        "  --folder DIR           every file under DIR: findings per rule and per 10,000 characters\n"
        "  --cases FILE           a case file (text, expected rule or -, candidate, note): recall and\n"
        "                         false alarms per rule\n"
        "  --misses               also list missed cases and flagged correct sentences\n"
        "  --findings             also list every finding of the folders\n"
        "  --join-wrapped         folders: join the lines of hard-wrapped paragraphs before checking\n"
        "  --skip-tables          folders: leave out the rows of drawn tables (|…, +---+)\n"
        "  --min-recall P         exit 3 when a case file's recall is below P percent\n"
        "  --max-false-alarms P   exit 3 when more than P percent of a case file's correct sentences are flagged\n"
        "  --judge EXCERPTS       check the excerpts of real prose with each preset and judge the findings\n"
        "  --verdicts FILE        the verdicts on the findings (exit 4 when a finding judged false comes back)\n"
        "  --presets LIST         the presets of --judge, comma-separated (default 0,1,2,3,4,5,6)\n"
        "  --targets              exit 3 when a rule with 10 judged findings is under 90 %% defensible or all\n"
        "                         rules together are under 95 %%\n"
        "  --unjudged             list the findings without a verdict as verdict lines (verdict ?)\n"
        "  --accept-rule NAME     --judge: report the rule's figures and its findings judged false, but let\n"
        "                         neither fail the run (a rule whose reports on such prose are accepted)\n");
}

// Gives back the exit status for bad arguments, so that a caller can print the message and leave
// in one return statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "ferrolint-corpus: %s\n", message.c_str());
    return 2;
}

std::string readText(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened leaves the stream failed without its end reached, which makes
    // ok false. An empty file gives an empty text with ok true.
    ok = static_cast<bool>(in) || in.eof();
    return text;
}

// Reads both lists before the host is called, so a malformed one ends the run with 2 before any
// text is checked; a text that cannot be checked gives 1 and no report. The order of the later
// steps matters: the report is printed in full, then the accepted rules are taken out, then the
// exit status is decided from what is left.
int judge(const ferro::corpus::Settings& settings, const std::string& excerptsPath, const std::string& verdictsPath,
          const std::vector<int>& presets, bool targets, bool unjudged, const std::set<std::string>& accepted) {
    bool ok = false;
    std::vector<ferro::corpus::Excerpt> excerpts;
    std::map<ferro::corpus::Identity, ferro::corpus::Verdict> verdicts;
    std::string error;
    const std::string excerptsText = readText(excerptsPath, ok);
    if (!ok || !ferro::corpus::parseExcerpts(excerptsText, excerpts, error)) {
        std::fprintf(stderr, "ferrolint-corpus: %s: %s\n", excerptsPath.c_str(), ok ? error.c_str() : "cannot read");
        return 2;
    }
    const std::string verdictsText = readText(verdictsPath, ok);
    if (!ok || !ferro::corpus::parseVerdicts(verdictsText, verdicts, error)) {
        std::fprintf(stderr, "ferrolint-corpus: %s: %s\n", verdictsPath.c_str(), ok ? error.c_str() : "cannot read");
        return 2;
    }
    ferro::corpus::JudgedReport report;
    if (!ferro::corpus::runJudged(settings, excerpts, presets, verdicts, report, error)) {
        std::fprintf(stderr, "ferrolint-corpus: %s\n", error.c_str());
        return 1;
    }
    std::cout << "judged " << excerptsPath << " against " << verdictsPath << "\n"
              << ferro::corpus::formatJudgedReport(report);
    for (const std::string& line : report.falseReturned) std::cout << "    judged false, came back: " << line << "\n";
    if (unjudged) {
        for (const std::string& line : report.unjudged) std::cout << line << "\n";
    }
    // An accepted rule's findings are reported above and count for nothing further.
    for (const std::string& rule : accepted) {
        // The tabs around the name make it match a whole column, so accepting a rule AB does not
        // drop the findings of a rule ABC.
        std::erase_if(report.falseReturned,
                      [&](const std::string& line) { return line.find("\t" + rule + "\t") != std::string::npos; });
        // This takes the rule out of the overall figure as well, since meetsTargets adds up the
        // rules left in perRule. A name without findings erases nothing.
        report.perRule.erase(rule);
    }
    // Comes before the targets and does not depend on --targets: a run with both a returned
    // finding and a missed target exits with 4.
    if (!report.falseReturned.empty()) return 4;
    std::string why;
    if (targets && !ferro::corpus::meetsTargets(report, why)) {
        std::cout << "  targets missed:\n" << why;
        return 3;
    }
    return 0;
}

bool parsePercent(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "90%" is refused for what follows the
    // number. An empty text also stops at the terminator and needs its own test, and a NaN fails
    // the comparison with 0.
    return !text.empty() && *end == '\0' && out >= 0 && out <= 100;
}

}  // namespace

// Reads all arguments before any text is checked, then takes one of two ways: the judged corpus,
// which returns from judge, or the folders followed by the case files, with the same settings for
// all of them. Only the case files can turn the status into 3 on this second way.
int main(int argc, char** argv) {
    ferro::corpus::Settings settings;
    settings.host = ferro::client::defaultHostPath();
    std::vector<std::string> folders, caseFiles;
    bool misses = false, listFindings = false, targets = false, unjudged = false;
    std::string excerpts, verdicts;
    std::vector<int> presets = {0, 1, 2, 3, 4, 5, 6};
    std::set<std::string> accepted;
    // -1 means that no limit was given. parsePercent accepts only 0 to 100, so 0 stays a real
    // limit: with --max-false-alarms 0 a single flagged sentence gives exit status 3.
    double minRecall = -1, maxFalseAlarms = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") return usage(stdout), 0;
        if (arg == "--misses") {
            misses = true;
            continue;
        }
        if (arg == "--targets" || arg == "--unjudged") {
            (arg == "--targets" ? targets : unjudged) = true;
            continue;
        }
        if (arg == "--findings") {
            listFindings = true;
            continue;
        }
        if (arg == "--join-wrapped") {
            settings.joinWrapped = true;
            continue;
        }
        if (arg == "--skip-tables") {
            settings.skipTables = true;
            continue;
        }
        // The options without a value have been dealt with above; whatever gets here takes the
        // next argument as its value, even one that starts with two dashes. A new option without a
        // value must therefore be handled before this line.
        if (i + 1 >= argc) return fail("unknown argument or missing value: " + arg + " (see --help)");
        const std::string value = argv[++i];
        if (arg == "--host") {
            settings.host = value;
        } else if (arg == "--preset") {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // strtol accepts a number followed by other text and can return values too wide for an
            // int, so the end and the range are tested before the cast. Which presets exist is not
            // checked here.
            if (value.empty() || *end != '\0' || n < INT_MIN || n > INT_MAX) return fail("--preset needs an integer");
            settings.preset = static_cast<int>(n);
        } else if (arg == "--options") {
            settings.optionsJson = value;
        } else if (arg == "--judge") {
            excerpts = value;
        } else if (arg == "--verdicts") {
            verdicts = value;
        } else if (arg == "--accept-rule") {
            accepted.insert(value);
        } else if (arg == "--presets") {
            if (!ferro::corpus::parsePresets(value, presets)) {
                return fail("--presets needs a comma-separated list of presets 0 to 9");
            }
        } else if (arg == "--folder") {
            folders.push_back(value);
        } else if (arg == "--cases") {
            caseFiles.push_back(value);
        } else if (arg == "--min-recall") {
            if (!parsePercent(value, minRecall)) return fail("--min-recall needs a percentage");
        } else if (arg == "--max-false-alarms") {
            if (!parsePercent(value, maxFalseAlarms)) return fail("--max-false-alarms needs a percentage");
        } else {
            return fail("unknown argument " + arg + " (see --help)");
        }
    }
    // Either path selects the judged corpus, and the run ends inside this block. An empty value
    // counts as not given.
    if (!excerpts.empty() || !verdicts.empty()) {
        if (excerpts.empty() || verdicts.empty()) return fail("--judge and --verdicts go together");
        if (settings.preset.has_value() || !settings.optionsJson.empty() || !folders.empty() || !caseFiles.empty())
            return fail("--judge takes its presets from --presets");
        return judge(settings, excerpts, verdicts, presets, targets, unjudged, accepted);
    }
    // The two sides are equal when both options are given or neither is, and both cases are
    // refused.
    if (settings.preset.has_value() == !settings.optionsJson.empty()) return fail("give one of --preset and --options");
    if (folders.empty() && caseFiles.empty()) return fail("give --folder or --cases");

    // A missed limit is only remembered, so the case files after it are still checked and
    // reported. A check that fails returns 1 at once, even when an earlier file has missed its
    // limit.
    int status = 0;
    for (const std::string& folder : folders) {
        ferro::corpus::FolderReport report;
        std::string error;
        if (!ferro::corpus::checkFolder(settings, folder, report, error)) {
            std::fprintf(stderr, "ferrolint-corpus: %s\n", error.c_str());
            return 1;
        }
        std::cout << ferro::corpus::formatFolderReport(folder, report);
        if (listFindings) {
            for (const std::string& sample : report.samples) std::cout << "    " << sample << "\n";
        }
    }
    for (const std::string& path : caseFiles) {
        ferro::corpus::CaseReport report;
        std::string error;
        if (!ferro::corpus::checkCases(settings, path, report, error)) {
            std::fprintf(stderr, "ferrolint-corpus: %s\n", error.c_str());
            return 1;
        }
        std::cout << ferro::corpus::formatCaseReport(path, report);
        if (misses) {
            for (const std::string& miss : report.misses) std::cout << "    " << miss << "\n";
        }
        // A file without sentences that expect a rule has nothing to miss, so its recall is 100
        // and the division by zero is avoided. 45 found of 50 gives 90.
        const double recall = report.errorCases == 0 ? 100 : 100.0 * report.found / report.errorCases;
        const double flagged = report.correctCases == 0 ? 0 : 100.0 * report.flagged / report.correctCases;
        // Both comparisons are strict, so a recall of 90 meets --min-recall 90. The limits hold
        // for each file on its own, not for an average, and a later file that meets them does not
        // set the status back.
        if ((minRecall >= 0 && recall < minRecall) || (maxFalseAlarms >= 0 && flagged > maxFalseAlarms)) status = 3;
    }
    return status;
}
