// ferrolint-candidates: puts every candidate back into its sentence and lists the ones that damage it.
//
//   ferrolint-candidates --folder texts/ [--join-wrapped] [--skip-tables]     every file under texts/
//   ferrolint-candidates --excerpts excerpts.tsv --accepted accepted.tsv     the fixed corpus against its exceptions
//   ferrolint-candidates --mendings mendings.tsv                              sentence / mended sentence pairs
//
// Exit status: 0 done (with --accepted: every suspect accepted; with --mendings: every pair judged as its
// "expected" column says); 1 a text could not be checked or read; 2 bad arguments; 3 with --accepted, a suspect
// that is not accepted, or with --mendings, a pair judged otherwise.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "outside/morvane/text_util.h"
#include "tools/candidate-guard/guard.h"
#include "tools/ferrolint-analyze/analyze.h"
#include "tools/ferrolint-client/client.h"
#include "tools/ferrolint-corpus/judged.h"

namespace {

namespace fs = std::filesystem;

// Turns the command line into one of two runs. A mendings file sends its sentence pairs straight
// to the analyser, with no host or presets involved. Otherwise the folders and excerpt lists are
// loaded into one list of named texts, guardTexts checks them with the chosen presets, and the
// suspects it reports are compared by key with the accepted exceptions. Arguments and the accepted
// file are read before the texts, and the analyser starts last, so bad input ends the run early.
void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: ferrolint-candidates (--folder DIR | --excerpts FILE)... [options]\n"
                 "  --host PATH        the host program (default: $FERROLINT_HOST, else vantrel beside this one)\n"
                 "  --presets LIST     the presets to check with, comma-separated (default 0,1,2)\n"
                 "  --folder DIR       every file under DIR\n"
                 "  --excerpts FILE    fixed excerpts of installed texts (the judged corpus's format)\n"
                 "  --join-wrapped     folders: join the lines of hard-wrapped paragraphs before checking\n"
                 "  --skip-tables      folders: leave out the rows of drawn tables (|…, +---+)\n"
                 "  --accepted FILE    suspects read and accepted (exit 3 when another comes; the others are\n"
                 "                     listed as lines for the file, reason ?)\n"
                 "  --mendings FILE    judge sentence / mended sentence pairs without the host (TSV with the header\n"
                 "                     sentence, mended, expected, note; expected suspect or sound, exit 3 when a\n"
                 "                     pair is judged otherwise)\n"
                 "Each candidate of each finding is put back into its sentence; the mended sentence is read by the\n"
                 "analyser and checked again. Suspect, from the two readings: a new unknown word, a new broken\n"
                 "conjugation, new words that do not join, a word written twice, a word of the sentence cut, a noun\n"
                 "turned into a verb while a modifier stands before it, a modified noun read as another part of\n"
                 "speech, a sentence end put inside a phrase; or the same rule flagging the mended place again.\n");
}

int fail(const std::string& message) {
    std::fprintf(stderr, "ferrolint-candidates: %s\n", message.c_str());
    return 2;
}

