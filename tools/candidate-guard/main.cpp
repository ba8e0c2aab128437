// ferrolint-candidates: puts every candidate back into its sentence and lists the ones that damage it.
//
//   ferrolint-candidates --folder texts/ [--join-wrapped] [--skip-tables]     every file under texts/
//   ferrolint-candidates --excerpts excerpts.tsv --accepted accepted.tsv     the fixed corpus against its exceptions
//
// Exit status: 0 done (with --accepted: every suspect accepted); 1 a text could not be checked or read;
// 2 bad arguments; 3 with --accepted, a suspect that is not accepted.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/candidate-guard/guard.h"
#include "tools/ferrolint-analyze/analyze.h"
#include "tools/ferrolint-client/client.h"
#include "tools/ferrolint-corpus/judged.h"

namespace {

namespace fs = std::filesystem;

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

}  // namespace

int main(int argc, char** argv) {
    ferro::corpus::Settings settings;
    settings.host = ferro::client::defaultHostPath();
    std::vector<int> presets = {0, 1, 2};
    std::vector<std::string> folders, excerptFiles;
    std::string acceptedPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") return usage(stdout), 0;
        if (arg == "--join-wrapped" || arg == "--skip-tables") {
            (arg == "--join-wrapped" ? settings.joinWrapped : settings.skipTables) = true;
            continue;
        }
        if (i + 1 >= argc) return fail("unknown argument or missing value: " + arg + " (see --help)");
        const std::string value = argv[++i];
        if (arg == "--host") {
            settings.host = value;
        } else if (arg == "--presets") {
            if (!ferro::corpus::parsePresets(value, presets)) {
                return fail("--presets needs a comma-separated list of presets 0 to 9");
            }
        } else if (arg == "--folder") {
            folders.push_back(value);
        } else if (arg == "--excerpts") {
            excerptFiles.push_back(value);
        } else if (arg == "--accepted") {
            acceptedPath = value;
        } else {
            return fail("unknown argument " + arg + " (see --help)");
        }
    }
    if (folders.empty() && excerptFiles.empty()) return fail("give --folder or --excerpts");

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
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec)) files.push_back(it->path());
        }
        if (ec) {
            std::fprintf(stderr, "ferrolint-candidates: %s: %s\n", folder.c_str(), ec.message().c_str());
            return 1;
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::string text;
            if (!ferro::corpus::readFile(file.string(), text)) {
                std::fprintf(stderr, "ferrolint-candidates: %s: cannot read\n", file.string().c_str());
                return 1;
            }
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
        if (acceptedPath.empty()) return 0;
        std::size_t known = 0;
        std::vector<std::string> unaccepted;
        for (const ferro::guard::Suspect& s : report.suspects) {
            if (accepted.count(ferro::guard::keyOf(s)) != 0) {
                ++known;
            } else {
                unaccepted.push_back(ferro::guard::acceptedLine(s, "?"));
            }
        }
        std::cout << "accepted exceptions: " << accepted.size() << ", of them listed now " << known
                  << "; not accepted: " << unaccepted.size() << "\n";
        for (const std::string& line : unaccepted) std::cout << line << "\n";
        return unaccepted.empty() ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ferrolint-candidates: the analyser cannot start: %s\n", e.what());
        return 1;
    }
}
