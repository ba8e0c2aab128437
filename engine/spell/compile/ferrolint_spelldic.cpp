// ferrolint-spelldic: compiles the spelling dictionaries at build time.
//   ferrolint-spelldic english OUT.DSS --american F --british F --variant-rules F --misspellings F
//                              --phrases F --abbreviations F [--computing-words F]
//                              [--common-misspellings F]
//   ferrolint-spelldic names OUT.DSS --kana F --extra-names F IPADIC.csv...
//   ferrolint-spelldic user OUT.DSS [TITLE]
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/spell/compile/spelling_sources.h"
#include "engine/spell/spell_dictionary_writer.h"
#include "platform/fs.h"

namespace {

using namespace zmprf::spell;

// Exit status 1 stands for a source or output that failed; usageError returns 2 for a command line
// that cannot be run.
int fail(const std::string& message) {
    std::fprintf(stderr, "ferrolint-spelldic: %s\n", message.c_str());
    return 1;
}

// On failure the reason is left in error, which the caller hands to fail.
bool readAll(const std::string& path, std::string& out, std::string& error) {
    ferro::platform::FileResult result = ferro::platform::readFile(path, out);
    if (!result) error = result.errorText;
    return static_cast<bool>(result);
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "ferrolint-spelldic: %s (see --help)\n", message.c_str());
    return 2;
}

// Checks the command line, sorts the arguments into options and plain files, then runs the branch
// of the chosen kind. Each branch returns its own exit status, and a summary line is printed only
// after the dictionary has been written.
int run(int argc, char** argv) {
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf(
            "usage: ferrolint-spelldic english|names|user OUT [options]\n"
            "  english OUT --american F --british F --variant-rules F --misspellings F --phrases F --abbreviations F\n"
            "          [--computing-words F] [--common-misspellings F]\n"
            "  names OUT --kana F --extra-names F IPADIC-CSV...\n"
            "  user OUT [TITLE]\n"
            "Compiles the English spelling dictionaries.\n");
        return 0;
    }
    if (argc < 3) return usageError("give a kind (english, names or user) and OUT");
    const std::string kind = argv[1];
    // The kind is checked before the remaining arguments are parsed or a file is opened, so a
    // mistyped kind ends with status 2 and leaves OUT untouched.
    if (kind != "english" && kind != "names" && kind != "user") return usageError("unknown kind " + kind);
    const std::string command = argv[1], out = argv[2];
    std::map<std::string, std::string> options;
    std::vector<std::string> files;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        // An argument that begins with -- takes the next one as its value, so options and plain
        // files may be mixed in any order: "--kana k.tsv a.csv" stores k.tsv under --kana and puts
        // a.csv in files. If an option is repeated, the last value wins.
        if (arg.rfind("--", 0) == 0 && i + 1 < argc)
            options[arg] = argv[++i];
        else
            files.push_back(arg);
    }
    std::string error;
    // Loads the file named by an option. An absent option and an unreadable file both return false
    // with their message in the shared error, so callers can chain calls with || and report
    // whichever failed first.
    auto source = [&](const char* option, std::string& text) {
        auto it = options.find(option);
        if (it == options.end()) {
            error = std::string("missing ") + option;
            return false;
        }
        return readAll(it->second, text, error);
    };
    CompileReport report;
    if (command == "user") {
        // The first plain argument is the title; no source files are read for this kind.
        const std::string image = newUserDictionaryImage(files.empty() ? "Ferrolint user dictionary" : files[0]);
        ferro::platform::FileResult result = ferro::platform::writeFileAtomic(out, image);
        return result ? 0 : fail(result.errorText);
    }
    if (command == "english") {
        EnglishSources sources;
        // The first six sources are required. The last two are read only when their option is
        // given; otherwise their text stays empty, which compileEnglish takes as absent.
        if (!source("--american", sources.americanList) || !source("--british", sources.britishList) ||
            !source("--variant-rules", sources.variantRules) || !source("--misspellings", sources.misspellings) ||
            !source("--phrases", sources.phrases) || !source("--abbreviations", sources.abbreviations) ||
            (options.count("--computing-words") && !source("--computing-words", sources.computingWords)) ||
            (options.count("--common-misspellings") &&
             !source("--common-misspellings", sources.commonMisspellings)))
            return fail(error);
        SpellDictionaryWriter writer(DictionaryKind::english, "Ferrolint English words");
        // The || keeps the order: write runs only after compileEnglish has succeeded, so a refused
        // source never reaches OUT.
        if (!compileEnglish(sources, writer, report, error) || !writer.write(out, error)) return fail(error);
        std::printf("%s: %zu words, %zu variant pairs, %zu misspellings, %zu phrases, %zu blocks\n", out.c_str(),
                    report.words, report.variantPairs, report.misspellings, report.phrases, writer.blocksUsed());
        return 0;
    }
    if (command == "names") {
        NameSources sources;
        if (!source("--kana", sources.kanaTable) || !source("--extra-names", sources.extraNames)) return fail(error);
        // The plain arguments are the IPADIC tables. Their bytes are kept as read, since
        // compileNames does the decoding.
        for (const std::string& file : files) {
            std::string csv;
            if (!readAll(file, csv, error)) return fail(error);
            sources.ipadicCsv.push_back(std::move(csv));
        }
        SpellDictionaryWriter writer(DictionaryKind::names, "Ferrolint Japanese names");
        if (!compileNames(sources, writer, report, error) || !writer.write(out, error)) return fail(error);
        std::printf("%s: %zu names, %zu blocks\n", out.c_str(), report.words, writer.blocksUsed());
        return 0;
    }
    return fail("unknown command " + command);
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