// Judges each pair of a mendings file and lists the pairs it finds damaging, with what it saw.
int judgeMendings(const std::string& path) {
    std::string tsv, error;
    std::vector<std::pair<int, std::string>> rows;
    if (!ferro::corpus::readFile(path, tsv) ||
        !ferro::corpus::tsvRows(tsv, "sentence\tmended\texpected\tnote", rows, error)) {
        // readFile is not given error, so after a failed read it is still empty and the message
        // falls back to "cannot read".
        std::fprintf(stderr, "ferrolint-candidates: %s: %s\n", path.c_str(),
                     error.empty() ? "cannot read" : error.c_str());
        return 2;
    }
    try {
        ferro::tools::EngineChain chain;
        std::size_t listed = 0, otherwise = 0;
        // Held back until the loop ends: the totals must come first, and a short row that returns
        // 2 then leaves no half-printed listing.
        std::ostringstream out;
        for (const auto& [line, text] : rows) {
            const std::vector<std::string> cells = ferro::corpus::splitTabs(text);
            if (cells.size() < 2) {
                std::fprintf(stderr, "ferrolint-candidates: %s: line %d: expected a sentence and a mended sentence\n",
                             path.c_str(), line);
                return 2;
            }
            const std::vector<std::string> why =
                ferro::guard::judgeMending(chain, morvane::utf8ToUtf16(cells[0]), morvane::utf8ToUtf16(cells[1]));
            const std::string expected = cells.size() > 2 ? cells[2] : "";
            // Only the exact words suspect and sound can be contradicted; a missing or other third
            // cell never makes a pair wrong. For example, sound with one reason in why is wrong,
            // and so is suspect with none.
            const bool wrong = (expected == "suspect" && why.empty()) || (expected == "sound" && !why.empty());
            otherwise += wrong ? 1 : 0;
            // A pair without reasons is printed only when it was expected to be suspect; it then
            // shows empty brackets, as in "[] (expected suspect)".
            if (why.empty() && !wrong) continue;
            // Such a missed pair counts in otherwise but not in listed, so more lines can be
            // printed than listed says.
            listed += why.empty() ? 0 : 1;
            out << "  line " << line << ": " << cells[0] << " → " << cells[1] << " [";
            for (std::size_t i = 0; i < why.size(); ++i) out << (i ? "; " : "") << why[i];
            out << "]" << (wrong ? " (expected " + expected + ")" : "") << "\n";
        }
        std::cout << rows.size() << " mendings read, " << listed << " listed, " << otherwise
                  << " judged otherwise than expected\n"
                  << out.str();
        return otherwise == 0 ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrolint-candidates: the analyser cannot start: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    ferro::corpus::Settings settings;
    settings.host = ferro::client::defaultHostPath();
    std::vector<int> presets = {0, 1, 2};
    std::vector<std::string> folders, excerptFiles;
    std::string acceptedPath, mendingsPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // usage returns nothing, so the comma runs it and then gives 0 as the status. Arguments
        // are taken in order: an error before --help ends the run first.
        if (arg == "--help") return usage(stdout), 0;
        // The two switches take no value, so they are handled before the check below and may stand
        // last on the line.
        if (arg == "--join-wrapped" || arg == "--skip-tables") {
            (arg == "--join-wrapped" ? settings.joinWrapped : settings.skipTables) = true;
            continue;
        }
        // Everything else needs a following value, so an unknown word in last place is refused
        // here, and one with something after it at the end of the chain.
        if (i + 1 >= argc) return fail("unknown argument or missing value: " + arg + " (see --help)");
        const std::string value = argv[++i];
        if (arg == "--host") {
            settings.host = value;
        } else if (arg == "--presets") {
            if (!ferro::corpus::parsePresets(value, presets)) {
                return fail("--presets needs a comma-separated list of presets 0 to 9");
            }
        } else if (arg == "--folder") {
            // Folders and excerpt files add up when repeated, while a repeated --host, --accepted
            // or --mendings keeps the last value.
            folders.push_back(value);
        } else if (arg == "--excerpts") {
            excerptFiles.push_back(value);
        } else if (arg == "--accepted") {
            acceptedPath = value;
        } else if (arg == "--mendings") {
            mendingsPath = value;
        } else {
            return fail("unknown argument " + arg + " (see --help)");
        }
    }
    if (!mendingsPath.empty()) {
        if (!folders.empty() || !excerptFiles.empty()) return fail("--mendings goes alone");
        return judgeMendings(mendingsPath);
    }
    if (folders.empty() && excerptFiles.empty()) return fail("give --folder, --excerpts or --mendings");

    std::map<ferro::guard::SuspectKey, std::string> accepted;
    if (!acceptedPath.empty()) {
        std::string tsv, error;
        if (!ferro::corpus::readFile(acceptedPath, tsv) || !ferro::guard::parseAccepted(tsv, accepted, error)) {
            std::fprintf(stderr, "ferrolint-candidates: %s: %s\n", acceptedPath.c_str(),
                         error.empty() ? "cannot read" : error.c_str());
            return 2;
        }
    }

    std::vector<ferro::guard::GuardText> texts;
    for (const std::string& folder : folders) {
        std::error_code ec;
        std::vector<fs::path> files;
        // The error_code forms keep a missing or unreadable folder from throwing, as no try block
        // surrounds this loop. If opening fails, ec is set and the loop body never runs; if a step
        // fails, the loop ends and the check below sees it.
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec)) files.push_back(it->path());
        }
        if (ec) {
            std::fprintf(stderr, "ferrolint-candidates: %s: %s\n", folder.c_str(), ec.message().c_str());
            return 1;
        }
        // Directory order is unspecified, so sorting gives the texts the same order on each run.
        // It is done per folder, which keeps the folders in command-line order.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::string text;
            if (!ferro::corpus::readFile(file.string(), text)) {
                std::fprintf(stderr, "ferrolint-candidates: %s: cannot read\n", file.string().c_str());
                return 1;
            }
            // Rows go before lines are joined: dropTableRows must see each row still on its own
            // line, not run into its neighbours.
            if (settings.skipTables) text = ferro::corpus::dropTableRows(text);
            if (settings.joinWrapped) text = ferro::corpus::joinWrappedLines(text);
            texts.push_back({file.string(), std::move(text)});
        }
    }
    for (const std::string& path : excerptFiles) {
        std::string tsv, error;
        std::vector<ferro::corpus::Excerpt> excerpts;
        if (!ferro::corpus::readFile(path, tsv) || !ferro::corpus::parseExcerpts(tsv, excerpts, error)) {
            std::fprintf(stderr, "ferrolint-candidates: %s: %s\n", path.c_str(),
                         error.empty() ? "cannot read" : error.c_str());
            return 2;
        }
        for (const ferro::corpus::Excerpt& excerpt : excerpts) {
            std::string text;
            if (!ferro::corpus::loadExcerpt(excerpt, text, error)) {
                std::fprintf(stderr, "ferrolint-candidates: %s\n", error.c_str());
                return 1;
            }
            // The value of first is added to the name, so two excerpts with one name can be told
            // apart: guide with first 120 becomes guide@120.
            texts.push_back({excerpt.name + "@" + std::to_string(excerpt.first), std::move(text)});
        }
    }

    try {
        ferro::tools::EngineChain chain;
        ferro::guard::GuardReport report;
        std::string error;
        if (!ferro::guard::guardTexts(settings, presets, texts, chain, report, error)) {
            std::fprintf(stderr, "ferrolint-candidates: %s\n", error.c_str());
            return 1;
        }
        std::cout << ferro::guard::formatGuardReport(report);
        // Without an accepted file the suspects are only listed and do not change the exit status.
        if (acceptedPath.empty()) return 0;
        std::size_t known = 0;
        std::vector<std::string> unaccepted;
        for (const ferro::guard::Suspect& s : report.suspects) {
            // Matches on the key that parseAccepted stores for a row, so known counts suspects
            // found in the file, not rows of it.
            if (accepted.count(ferro::guard::keyOf(s)) != 0) {
                ++known;
            } else {
                // The ? fills the reason column, which parseAccepted refuses when empty, so the
                // printed line can go into the file and have its reason written there.
                unaccepted.push_back(ferro::guard::acceptedLine(s, "?"));
            }
        }
        std::cout << "accepted exceptions: " << accepted.size() << ", of them listed now " << known
                  << "; not accepted: " << unaccepted.size() << "\n";
        for (const std::string& line : unaccepted) std::cout << line << "\n";
        // Accepted entries that no suspect matched do not fail the run; only unaccepted suspects
        // do.
        return unaccepted.empty() ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrolint-candidates: the analyser cannot start: %s\n", e.what());
        return 1;
    }
}
