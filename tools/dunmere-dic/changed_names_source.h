// The text source of the name-change dictionary (data/changed-names.tsv): a header line naming the columns
// "old", "current", "year", "month", "kind", "detail", "note", then one old name a line. "current" holds the
// current names separated by "|"; year and month are 0 when unknown; "#" starts a comment line.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "outside/dunmere/name_change_dictionary.h"

namespace ferro::tools::dunmeredic {

// Reads the source; on the first fault false with `error` = "file:line: what".
bool readChangedNames(std::istream& in, const std::string& fileName, std::vector<dunmere::NameChangeEntry>& entries,
                      std::string& error);

// The whole compiler: reads the source, compiles and writes the dictionary atomically; 0 on success, 1 with a
// message on `err` otherwise.
int compileMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace ferro::tools::dunmeredic
