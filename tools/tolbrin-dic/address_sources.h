// The text sources of the address dictionary: data/prefectures.tsv (header "code", "name": the 47
// prefectures in the order of their codes) and data/municipalities.tsv (header "prefecture", "district",
// "name", "designated", "capital": one city, ward, town or village a line; designated and capital are 0 or 1).
// A municipality whose name begins with its prefecture's name less 都, 道, 府 or 県 gets the shares-name flag.
// "#" starts a comment line.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "outside/tolbrin/address_dictionary.h"

namespace ferro::tools::tolbrindic {

// On the first fault false with `error` = "file:line: what".
bool readPrefectures(std::istream& in, const std::string& fileName, std::vector<std::u16string>& prefectures,
                     std::string& error);
bool readMunicipalities(std::istream& in, const std::string& fileName, const std::vector<std::u16string>& prefectures,
                        std::vector<tolbrin::Municipality>& municipalities, std::string& error);

// The whole compiler: tolbrin-dic --out FILE PREFECTURES.tsv MUNICIPALITIES.tsv; 0 on success, 1 with a
// message on `err` otherwise.
int compileMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace ferro::tools::tolbrindic
