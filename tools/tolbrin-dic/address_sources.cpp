/*
 * Turns two tab-separated lists into the address dictionary file. readTable handles what the lists
 * share (comments, header, column count, error positions) and passes each data row to a lambda
 * that checks and stores it. Prefectures have to be read first, because a municipality is resolved
 * to its prefecture's position in that list. compileMain joins the steps and writes the output
 * only after both lists and the compilation have succeeded.
 */
#include "tools/tolbrin-dic/address_sources.h"

#include <fstream>

#include "platform/codec.h"
#include "platform/fs.h"

namespace ferro::tools::tolbrindic {

namespace {

// Keeps empty fields, which an absent district needs: "a\t\tb" gives three fields, and an empty
// text gives one empty field.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find('\t', start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

// Reads the data lines after the header; `row` handles one (fields, fail) and answers false on a fault.
template <class Row>
bool readTable(std::istream& in, const std::string& fileName, const std::string& header, std::size_t columns,
               std::string& error, Row row) {
    std::string line;
    // Counts blank and comment lines too, so the number in a message is the line's place in the
    // file.
    std::size_t lineNumber = 0;
    bool headerSeen = false;
    // Returns false so that a check can set the message and leave in one statement. It captures
    // lineNumber by reference and so reports the line being read at that moment.
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // getline leaves the carriage return of a CRLF line ending; left in place, it would spoil
        // the header comparison and the last column.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comes before the header test, so comments and blank lines may stand above the header.
        if (line.empty() || line[0] == '#') continue;
        if (!headerSeen) {
            if (line != header) return fail("the header must be \"" + header + "\"");
            headerSeen = true;
            continue;
        }
        const std::vector<std::string> fields = split(line);
        // The row handlers index fields without checks of their own and rely on this count.
        if (fields.size() != columns) {
            return fail("expected " + std::to_string(columns) + " columns, found " + std::to_string(fields.size()));
        }
        if (!row(fields, fail)) return false;
    }
    // Reached when the input is empty or holds only comments and blank lines; for empty input the
    // line number is 0.
    if (!headerSeen) return fail("no header line");
    return true;
}

// Drops one closing 都, 道, 府 or 県: 静岡県 gives 静岡, and 京都府 gives 京都. A name of a single character
// stays whole.
std::u16string stem(const std::u16string& prefecture) {
    if (prefecture.size() > 1) {
        const char16_t last = prefecture.back();
        if (last == u'都' || last == u'道' || last == u'府' || last == u'県')
            return prefecture.substr(0, prefecture.size() - 1);
    }
    return prefecture;
}

}  // namespace

bool readPrefectures(std::istream& in, const std::string& fileName, std::vector<std::u16string>& prefectures,
                     std::string& error) {
    prefectures.clear();
    const bool ok = readTable(in, fileName, "code\tname", 2, error, [&](const auto& fields, const auto& fail) {
        // Compared as text, so "01" is refused as well as a gap, a repeat or a wrong order. This
        // ties code n to index n - 1, which readMunicipalities depends on.
        if (fields[0] != std::to_string(prefectures.size() + 1)) {
            return fail("codes must run from 1 in order; expected " + std::to_string(prefectures.size() + 1));
        }
        std::u16string name = platform::fromUtf8(fields[1]);
        if (name.empty() || name.size() > 9) return fail("bad prefecture name \"" + fields[1] + "\"");
        prefectures.push_back(std::move(name));
        return true;
    });
    // Only checked when the rows were good, so that a row's own message is not overwritten. The
    // fault concerns the whole file and carries no line number.
    if (ok && prefectures.size() != tolbrin::kPrefectureCount) {
        error = fileName + ": " + std::to_string(prefectures.size()) + " prefectures instead of 47";
        return false;
    }
    return ok;
}

