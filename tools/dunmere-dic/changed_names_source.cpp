/*
 * Turns the tab-separated text of old and current names into a compiled dictionary file.
 * compileMain parses the arguments, has readChangedNames check the source row by row into entries,
 * hands these to the dictionary's compile step and writes the resulting image. Each stage must
 * succeed before the next starts, so a bad row or a failed compile leaves the output file
 * untouched. The first fault ends the run with a message.
 */
#include "tools/dunmere-dic/changed_names_source.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/codec.h"
#include "platform/fs.h"

namespace ferro::tools::dunmeredic {

namespace {

constexpr const char* kHeader = "old\tcurrent\tyear\tmonth\tkind\tdetail\tnote";

// Keeps empty fields, so "a||" gives "a", "", "" and an empty line gives one empty field; the
// result has at least one element.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

bool parseNumber(const std::string& text, int32_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number that fits: "19x9" stops at the x, before end, and an
    // overflowing number sets ec.
    return ec == std::errc() && ptr == end && !text.empty();
}

}  // namespace

// Accepted rows are appended as they are read, so after a failure entries still holds the rows
// before the bad one.
bool readChangedNames(std::istream& in, const std::string& fileName, std::vector<dunmere::NameChangeEntry>& entries,
                      std::string& error) {
    std::string line;
    std::size_t lineNumber = 0;
    bool headerSeen = false;
    std::set<std::u16string> seen;
    // Captures lineNumber by reference, so the message names the line being read at the time of
    // the call.
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // The stream may be binary, as compileMain opens it, so a CR LF ending leaves its CR here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!headerSeen) {
            if (line != kHeader) return fail(std::string("the header must be \"") + kHeader + "\"");
            headerSeen = true;
            continue;
        }
        const std::vector<std::string> fields = split(line, '\t');
        // An empty note still needs its tab before it. The note is counted but not stored in the
        // entry.
        if (fields.size() != 7) return fail("expected 7 columns, found " + std::to_string(fields.size()));
        dunmere::NameChangeEntry entry;
        entry.oldName = platform::fromUtf8(fields[0]);
        // The length is checked after conversion, in UTF-16 units rather than UTF-8 bytes.
        if (entry.oldName.empty() || entry.oldName.size() > dunmere::kMaxNameUnits) return fail("bad old name");
        if (!seen.insert(entry.oldName).second) return fail("old name \"" + fields[0] + "\" given twice");
        // An empty column splits into one empty name and is refused, so an accepted entry has at
        // least one current name.
        for (const std::string& name : split(fields[1], '|')) {
            std::u16string now = platform::fromUtf8(name);
            if (now.empty() || now.size() > dunmere::kMaxNameUnits) return fail("bad current name \"" + name + "\"");
            entry.nowNames.push_back(std::move(now));
        }
        if (entry.nowNames.size() > dunmere::kMaxNowNames) return fail("too many current names");
        if (!parseNumber(fields[2], entry.year) || entry.year < 0 || entry.year > dunmere::kMaxYear) {
            return fail("bad year \"" + fields[2] + "\"");
        }
        if (!parseNumber(fields[3], entry.month) || entry.month < 0 || entry.month > 12) {
            return fail("bad month \"" + fields[3] + "\"");
        }
        if (!parseNumber(fields[4], entry.kind) || entry.kind < 0 || entry.kind > 255) {
            return fail("bad kind \"" + fields[4] + "\"");
        }
        if (!parseNumber(fields[5], entry.detail) || entry.detail < 0 || entry.detail > 255) {
            return fail("bad detail \"" + fields[5] + "\"");
        }
        entries.push_back(std::move(entry));
    }
    // A source with nothing but comments and blank lines also ends here; for an empty one the line
    // number is still 0.
    if (!headerSeen) return fail("no header line");
    return true;
}

// Returns 2 for a command line it cannot use and 1 for a failure to read, compile or write.
int compileMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::string output;
    std::string source;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing --out without a value fails this test and ends up as an unexpected argument.
        if (arg == "--out" && i + 1 < argc) {
            output = argv[++i];
        } else if (arg == "--help") {
            out << "usage: dunmere-dic --out DICTIONARY SOURCE.tsv\n"
                   "  Compiles the changed-names source into the name-change dictionary.\n";
            return 0;
        } else if (source.empty() && !arg.empty() && arg[0] != '-') {
            source = arg;
        } else {
            err << "dunmere-dic: unexpected argument \"" << arg << "\" (see --help)\n";
            return 2;
        }
    }
    if (output.empty() || source.empty()) {
        err << "dunmere-dic: give --out DICTIONARY and SOURCE.tsv (see --help)\n";
        return 2;
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        err << source << ": cannot be read\n";
        return 1;
    }
    std::vector<dunmere::NameChangeEntry> entries;
    std::string error;
    if (!readChangedNames(in, source, entries, error)) {
        err << error << "\n";
        return 1;
    }
    std::string image;
    const dunmere::DictionaryStatus status = dunmere::NameChangeDictionary::compile(std::move(entries), image);
    if (status != dunmere::DictionaryStatus::ok) {
        err << source << ": " << dunmere::statusText(status) << "\n";
        return 1;
    }
    const platform::FileResult written = platform::writeFileAtomic(output, image);
    if (!written) {
        err << "dunmere-dic: " << written.errorText << "\n";
        return 1;
    }
    out << "dunmere-dic: wrote " << output << "\n";
    return 0;
}

}  // namespace ferro::tools::dunmeredic
