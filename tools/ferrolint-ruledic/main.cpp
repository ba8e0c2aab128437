// ferrolint-ruledic: compiles the text source of a rule dictionary into a rule dictionary file.
//   ferrolint-ruledic --out FILE --title TITLE SOURCE.tsv
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/codec.h"
#include "platform/fs.h"
#include "tools/ferrolint-ruledic/rule_source.h"

// The exit status is 2 for a bad command line, 1 for a failure to read, parse, compile or commit,
// and 0 otherwise, --help included. No output is written before the whole source has parsed.
int main(int argc, char** argv) {
    std::string out, title, source;
    for (int i = 1; i < argc; ++i) {
        // An option standing last without its value fails this test and ends as an unexpected
        // argument.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--title") == 0 && i + 1 < argc) {
            title = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << "usage: ferrolint-ruledic --out FILE --title TITLE SOURCE.tsv\n"
                         "  Compiles a rule-dictionary source into a rule dictionary.\n";
            return 0;
        } else if (source.empty() && argv[i][0] != '-') {
            // One source is taken; a second plain argument falls through to the error below.
            source = argv[i];
        } else {
            std::cerr << "ferrolint-ruledic: unexpected argument " << argv[i] << " (see --help)\n";
            return 2;
        }
    }
    if (out.empty() || source.empty()) {
        std::cerr << "ferrolint-ruledic: give --out FILE and SOURCE.tsv (see --help)\n";
        return 2;
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << source << ": cannot be read\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const auto rules = ferrolint::ruledic::parseRuleSource(text.str(), source);
        // Built beside the output and renamed into place, so a failed build leaves no half-written file.
        const std::string work = out + ".building";
        // Clears what an interrupted run may have left under this name, so the dictionary starts
        // as a new file.
        ferro::platform::removeFile(work);
        ferrolint::ruledic::compileRuleDictionary(ferro::platform::fromUtf8(work), title, rules);
        if (int err = ferro::platform::commitFile(work, out); err != 0) {
            ferro::platform::removeFile(work);
            std::cerr << out << ": cannot be written (" << err << ")\n";
            return 1;
        }
        std::cout << out << ": " << rules.size() << " rules\n";
    } catch (const zmprf::RuleDicException& e) {
        std::u16string description;
        // The source name is put in front here; the parser's own errors, caught below, already
        // begin with name and line, since parseRuleSource was given the name.
        std::cerr << source << ": " << ferro::platform::toUtf8(e.describe(description, -1)) << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
