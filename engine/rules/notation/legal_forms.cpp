/*
 * Turns the embedded tab-separated table into LegalForm rows on the first call of legalForms() and
 * hands out the same vector afterwards. parse() cuts the text into lines and splitCells() cuts
 * each line into cells; a malformed row raises std::runtime_error, so a partial table is never
 * returned.
 */
#include "engine/rules/notation/legal_forms.h"

#include <stdexcept>

namespace zmprf::notation {

namespace embedded {
extern const char16_t* const kLegalForms;
}

namespace {

// Empty cells are kept, so a line with six tabs yields seven cells, even when it ends in a tab.
std::vector<std::u16string> splitCells(const std::u16string& line) {
    std::vector<std::u16string> cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find(u'\t', start);
        cells.push_back(line.substr(start, tab == std::u16string::npos ? std::u16string::npos : tab - start));
        if (tab == std::u16string::npos) break;
        start = tab + 1;
    }
    return cells;
}

std::vector<LegalForm> parse(const std::u16string& text) {
    std::vector<LegalForm> forms;
    bool header = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        if (line.empty() || line[0] == u'#') continue;
        // The first line that is neither empty nor a # comment is dropped whatever it holds, so
        // the table must keep its heading row.
        if (!header) {
            header = true;  // the column names
            continue;
        }
        std::vector<std::u16string> cells = splitCells(line);
        if (cells.size() != 7) throw std::runtime_error("legal-forms.tsv: a row without 7 columns");
        for (std::u16string& cell : cells) {
            if (cell == u"-") cell.clear();
        }
        // Tested after the dashes are cleared, so a suffix written as "-" is refused as well.
        if (cells[1].empty()) throw std::runtime_error("legal-forms.tsv: a row without a suffix");
        forms.push_back(LegalForm{cells[0], cells[1], cells[2], {cells[3], cells[4], cells[5], cells[6]}});
    }
    return forms;
}

}  // namespace

bool LegalForm::isBare() const {
    return prefix.empty() && trailing.empty() && (suffix == u"財団法人" || suffix == u"社団法人");
}

const std::vector<LegalForm>& legalForms() {
    // If parse() throws, the static stays uninitialised and the next call parses again.
    static const std::vector<LegalForm> forms = parse(embedded::kLegalForms);
    return forms;
}

}  // namespace zmprf::notation
