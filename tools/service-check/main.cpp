// ferrolint-service-check --property ID=VALUE [--property ID=VALUE]... FILE...
// Checks UTF-8 text files through the checking service called directly, with properties the host may never
// set (640 表記基準, 641 略語, 2060 校正ルール, a value of 270 the host does not send …), and lists the findings:
// FILE:LINE:COLUMN: rule reason «text» → candidates, then the count per reason. The service is loaded from the
// library folder beside the program's (build/lib); the engine must be registered in the settings store that
// FERROLINT_REGISTRY_DIR names (ferrolint-register).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/system.h"
#include "tools/service-check/service_session.h"

namespace {

// Text for --help, which main prints before it loads anything, so help needs neither the service
// nor a registered engine.
constexpr const char* kUsage =
    "usage: ferrolint-service-check --property ID=VALUE [--property ID=VALUE]... FILE...\n"
    "  Checks each file (UTF-8, at most 1,000,000 UTF-16 units a piece, cut at line ends) through the checking\n"
    "  service with the properties given and lists the findings. Needs FERROLINT_REGISTRY_DIR with the engine\n"
    "  registered.\n";
// Upper bound, in UTF-16 units, on the text handed to one checkText call; main shortens a piece to
// the last line feed within it.
constexpr size_t kPiece = 1000000;

// Splits ID=VALUE at the first '=' and writes out only when the whole text is accepted. The id is
// decimal, from 0 to 65535; the value is 0 to 0x7fffffff.
bool parseProperty(const std::string& text, std::pair<int, int>& out) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) return false;
    char* end = nullptr;
    const long id = std::strtol(text.c_str(), &end, 10);
    // The digits must stop exactly at the '=', so "64x=1" is refused.
    if (end != text.c_str() + eq) return false;
    // Base 0 takes the radix from the prefix: 270 and 0x10E give the same value, while 010 is
    // octal and gives 8.
    const long value = std::strtol(text.c_str() + eq + 1, &end, 0);
    if (*end != '\0' || id < 0 || id > 65535 || value < 0 || value > 0x7fffffff) return false;
    out = {static_cast<int>(id), static_cast<int>(value)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<int, int>> properties;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::pair<int, int> p;
        // A --property with a missing or malformed value matches none of the accepting branches,
        // since it starts with '-', and ends as an unexpected argument with status 2.
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--property" && i + 1 < argc && parseProperty(argv[i + 1], p)) {
            properties.push_back(p);
            ++i;
        } else if (!a.empty() && a[0] != '-') {
            files.push_back(a);
        } else {
            std::cerr << "ferrolint-service-check: unexpected argument " << a << " (see --help)\n";
            return 2;
        }
    }
    if (properties.empty() || files.empty()) {
        std::cerr << "ferrolint-service-check: give --property ID=VALUE and FILE (see --help)\n";
        return 2;
    }
    std::string error;
    // Two parents up from the program: /x/build/bin/tool looks for the service in /x/build/lib.
    const std::filesystem::path self = ferro::platform::executablePath();
    if (!ferrolint::service::loadService(self.parent_path().parent_path() / "lib", error)) {
        std::cerr << "ferrolint-service-check: the service cannot be loaded: " << error << "\n";
        return 1;
    }
    std::map<std::string, int> perReason;
    size_t total = 0;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cerr << file << ": cannot be read\n";
            return 1;
        }
        std::stringstream whole;
        whole << in.rdbuf();
        const std::u16string text = ferro::platform::fromUtf8(whole.str());
        // The 1-based number of the line on which the current piece starts, carried from piece to
        // piece.
        size_t line = 1;
        for (size_t at = 0; at < text.size();) {
            size_t end = std::min(text.size(), at + kPiece);
            if (end < text.size()) {
                // Starting at end - 1 keeps the line feed inside the limit: one at index 999,990
                // makes the first piece 999,991 units long. rfind looks back as far as the start
                // of the text, so lf >= at is needed; an older line feed would put end at or
                // before at, and the loop would not advance.
                const size_t lf = text.rfind(u'\n', end - 1);
                if (lf != std::u16string::npos && lf >= at) end = lf + 1;
            }
            const std::u16string piece = text.substr(at, end - at);
            std::vector<ferrolint::service::Finding> findings;
            int code = 0;
            // The properties go in with every piece because checkText sets them back to 0 after
            // each check.
            if (!ferrolint::service::checkText(piece, properties, findings, code)) {
                // The service names what failed (for 3004, the dictionary that cannot be opened and why).
                const std::string why = ferro::platform::toUtf8(ferrolint::service::lastMessage());
                std::cerr << file << ": the check failed with " << code << (why.empty() ? "" : ": " + why) << "\n";
                return 1;
            }
            for (const auto& f : findings) {
                size_t l = line, column = 1;
                for (int u = 0; u < f.start; ++u) {
                    if (piece[static_cast<size_t>(u)] == u'\n') {
                        ++l;
                        column = 1;
                    } else {
                        ++column;
                    }
                }
                const std::string reason = ferro::platform::toUtf8(f.reason);
                std::cout << file << ":" << l << ":" << column << ": " << f.rule << " " << reason << " «"
                          << ferro::platform::toUtf8(piece.substr(static_cast<size_t>(f.start), static_cast<size_t>(f.length)))
                          << "»";
                for (size_t k = 0; k < f.candidates.size(); ++k)
                    std::cout << (k == 0 ? " → " : " / ") << ferro::platform::toUtf8(f.candidates[k]);
                std::cout << "\n";
                ++perReason[reason];
                ++total;
            }
            // Must run before at moves on: it adds the piece's line feeds, so the next piece's
            // findings start from the right line.
            for (size_t u = at; u < end; ++u) line += text[u] == u'\n';
            at = end;
        }
    }
    std::cout << total << " findings";
    for (const auto& [reason, n] : perReason) std::cout << ", " << reason << " " << n;
    std::cout << "\n";
    // Status 1 means findings as well as a failed load, read or check; a caller tells them apart
    // by the output. Status 2 is kept for wrong arguments.
    return total == 0 ? 0 : 1;
}