// Appends without clearing municipalities first, so entries already in the vector take part in the
// duplicate check.
bool readMunicipalities(std::istream& in, const std::string& fileName, const std::vector<std::u16string>& prefectures,
                        std::vector<tolbrin::Municipality>& municipalities, std::string& error) {
    return readTable(
        in, fileName, "prefecture\tdistrict\tname\tdesignated\tcapital", 5, error,
        [&](const auto& fields, const auto& fail) {
            tolbrin::Municipality m;
            const std::u16string prefecture = platform::fromUtf8(fields[0]);
            for (std::size_t i = 0; i < prefectures.size(); ++i) {
                // Stores the 1-based code: 静岡県 at index 21 becomes 22. That leaves 0 free to mean
                // that no name matched.
                if (prefectures[i] == prefecture) m.prefecture = static_cast<uint32_t>(i + 1);
            }
            if (m.prefecture == 0) return fail("unknown prefecture \"" + fields[0] + "\"");
            m.district = platform::fromUtf8(fields[1]);
            m.name = platform::fromUtf8(fields[2]);
            if (m.name.empty() || m.name.size() > tolbrin::kMaxNameUnits ||
                m.district.size() > tolbrin::kMaxNameUnits) {
                return fail("bad name \"" + fields[2] + "\"");
            }
            const char16_t last = m.name.back();
            if (last != u'市' && last != u'区' && last != u'町' && last != u'村') {
                return fail("\"" + fields[2] + "\" does not end in 市, 区, 町 or 村");
            }
            // An empty district is accepted; only a given one must end in 郡.
            if (!m.district.empty() && m.district.back() != u'郡')
                return fail("district \"" + fields[1] + "\" must end in 郡");
            for (int column : {3, 4}) {
                if (fields[column] != "0" && fields[column] != "1") return fail("designated and capital are 0 or 1");
            }
            if (fields[3] == "1") m.flags |= tolbrin::kFlagDesignatedCity;
            if (fields[4] == "1") m.flags |= tolbrin::kFlagCapital;
            const std::u16string prefix = stem(prefectures[m.prefecture - 1]);
            // The name must be longer than the stem, so something has to follow the shared part:
            // 静岡市 in 静岡県 (3 units against 2) gets the flag, 森町 does not.
            if (m.name.size() > prefix.size() && m.name.compare(0, prefix.size(), prefix) == 0) {
                m.flags |= tolbrin::kFlagSharesName;
            }
            // Prefecture, district and name together identify an entry, so the same name may
            // appear again in another district or prefecture.
            for (const auto& other : municipalities) {
                if (other.prefecture == m.prefecture && other.district == m.district && other.name == m.name) {
                    return fail("\"" + fields[2] + "\" given twice");
                }
            }
            municipalities.push_back(std::move(m));
            return true;
        });
}

// Returns 0 on success or help, 2 for wrong arguments, and 1 when reading, compiling or writing
// fails.
int compileMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
    std::string output;
    std::vector<std::string> sources;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An --out in last place has no value to take and falls through to the unexpected-argument
        // message.
        if (arg == "--out" && i + 1 < argc) {
            output = argv[++i];
        } else if (arg == "--help") {
            out << "usage: tolbrin-dic --out DICTIONARY PREFECTURES.tsv MUNICIPALITIES.tsv\n"
                   "  Compiles the prefecture and municipality lists into the address dictionary.\n";
            return 0;
        } else if (!arg.empty() && arg[0] != '-') {
            sources.push_back(arg);
        } else {
            err << "tolbrin-dic: unexpected argument \"" << arg << "\" (see --help)\n";
            return 2;
        }
    }
    if (output.empty() || sources.size() != 2) {
        err << "tolbrin-dic: give --out DICTIONARY, PREFECTURES.tsv and MUNICIPALITIES.tsv (see --help)\n";
        return 2;
    }
    std::ifstream prefectureIn(sources[0], std::ios::binary);
    std::ifstream municipalityIn(sources[1], std::ios::binary);
    if (!prefectureIn || !municipalityIn) {
        err << (prefectureIn ? sources[1] : sources[0]) << ": cannot be read\n";
        return 1;
    }
    std::vector<std::u16string> prefectures;
    std::vector<tolbrin::Municipality> municipalities;
    std::string error;
    // The order matters: || stops at the first failure, and the second reader needs the complete
    // prefecture list.
    if (!readPrefectures(prefectureIn, sources[0], prefectures, error) ||
        !readMunicipalities(municipalityIn, sources[1], prefectures, municipalities, error)) {
        err << error << "\n";
        return 1;
    }
    std::string image;
    const tolbrin::AddressStatus status = tolbrin::AddressDictionary::compile(prefectures, municipalities, image);
    if (status != tolbrin::AddressStatus::ok) {
        err << sources[1] << ": " << tolbrin::statusText(status) << "\n";
        return 1;
    }
    // Everything that can be refused has been checked by now, so a faulty source does not touch an
    // existing output file.
    const platform::FileResult written = platform::writeFileAtomic(output, image);
    if (!written) {
        err << "tolbrin-dic: " << written.errorText << "\n";
        return 1;
    }
    out << "tolbrin-dic: wrote " << output << " (" << municipalities.size() << " municipalities)\n";
    return 0;
}

}  // namespace ferro::tools::tolbrindic
