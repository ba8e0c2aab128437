/*
 * Parses tab-separated table texts embedded in the program once, then answers the analyser's
 * questions from the result: word class codes, auxiliaries, stem codes, counters and kana nouns.
 * The constructor loads each table through forEachRow and toCode, and indexes the word class rows
 * by part of speech and then by surface. The order of the rows is part of the data, because the
 * word class, auxiliary and counter lookups return the first row that fits. A code of 0 means no
 * match. Lookups that return pointers hand out rows the object owns, so they stay valid only as
 * long as it does.
 */
#include "outside/morvane/mapping_tables.h"

#include <algorithm>
#include <stdexcept>

#include "outside/morvane/text_util.h"

namespace morvane {

namespace {

// Only a pattern that is exactly one asterisk is a wildcard, and it accepts an empty value too. An
// empty pattern matches only an empty value.
bool matches(const std::u16string& pattern, std::u16string_view value) {
    return (pattern.size() == 1 && pattern[0] == u'*') || std::u16string_view(pattern) == value;
}

// A cell's number as atoi reads it (leading blanks, a sign, the digits up to the first other character); 0 for
// "-".
int toCode(std::u16string_view cell) {
    if (cell == u"-") return 0;
    // For example, " -12x" skips the blank, takes the sign, stops at x and gives -12. A cell
    // without digits gives 0.
    size_t i = 0;
    while (i < cell.size() && (cell[i] == u' ' || (cell[i] >= u'\t' && cell[i] <= u'\r'))) ++i;
    bool negative = false;
    // The increment inside the comparison consumes either sign, while only a minus sets the flag.
    if (i < cell.size() && (cell[i] == u'+' || cell[i] == u'-')) negative = cell[i++] == u'-';
    long value = 0;
    for (; i < cell.size() && cell[i] >= u'0' && cell[i] <= u'9' && value <= 0x7FFFFFFF; ++i) {
        value = value * 10 + (cell[i] - u'0');
    }
    return static_cast<int>(negative ? -value : value);
}

// Calls row(cells) for each row of an embedded table (as parseRows cuts it), the cells being views of the
// table's text converted once.
template <typename Row>
void forEachRow(const char* text, size_t columns, Row row) {
    // The cells point into this local string and die with it, so a row callback has to copy
    // whatever it keeps.
    const std::u16string all = utf8ToUtf16(text);
    std::vector<std::u16string_view> cells;
    cells.reserve(columns + 1);
    bool headerSeen = false;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find(u'\n', pos);
        if (end == std::u16string::npos) end = all.size();
        std::u16string_view line = std::u16string_view(all).substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        if (line.empty() || line.front() == u'#') continue;
        // The first line that is neither blank nor a comment holds the column titles. It is
        // dropped without a check of its column count.
        if (!headerSeen) {
            headerSeen = true;
            continue;
        }
        cells.clear();
        size_t start = 0;
        while (true) {
            size_t tab = line.find(u'\t', start);
            // Without a further tab the count is npos and the cell takes the rest of the line. A
            // trailing tab therefore yields an empty last cell: "a" and a tab make two cells.
            cells.push_back(line.substr(start, tab == std::u16string_view::npos ? tab : tab - start));
            if (tab == std::u16string_view::npos) break;
            start = tab + 1;
        }
        // A row that lost or gained a tab stops the loading here, instead of shifting its values
        // into the wrong fields.
        if (cells.size() != columns) {
            throw std::runtime_error("analyser table row with a wrong column count: " + utf16ToUtf8(line));
        }
        row(cells);
    }
}

using Cells = std::vector<std::u16string_view>;

}  // namespace

