/*
 * Turns a tab-separated text file into one callback per data row, so that a caller supplies only
 * the rules for its own columns. The line counter also counts blank and comment lines, which may
 * stand before the header too, so the place passed on matches the file. An exception thrown by the
 * callback ends the reading and reaches the caller.
 */
#include "tools/morvane-dic/tsv_rows.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace ferro::tools::mkdic {

std::vector<std::string> splitCells(const std::string& text, char separator) {
    std::vector<std::string> cells;
    std::string cell;
    std::stringstream ss(text);
    while (std::getline(ss, cell, separator)) cells.push_back(cell);
    // std::getline yields nothing after a final separator: "a|" would give one cell, and this adds
    // the empty second. Empty text gives no cells.
    if (!text.empty() && text.back() == separator) cells.emplace_back();
    return cells;
}

void readTsvRows(const std::string& path, const std::string& header, std::size_t columns,
                 const std::function<void(const std::vector<std::string>&, const std::string&)>& row) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open");
    std::string line;
    int number = 0;
    bool headerSeen = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number);
        if (!headerSeen) {
            if (line != header) throw std::runtime_error(where + ": header must be: " + header);
            headerSeen = true;
            continue;
        }
        const auto cells = splitCells(line, '\t');
        if (cells.size() != columns) {
            throw std::runtime_error(where + ": expected " + std::to_string(columns) + " columns");
        }
        row(cells, where);
    }
    if (!headerSeen) throw std::runtime_error(path + ": no header");
}

}  // namespace ferro::tools::mkdic
