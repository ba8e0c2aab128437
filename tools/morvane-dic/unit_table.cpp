// The unit table ("単位テーブル") and the print-standard table ("印刷標準字体テーブル") of the system
// dictionary from data/units.tsv and data/print-standard.tsv.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "outside/morvane/dic_file.h"
#include "platform/codec.h"
#include "platform/string_map.h"
#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {

// Reads the file in one pass and throws at the first bad line, so a table is returned only when
// every row was accepted. The kind in the first column decides which of the six maps get the row
// and in which direction: a "unit" row fills map 2 from symbol to name and map 3 from name to
// symbol.
zmprf::TblInfoTani readUnitTable(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open");
    zmprf::TblInfoTani table;
    std::string line;
    int number = 0;
    bool header = false;
    // Maps of the table: 1 prefix symbol → names, 2 prefix name → symbols, 3 unit symbol → names, 4 unit name →
    // symbols, 5 whole symbol → names, 6 whole name → symbols (index 0-5 here). Keys are full width.
    auto put = [&](int map, const std::u16string& key, const std::u16string& value) {
        // Only the key is widened and the value stays as written: a symbol "k" is stored under
        // "ｋ", but as the value of its name it remains "k". A lookup therefore has to widen its
        // text first.
        const std::u16string wide = ferro::platform::mapLocaleString(ferro::platform::lcmap::fullWidth, key);
        table.maps[map].emplace(wide, value);
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (!header) {
            if (line != "kind\tsymbol\tname")
                throw std::runtime_error(path + ":" + std::to_string(number) + ": bad header");
            header = true;
            continue;
        }
        std::vector<std::string> cells;
        std::size_t start = 0;
        // Empty cells are kept, the last one included: "unit", "m" and a final tab give three
        // cells, and the row is then refused for its empty name.
        while (true) {
            const std::size_t tab = line.find('\t', start);
            cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        const std::string where = path + ":" + std::to_string(number);
        // An empty kind passes this test and is refused at the end of the chain below as an
        // unknown kind.
        if (cells.size() != 3 || cells[1].empty() || cells[2].empty())
            throw std::runtime_error(where + ": expected 3 columns");
        const std::u16string symbol = ferro::platform::fromUtf8(cells[1]);
        const std::u16string name = ferro::platform::fromUtf8(cells[2]);
        const std::string& kind = cells[0];
        if (kind == "prefix") {
            put(0, symbol, name);
            put(1, name, symbol);
        } else if (kind == "prefix-read") {
            // One direction only: the symbol can be read by this name, but the name gets no entry
            // leading back to the symbol.
            put(0, symbol, name);
        } else if (kind == "unit") {
            put(2, symbol, name);
            put(3, name, symbol);
        } else if (kind == "unit-read") {
            put(2, symbol, name);
        } else if (kind == "whole") {
            put(4, symbol, name);
            put(5, name, symbol);
        } else if (kind == "symbol-only") {
            put(4, symbol, name);
        } else if (kind == "name-only") {
            // The counterpart of "symbol-only": together these two kinds fill the maps of "whole"
            // one direction at a time, for pairs that do not hold both ways.
            put(5, name, symbol);
        } else {
            throw std::runtime_error(where + ": unknown kind " + kind);
        }
    }
    // An empty file, or one with nothing but comments, ends here.
    if (!header) throw std::runtime_error(path + ": no header");
    return table;
}

zmprf::TblInfoKanjiOnPress readPrintStandardTable(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open");
    zmprf::TblInfoKanjiOnPress table;
    std::string line;
    int number = 0;
    bool header = false;
    // Gives the code point when the text is one UTF-16 unit or one surrogate pair, and -1 for
    // anything else, empty text included. D842 DF9F gives 0x10000 + 0x42 * 0x400 + 0x39F =
    // 0x20B9F.
    auto codePoint = [](const std::u16string& text) -> std::int32_t {
        if (text.size() == 1) return text[0];
        if (text.size() == 2 && text[0] >= 0xD800 && text[0] < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            return 0x10000 + (text[0] - 0xD800) * 0x400 + (text[1] - 0xDC00);
        }
        return -1;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number);
        if (!header) {
            if (line != "character\tform\tgroups") throw std::runtime_error(where + ": bad header");
            header = true;
            continue;
        }
        const std::size_t a = line.find('\t');
        // When the first tab is missing, b takes npos from a, so the one test below covers both
        // tabs.
        const std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) throw std::runtime_error(where + ": expected 3 columns");
        const std::int32_t c = codePoint(ferro::platform::fromUtf8(line.substr(0, a)));
        const std::int32_t form = codePoint(ferro::platform::fromUtf8(line.substr(a + 1, b - a - 1)));
        unsigned long groups = 0;
        try {
            groups = std::stoul(line.substr(b + 1));
        } catch (const std::exception&) {
            // std::stoul throws when there are no digits or the number is too large. Zero is no
            // valid value, so the range test below refuses the row with its file and line.
            groups = 0;
        }
        if (c < 0 || form < 0 || groups == 0 || groups > 0xFFFF) {
            throw std::runtime_error(where + ": expected one character, its form and groups 1-65535");
        }
        // The range test above makes both casts lossless. A later row for the same character
        // replaces the earlier one.
        table.glyphs[c] = {static_cast<std::uint32_t>(form), static_cast<std::uint16_t>(groups)};
    }
    if (!header) throw std::runtime_error(path + ": no header");
    return table;
}

}  // namespace ferro::tools::mkdic