// Cuts the UTF-8 bytes first and converts cell by cell. This works because tab, line feed,
// carriage return and # are ASCII bytes, which cannot occur inside a multi-byte character. The
// rules for blank lines, comments and the header must stay the same as in forEachRow.
std::vector<std::vector<std::u16string>> MappingTables::parseRows(const char* text, size_t columns) {
    std::vector<std::vector<std::u16string>> rows;
    std::string_view all(text);
    bool headerSeen = false;
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find('\n', pos);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (!headerSeen) {
            headerSeen = true;
            continue;
        }
        std::vector<std::u16string> cells;
        size_t start = 0;
        while (true) {
            size_t tab = line.find('\t', start);
            cells.push_back(utf8ToUtf16(line.substr(start, tab == std::string_view::npos ? tab : tab - start)));
            if (tab == std::string_view::npos) break;
            start = tab + 1;
        }
        if (cells.size() != columns) {
            throw std::runtime_error("analyser table row with a wrong column count: " + std::string(line));
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

MappingTables::MappingTables() {
    forEachRow(embedded::k_word_classes, 6, [this](const Cells& r) {
        wordClasses_.push_back({std::u16string(r[0]), std::u16string(r[1]), std::u16string(r[2]),
                                std::u16string(r[3]), std::u16string(r[4]), toCode(r[5])});
    });
    // One bucket per part of speech, in order of first appearance. The buckets store pointers to
    // the rows, so wordClasses_ has to be complete before this point and must not grow later.
    for (const auto& row : wordClasses_) {
        if (row.pos == u"*") continue;
        auto it = std::find_if(byPos_.begin(), byPos_.end(), [&](const auto& b) { return b.first == row.pos; });
        if (it == byPos_.end()) byPos_.push_back({row.pos, {}});
    }
    for (auto& bucket : byPos_) {
        // Rows with a wildcard part of speech join each bucket at their place in the table, so a
        // bucket alone gives the same first match as the whole table.
        for (const auto& row : wordClasses_) {
            if (row.pos == u"*" || row.pos == bucket.first) bucket.second.push_back(&row);
        }
    }
    // surfaceIndex_ runs parallel to byPos_: wordClass uses one position for both. The surfaces
    // are collected before any list is filled, since a wildcard row must also reach surfaces that
    // first appear further down. With rows A for x, B for any surface and C for y, x gets A, B; y
    // gets B, C; and anySurface gets B.
    for (const auto& bucket : byPos_) {
        SurfaceIndex& index = surfaceIndex_.emplace_back();
        for (const WordClassRow* row : bucket.second) {
            if (row->surface == u"*") continue;  // a row of any surface
            auto at = std::lower_bound(index.bySurface.begin(), index.bySurface.end(), row->surface,
                                       [](const auto& entry, const std::u16string& s) { return entry.first < s; });
            if (at == index.bySurface.end() || at->first != row->surface) index.bySurface.insert(at, {row->surface, {}});
        }
        for (const WordClassRow* row : bucket.second) {
            const bool any = row->surface == u"*";
            if (any) index.anySurface.push_back(row);
            for (auto& [surface, rows] : index.bySurface) {
                if (any || row->surface == surface) rows.push_back(row);
            }
        }
    }
    forEachRow(embedded::k_auxiliaries, 5, [this](const Cells& r) {
        auxiliaries_.push_back({std::u16string(r[0]), std::u16string(r[1]), std::u16string(r[2]), toCode(r[3]),
                                toCode(r[4])});
    });
    forEachRow(embedded::k_auxiliary_verbs, 3, [this](const Cells& r) {
        auxiliaryVerbs_.push_back({std::u16string(r[0]), std::u16string(r[1]), toCode(r[2])});
    });
    forEachRow(embedded::k_one_step_verbs, 1, [this](const Cells& r) { lexicalOneStepVerbs_.emplace(r[0]); });
    forEachRow(embedded::k_quoting_words, 1, [this](const Cells& r) { quotingWords_.emplace(r[0]); });
    forEachRow(embedded::k_stem_codes, 2, [this](const Cells& r) {
        const int code = toCode(r[1]);
        const auto at = stemCodes_.lower_bound(r[0]);
        if (at != stemCodes_.end() && at->first == r[0]) {
            at->second = code;  // a later row of the same base form wins
        } else {
            stemCodes_.emplace_hint(at, std::u16string(r[0]), code);
        }
    });
    // Rows must have five cells, of which the first three are kept. The longest key is counted in
    // UTF-16 units.
    forEachRow(embedded::k_kana_nouns, 5, [this](const Cells& r) {
        kanaNouns_.emplace(std::u16string(r[0]),
                           KanaNounRow{std::u16string(r[0]), std::u16string(r[1]), std::u16string(r[2])});
        longestKanaNoun_ = std::max(longestKanaNoun_, r[0].size());
    });
    forEachRow(embedded::k_counters, 3, [this](const Cells& r) {
        counters_.push_back({std::u16string(r[0]), std::u16string(r[1]), toCode(r[2])});
    });
}

// The tables are built on the first call, and concurrent first calls wait for that one
// construction. If a malformed row makes it throw, the next call tries again.
const MappingTables& MappingTables::instance() {
    static const MappingTables tables;
    return tables;
}

int MappingTables::wordClass(std::u16string_view pos, std::u16string_view sub1, std::u16string_view sub2,
                             std::u16string_view sub3, std::u16string_view surface) const {
    for (size_t b = 0; b < byPos_.size(); ++b) {
        if (byPos_[b].first != pos) continue;
        // Only the rows this surface can match, in table order: the first that matches wins as before.
        const SurfaceIndex& index = surfaceIndex_[b];
        // The binary search relies on the constructor having inserted the surfaces in this same
        // order. A surface no row names falls back to the wildcard rows.
        auto at = std::lower_bound(index.bySurface.begin(), index.bySurface.end(), surface,
                                   [](const auto& entry, std::u16string_view s) { return entry.first < s; });
        const std::vector<const WordClassRow*>& rows =
            at != index.bySurface.end() && at->first == surface ? at->second : index.anySurface;
        for (const WordClassRow* row : rows) {
            if (matches(row->sub1, sub1) && matches(row->sub2, sub2) && matches(row->sub3, sub3) &&
                matches(row->surface, surface)) {
                return row->code;
            }
        }
        // No scan of the full table is needed here, as the bucket already held the rows with a
        // wildcard part of speech.
        return 0;
    }
    // Reached only for a part of speech that no row names, so only rows with a wildcard there can
    // match.
    for (const auto& row : wordClasses_) {
        if (matches(row.pos, pos) && matches(row.sub1, sub1) && matches(row.sub2, sub2) && matches(row.sub3, sub3) &&
            matches(row.surface, surface)) {
            return row.code;
        }
    }
    return 0;
}

// The conjugation cells may be wildcards, but the surface is compared literally. An earlier
// general row hides a later specific one; null when none fits.
const AuxiliaryRow* MappingTables::auxiliary(std::u16string_view ctype, std::u16string_view cform,
                                             std::u16string_view surface) const {
    for (const auto& row : auxiliaries_) {
        if (matches(row.ctype, ctype) && matches(row.cform, cform) && row.surface == surface) return &row;
    }
    return nullptr;
}

// A base form listed with the code "-" gives 0 as well, so callers cannot tell it from one that is
// not listed.
int MappingTables::stemCodeOverride(std::u16string_view base) const {
    auto it = stemCodes_.find(base);
    return it == stemCodes_.end() ? 0 : it->second;
}

const CounterRow* MappingTables::counter(std::u16string_view surface) const {
    for (const auto& row : counters_) {
        if (row.surface == surface) return &row;
    }
    return nullptr;
}

const KanaNounRow* MappingTables::kanaNoun(std::u16string_view kana) const {
    auto it = kanaNouns_.find(kana);
    return it == kanaNouns_.end() ? nullptr : &it->second;
}

bool MappingTables::isQuotingWord(std::u16string_view word) const {
    return !word.empty() && quotingWords_.find(word) != quotingWords_.end();
}

bool MappingTables::isLexicalOneStepVerb(std::u16string_view base) const {
    return lexicalOneStepVerbs_.find(base) != lexicalOneStepVerbs_.end();
}

// A base form may have several rows. All of them are returned in table order, and the result is
// empty when there are none.
std::vector<const AuxiliaryVerbRow*> MappingTables::auxiliaryVerbs(std::u16string_view base) const {
    std::vector<const AuxiliaryVerbRow*> out;
    for (const auto& row : auxiliaryVerbs_) {
        if (row.base == base) out.push_back(&row);
    }
    return out;
}

}  // namespace morvane
