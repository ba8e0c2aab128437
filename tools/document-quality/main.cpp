// ferrolint-document-quality [--variation MODE] [--frequent MASK] [--window N] FILE
// Runs the notation-variant command (MODE 1 narrow, 2 wide) or the frequent-word command (part-of-speech
// MASK, window N) over a UTF-8 text file, its hard-wrapped lines joined, through the engine and prints one line per
// group: the group's forms with their counts (variants) or its base text with its occurrences (frequent words), then
// totals.
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "engine/com/engine_assembly.h"
#include "engine/core/commands.h"
#include "engine/core/proofreader.h"
#include "platform/codec.h"
#include "tools/ferrolint-corpus/corpus.h"

// Strips table rows from one text file, hands the rest to the proofreading engine and prints the
// groups the engine finds. Both detectors can run in one call, variants first, over the same text
// and engine. Each follows the same path: set its options, execute the command by name, fetch the
// result under that same name, then count the forms in each group for printing. The system
// dictionary is set before either command.
int main(int argc, char** argv) {
    using namespace zmprf;
    uint32_t variation = 0, frequent = 0, window = 0;
    std::string file;
    const char* kUsage = "usage: ferrolint-document-quality [--variation 1|2] [--frequent MASK] [--window N] FILE";
    auto number = [](const char* text, int base, uint32_t& out) {
        char* end = nullptr;
        // strtoul sets errno on overflow but never clears it, so an old value must be reset first.
        // The end check refuses "12x", and the UINT32_MAX check refuses 4294967296 where unsigned
        // long has 64 bits.
        errno = 0;
        const unsigned long value = std::strtoul(text, &end, base);
        if (*text == '\0' || *end != '\0' || errno != 0 || value > UINT32_MAX) return false;
        out = static_cast<uint32_t>(value);
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        bool ok = true;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage << "\n"
                      << "  Runs the notation-variant (--variation) or frequent-word (--frequent) detector over FILE\n"
                         "  and prints what it finds.\n";
            return 0;
        } else if (a == "--variation" && i + 1 < argc) {
            ok = number(argv[++i], 10, variation);
        } else if (a == "--frequent" && i + 1 < argc) {
            // Base 0 lets the mask be written in hexadecimal or octal: 0x10 is 16 and 010 is 8,
            // while the base 10 options read 010 as 10.
            ok = number(argv[++i], 0, frequent);
        } else if (a == "--window" && i + 1 < argc) {
            ok = number(argv[++i], 10, window);
        } else if (a.size() > 1 && a[0] == '-') {
            // A known option in last place fails its i + 1 test and lands here too; a lone - does
            // not, and is taken as a file name.
            std::cerr << "ferrolint-document-quality: unknown option or missing value: " << a << " (see --help)\n";
            return 2;
        } else {
            file = a;
        }
        if (!ok) {
            std::cerr << "ferrolint-document-quality: " << a << " needs a number (see --help)\n";
            return 2;
        }
    }
    if (file.empty() || (variation == 0 && frequent == 0)) {
        std::cerr << "ferrolint-document-quality: give FILE and --variation or --frequent (see --help)\n";
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // Table rows are dropped before joining, while each still has its own line. The ranges used
    // further down index this UTF-16 text, not the file's bytes.
    const std::u16string text =
        ferro::platform::fromUtf8(ferro::corpus::joinWrappedLines(ferro::corpus::dropTableRows(bytes.str())));

    ProofreaderImpl engine(com::engineServices());
    if (!engine.setDictionaryPath(1, ferro::platform::fromUtf8(std::string(FERROLINT_DATA_DIR) + "/ZMPRF4ST.DIC"))) {
        std::cerr << "no system dictionary\n";
        return 1;
    }
    auto out = [](const std::u16string& s) { return ferro::platform::toUtf8(s); };
    if (variation != 0) {
        engine.setIntegerOption(u"表記ゆれ（チェック対象）", variation);
        if (!engine.execute(text, u"表記ゆれコマンド")) return 1;
        auto* result = dynamic_cast<VariationResult*>(engine.getResult(u"表記ゆれコマンド"));
        size_t occurrences = 0;
        for (uint32_t g = 0; g < result->count(); ++g) {
            const VariationGroup& group = *result->at(g);
            // Keyed by variant index first, so forms print in index order. Two of サーバ with index 1
            // and one of サーバー with index 0 print as サーバー:0×1, then サーバ:1×2.
            std::map<std::pair<int32_t, std::u16string>, int> forms;
            for (uint32_t i = 0; i < group.count(); ++i) {
                ++forms[{group.at(i)->getVariantIndex(), group.at(i)->getText()}];
                if (std::getenv("SHOW") && group.at(i)->getText() == ferro::platform::fromUtf8(std::getenv("SHOW"))) {
                    // With SHOW set to a form, each occurrence prints up to 30 code units of
                    // context on standard error, from 10 before it: start 25 gives 15 to 44, start
                    // 4 gives 0 to 29.
                    const TextRange r = group.at(i)->getRange();
                    std::cerr << out(text.substr(r.start > 10 ? r.start - 10 : 0, 30)) << "\n";
                }
                ++occurrences;
            }
            std::cout << g + 1;
            for (const auto& [form, n] : forms) std::cout << "\t" << out(form.second) << ":" << form.first << "×" << n;
            std::cout << "\n";
        }
        std::cout << "# " << result->count() << " groups, " << occurrences << " occurrences\n";
    }
    if (frequent != 0) {
        engine.setIntegerOption(u"頻出語（対象品詞）", frequent);
        // Left unset when no window is given, so the engine's own setting stands.
        if (window != 0) engine.setIntegerOption(u"頻出語（対象範囲）", window);
        if (!engine.execute(text, u"頻出語コマンド")) return 1;
        auto* result = dynamic_cast<FrequentWordResult*>(engine.getResult(u"頻出語コマンド"));
        size_t occurrences = 0;
        for (uint32_t g = 0; g < result->count(); ++g) {
            const FrequentWordGroup& group = *result->at(g);
            std::map<std::u16string, int> surfaces;
            // Counts each written form under the group's base text; these counts add up to
            // group.count().
            for (uint32_t i = 0; i < group.count(); ++i) ++surfaces[group.at(i)->getText()];
            occurrences += group.count();
            std::cout << g + 1 << "\t" << out(group.getBaseText()) << "\t" << group.count();
            for (const auto& [s, n] : surfaces) std::cout << "\t" << out(s) << "×" << n;
            std::cout << "\n";
        }
        std::cout << "# " << result->count() << " groups, " << occurrences << " occurrences\n";
    }
    return 0;
}
