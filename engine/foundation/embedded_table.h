// The data rows of a table compiled into the engine from data/: lines cut at line feeds (a carriage return before
// one dropped), empty lines and comment lines (#) skipped, the first line left (the header naming the columns)
// skipped, each row's fields cut at tabs.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zmprf {

// Calls row(fields) for each data row, fields being views of text.
template <typename Row>
void forEachTableRow(std::u16string_view text, Row&& row) {
    bool header = true;
    std::vector<std::u16string_view> fields;
    while (!text.empty()) {
        const std::size_t end = text.find(u'\n');
        std::u16string_view line = text.substr(0, end);
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        if (line.empty() || line.front() == u'#') continue;
        if (header) {
            header = false;
            continue;
        }
        fields.clear();
        for (std::size_t start = 0;;) {
            const std::size_t tab = line.find(u'\t', start);
            fields.push_back(line.substr(start, tab == std::u16string_view::npos ? tab : tab - start));
            if (tab == std::u16string_view::npos) break;
            start = tab + 1;
        }
        row(static_cast<const std::vector<std::u16string_view>&>(fields));
    }
}

}  // namespace zmprf
