// Reading the compiler's tab-separated sources: one row a line, a header line naming the columns, comments
// starting with "#".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace ferro::tools::mkdic {

// The cells of text cut at separator (a separator at the end gives an empty last cell).
std::vector<std::string> splitCells(const std::string& text, char separator);

// Calls row(cells, where) for each data line of the file at path ("path:line" in where), after a header line
// that must equal header; every data line must have `columns` cells. Throws std::runtime_error "file:line:
// message" on a missing file, no header or a wrong one, or a wrong cell count.
void readTsvRows(const std::string& path, const std::string& header, std::size_t columns,
                 const std::function<void(const std::vector<std::string>&, const std::string&)>& row);

}  // namespace ferro::tools::mkdic
