/*
 * Turns text listings into dictionary files and back. For a build, runTool takes the listing's
 * text through parseListing to a vector of entries, which buildDictionary sorts, splits into
 * blocks and appends to a new file. For a dump, dumpDictionary walks the file and formatListing
 * prints what it found. escapeRecord and unescapeRecord are inverses, which lets a record of
 * arbitrary bytes travel on one listing line. Listing faults come back as a ListingError with a
 * line number, while dictionary faults travel as exceptions that runTool turns into a message and
 * an exit code.
 */
#include "tools/ferrolint-dic/dic_listing.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "engine/dicstore/dic_length_record.h"
#include "platform/codec.h"

namespace ferro::dictool {

using namespace zmprf;

namespace {

// Answers -1 for a character that is no hex digit, so that unescapeRecord can tell a bad digit
// from the value 0.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

std::string hex(int32_t code) {
    char buf[16];
    // The width of four is a minimum: 0x3 prints as 0x0003, and a longer code keeps all its
    // digits.
    std::snprintf(buf, sizeof buf, "0x%04X", static_cast<unsigned>(code));
    return buf;
}

}  // namespace

std::string escapeRecord(const std::string& bytes) {
    std::string out;
    // The bytes must be taken as unsigned. As a negative char, a byte from 0x80 up would pass the
    // test for control characters, and UTF-8 text would come out as escapes.
    for (unsigned char c : bytes) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            // The backslash has to be doubled, or a record holding a backslash followed by the
            // letter t would read back as a tab.
            case '\\':
                out += "\\\\";
                break;
            default:
                // The high half is written first: for 0x1F, c >> 4 is 1 and c & 15 is 15, which
                // gives \x1F. Bytes from 0x80 up go out unchanged, so a record that is not valid
                // UTF-8 survives too.
                if (c < 0x20 || c == 0x7F) {
                    const char* digits = "0123456789ABCDEF";
                    out += "\\x";
                    out += digits[c >> 4];
                    out += digits[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

// On false, bytes holds what was decoded before the bad escape.
bool unescapeRecord(const std::string& text, std::string& bytes) {
    bytes.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c != '\\') {
            bytes += c;
            continue;
        }
        // Steps from the backslash to the character that names the escape; a backslash at the very
        // end has none and is an error.
        if (++i >= text.size()) return false;
        switch (text[i]) {
            case 't':
                bytes += '\t';
                break;
            case 'n':
                bytes += '\n';
                break;
            case 'r':
                bytes += '\r';
                break;
            case '\\':
                bytes += '\\';
                break;
            case 'x': {
                // Both digits must lie inside the text. In "cut\x4" the x is at index 4 and the
                // size is 6, so 4 + 2 >= 6 and the escape is refused.
                if (i + 2 >= text.size()) return false;
                int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
                if (hi < 0 || lo < 0) return false;
                bytes += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// Stops at the first fault. The entries accepted before it stay in the vector, so a caller must
// look at the answer before using them.
bool parseListing(const std::string& text, std::vector<ListingEntry>& entries, ListingError& error) {
    entries.clear();
    std::map<std::u16string, size_t> seen;
    std::istringstream in(text);
    std::string line;
    size_t number = 0;
    bool header = false;
    while (std::getline(in, line)) {
        // Comments and blank lines are counted as well, so that the number in a message is the
        // line's place in the file.
        ++number;
        // Drops the CR of a CR LF line end. A CR that belongs to a record is written as an escape,
        // so it is not lost here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (line.empty() || line[0] == '#') continue;
        if (!header) {
            if (line != kListingHeader) {
                error = {number, "the first line must name the columns: key<TAB>record"};
                return false;
            }
            header = true;
            continue;
        }
        // Only the first tab separates the columns; a raw tab after it stays in the record, since
        // unescapeRecord passes it through.
        size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            error = {number, "no tab between key and record"};
            return false;
        }
        auto decoded = ferro::platform::decode(line.substr(0, tab), ferro::platform::Encoding::utf8);
        if (decoded.hadErrors) {
            error = {number, "the key is not valid UTF-8"};
            return false;
        }
        // buildDictionary hands the key over as a NUL-terminated string, so a NUL inside it would
        // cut it short.
        if (decoded.text.empty() || decoded.text.find(u'\0') != std::u16string::npos) {
            error = {number, "empty key or a key with a NUL"};
            return false;
        }
        ListingEntry entry;
        entry.key = decoded.text;
        if (!unescapeRecord(line.substr(tab + 1), entry.record)) {
            error = {number, "a bad escape in the record"};
            return false;
        }
        // The map remembers the line of each key's first use; when the key is already there,
        // emplace leaves that line in place and the message can name it.
        auto [it, fresh] = seen.emplace(entry.key, number);
        if (!fresh) {
            error = {number, "duplicate key (first on line " + std::to_string(it->second) + ")"};
            return false;
        }
        entries.push_back(std::move(entry));
    }
    // Reached when the text has nothing but blank and comment lines. For an empty text the
    // reported line is 0.
    if (!header) {
        error = {number, "no header line"};
        return false;
    }
    return true;
}

std::string formatListing(const std::vector<ListingEntry>& entries) {
    std::string out = std::string(kListingHeader) + "\n";
    for (const auto& e : entries) out += ferro::platform::toUtf8(e.key) + "\t" + escapeRecord(e.record) + "\n";
    return out;
}

void buildDictionary(const std::string& path, std::vector<ListingEntry> entries, const BuildOptions& options) {
    // Orders the keys by UTF-16 code units, not by code points: U+1F600 begins with the unit
    // 0xD83D and so comes before U+FF01. The choice of block keys and the appends below both go
    // through the entries in this order.
    std::sort(entries.begin(), entries.end(), [](const ListingEntry& a, const ListingEntry& b) {
        return std::lexicographical_compare(
            a.key.begin(), a.key.end(), b.key.begin(), b.key.end(),
            [](char16_t x, char16_t y) { return static_cast<uint16_t>(x) < static_cast<uint16_t>(y); });
    });
    DicLayout layout;
    layout.indexType = options.indexType;
    layout.name = options.name;
    layout.appId = options.appId;
    layout.appVersion = options.appVersion;
    uint32_t longest = 0;
    for (const auto& e : entries) longest = std::max<uint32_t>(longest, static_cast<uint32_t>(e.key.size()));
    // Makes room for the longest key and a terminator at two bytes a unit, with 1024 as the floor:
    // 511 units give (511 + 1) * 2 = 1024, and 600 units give 1202.
    layout.maxKeyLength = std::max<uint32_t>(1024, (longest + 1) * 2);
    // The first block starts at the empty key, so no key sorts before it.
    layout.blockKeys.assign(1, u"");
    // A value of 0 would keep the loop below from advancing.
    uint32_t perBlock = std::max<uint32_t>(options.keysPerBlock, 1);
    // A new block starts at a key whose cut form (the key width of a block entry) differs from the
    // previous block's first key, so that blocks stay in order.
    std::u16string lastCut;
    // With 2 keys per block and the keys a, b, c, d, e, the candidates are c and e, and the block
    // keys become "", "c" and "e". A candidate whose cut form repeats the last one is passed over,
    // and its keys stay in the block before.
    for (size_t i = perBlock; i < entries.size(); i += perBlock) {
        std::u16string cut = entries[i].key.substr(0, layout.keyWidth / 2);
        if (cut > lastCut && cut <= entries[i].key) {
            layout.blockKeys.push_back(cut);
            lastCut = cut;
        }
    }
    // The file grows under a second name beside the target and is renamed only when complete, so a
    // failed build leaves an existing dictionary at path as it was.
    std::string work = path + ".building";
    std::remove(work.c_str());
    CDicFile::Create(work.c_str(), layout);
    try {
        CDicFile file(kShareNone);
        file.Open(work.c_str(), kOpenReadWrite);
        for (const auto& e : entries) {
            CDicLengthRecord record;
            record.SetPayload(e.record);
            if (!file.bAppend(e.key.c_str(), record)) throwDicFileException(kDicErrAccess);
        }
        // The file is closed before the rename, so that the finished dictionary is what takes the
        // final name.
        file.Close();
        if (std::rename(work.c_str(), path.c_str()) != 0) throwDicFileException(kDicErrAccess);
    } catch (...) {
        // The CDicFile is already destroyed when control gets here, whichever step threw; the
        // partial file goes and the caller still sees the original exception.
        std::remove(work.c_str());
        throw;
    }
}

std::vector<ListingEntry> dumpDictionary(const std::string& path) {
    std::vector<ListingEntry> out;
    CDicFile file(kShareCache);
    file.Open(path.c_str(), kOpenRead);
    CDicLengthRecord record;
    std::u16string probe;
    // The search starts from the empty key, and each answer becomes the probe for the next call,
    // until a null key marks the end.
    for (const char16_t* key = file.pGetNext(probe.c_str(), record); key != nullptr;
         key = file.pGetNext(probe.c_str(), record)) {
        // Copies the key, so that the entry and the next probe do not hang on the returned
        // pointer.
        probe = key;
        out.push_back({probe, record.Payload()});
    }
    file.Close();
    return out;
}

// Exit codes are 0 for success, 1 for a failure with the files or a value, and 2 for wrong usage.
// out and err are assigned only when there is something to say and are not cleared first.
int runTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
    const std::string usage =
        "usage: ferrolint-dic build <listing> <dictionary> [--index short|long|cb] [--keys-per-block N]\n"
        "                            [--name NAME] [--app-id N] [--app-version N]\n"
        "       ferrolint-dic dump <dictionary> [<listing>]\n";
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out = usage;
        return 0;
    }
    if (args.size() < 2) {
        err = "ferrolint-dic: say build or dump, with their files (see --help)\n";
        return 2;
    }
    try {
        if (args[0] == "build" && args.size() >= 3) {
            BuildOptions options;
            for (size_t i = 3; i < args.size(); ++i) {
                const std::string& opt = args[i];
                // Options come in pairs, so the value's presence is checked before the index moves
                // on to it.
                if (i + 1 >= args.size()) {
                    err = "ferrolint-dic: missing value for " + opt + " (see --help)\n";
                    return 2;
                }
                const std::string& value = args[++i];
                if (opt == "--index") {
                    if (value == "short")
                        options.indexType = kIndexShort;
                    else if (value == "long")
                        options.indexType = kIndexLong;
                    else if (value == "cb")
                        options.indexType = kIndexLongCB;
                    else {
                        err = "unknown index kind " + value + "\n";
                        return 2;
                    }
                } else if (opt == "--keys-per-block") {
                    options.keysPerBlock = static_cast<uint32_t>(std::stoul(value));
                } else if (opt == "--name") {
                    options.name = value;
                } else if (opt == "--app-id") {
                    // Base 0 lets the prefix choose the notation: 0x10 is 16, 010 is 8 and 10 is
                    // 10.
                    options.appId = static_cast<uint8_t>(std::stoul(value, nullptr, 0));
                } else if (opt == "--app-version") {
                    options.appVersion = static_cast<uint8_t>(std::stoul(value, nullptr, 0));
                } else {
                    err = "ferrolint-dic: unknown option " + opt + " (see --help)\n";
                    return 2;
                }
            }
            std::string text;
            if (!readFile(args[1], text)) {
                err = args[1] + ": cannot be read\n";
                return 1;
            }
            std::vector<ListingEntry> entries;
            ListingError error;
            if (!parseListing(text, entries, error)) {
                err = args[1] + ":" + std::to_string(error.line) + ": " + error.message + "\n";
                return 1;
            }
            buildDictionary(args[2], std::move(entries), options);
            return 0;
        }
        if (args[0] == "dump") {
            // The whole dictionary is read before the output is opened, so a dictionary error does
            // not truncate an existing listing.
            std::string listing = formatListing(dumpDictionary(args[1]));
            if (args.size() >= 3) {
                std::ofstream file(args[2], std::ios::binary | std::ios::trunc);
                file << listing;
                if (!file) {
                    err = args[2] + ": cannot be written\n";
                    return 1;
                }
            } else {
                out = listing;
            }
            return 0;
        }
    } catch (const CDicFileException& e) {
        err = "dictionary error " + hex(e.ErrorCode()) + " (" + dicErrorText(e.ErrorCode()) + ")\n";
        return 1;
    } catch (const std::exception& e) {
        // Also catches what std::stoul throws for a value that is no number, so "--app-id abc"
        // ends with 1 and not with the usage code 2.
        err = std::string("error: ") + e.what() + "\n";
        return 1;
    }
    // An unknown command ends here, and so does a build that names only one file.
    err = "ferrolint-dic: say build LISTING DICTIONARY or dump DICTIONARY (see --help)\n";
    return 2;
}

}  // namespace ferro::dictool
