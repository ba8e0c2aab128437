/*
 * Turns two embedded text tables into in-memory word lists and hands them out by reference. The
 * text is split into rows, number decodes the numeric fields, and the result is kept in
 * function-local statics, so parsing happens on the first call and the references stay valid until
 * program exit. Rows with an unexpected column count or an empty word are left out without an
 * error.
 */
#include "engine/rules/notation/name_tables.h"

#include "engine/foundation/embedded_table.h"

#include <map>
#include <string_view>

namespace zmprf {

namespace notation::embedded {
extern const char16_t* const kNameContextWords;
extern const char16_t* const kFormerTimeWords;
}  // namespace notation::embedded

namespace {

// The data rows of an embedded table, split at tabs (comment lines and the header skipped).
std::vector<std::vector<std::u16string>> rows(std::u16string_view text) {
    std::vector<std::vector<std::u16string>> out;
    forEachTableRow(text, [&](const std::vector<std::u16string_view>& fields) {
        // The fields are views into the table text; building strings from them gives each row its
        // own copy.
        out.emplace_back(fields.begin(), fields.end());
    });
    return out;
}

// A decimal or 0x hexadecimal number of at most 16 bits; 0 for anything else.
uint16_t number(const std::u16string& text) {
    uint32_t value = 0;
    const bool hex = text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
    for (std::size_t i = hex ? 2 : 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        uint32_t digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (hex && c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else if (hex && c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else {
            return 0;
        }
        value = value * (hex ? 16 : 10) + digit;
        // Tested after each digit, so value is at most 0xFFFF before the next multiplication and
        // cannot overflow 32 bits; 70000 gives 0, not a truncated number.
        if (value > 0xFFFF) return 0;
    }
    return static_cast<uint16_t>(value);
}

const std::map<std::u16string, std::vector<ContextWord>, std::less<>>& contextWordLists() {
    static const auto lists = [] {
        std::map<std::u16string, std::vector<ContextWord>, std::less<>> out;
        for (const auto& row : rows(notation::embedded::kNameContextWords)) {
            if (row.size() != 5 || row[1].empty()) continue;
            // Rows are grouped under their first column, and push_back keeps table order within a
            // list. The cast keeps only the low 8 bits of the third column.
            out[row[0]].push_back(
                ContextWord{row[1], static_cast<uint8_t>(number(row[2])), number(row[3]), number(row[4])});
        }
        return out;
    }();
    return lists;
}

}  // namespace

const std::vector<ContextWord>& contextWordList(const std::u16string& list) {
    // An unknown list name yields this shared empty vector, so callers can iterate over the result
    // without a separate test.
    static const std::vector<ContextWord> none;
    const auto& lists = contextWordLists();
    const auto it = lists.find(list);
    return it == lists.end() ? none : it->second;
}

const std::vector<FormerTimeWord>& formerTimeWords() {
    static const auto words = [] {
        std::vector<FormerTimeWord> out;
        for (const auto& row : rows(notation::embedded::kFormerTimeWords)) {
            if (row.size() == 2 && !row[0].empty()) out.push_back(FormerTimeWord{row[0], number(row[1])});
        }
        return out;
    }();
    return words;
}

}  // namespace zmprf
