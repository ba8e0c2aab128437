// Text listings of dictionary files: one entry a line, "key<TAB>record", after a header line naming
// the columns. Keys are UTF-8 text; records are UTF-8 text in which \t, \n, \r, \\ and \xHH stand for
// a tab, a line feed, a carriage return, a backslash and any byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/dicstore/dic_file.h"

namespace ferro::dictool {

inline constexpr const char* kListingHeader = "key\trecord";

struct ListingEntry {
    std::u16string key;
    std::string record;  // the record's bytes
};

// Options of a build.
struct BuildOptions {
    uint32_t indexType = zmprf::kIndexLong;
    uint32_t keysPerBlock = 2000;  // a new block starts after this many keys
    std::string name;
    uint8_t appId = 0;
    uint8_t appVersion = 0;
};

// A failure with the listing's line ("file:line: message" in the tool).
struct ListingError {
    size_t line = 0;
    std::string message;
};

// Parses a listing; false with the first error. Duplicate keys and empty keys are errors.
bool parseListing(const std::string& text, std::vector<ListingEntry>& entries, ListingError& error);
std::string formatListing(const std::vector<ListingEntry>& entries);

std::string escapeRecord(const std::string& bytes);
bool unescapeRecord(const std::string& text, std::string& bytes);

// Builds a dictionary file (written atomically) from entries; their order does not matter.
void buildDictionary(const std::string& path, std::vector<ListingEntry> entries, const BuildOptions& options);
// Every entry of a dictionary file in key order.
std::vector<ListingEntry> dumpDictionary(const std::string& path);

// The command line: "build <listing> <dictionary> [options]" or "dump <dictionary> [<listing>]".
// Returns the exit code; messages go to err.
int runTool(const std::vector<std::string>& args, std::string& out, std::string& err);

}  // namespace ferro::dictool
