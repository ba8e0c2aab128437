#include "outside/morvane/mapping_tables.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "outside/morvane/text_util.h"

namespace morvane {

namespace {

bool matches(const std::u16string& pattern, std::u16string_view value) {
    return (pattern.size() == 1 && pattern[0] == u'*') || std::u16string_view(pattern) == value;
}

int toCode(const std::u16string& cell) {
    if (cell == u"-") return 0;
    return std::atoi(utf16ToUtf8(cell).c_str());
}

}  // namespace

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
    for (auto& r : parseRows(embedded::k_word_classes, 6)) {
        wordClasses_.push_back({r[0], r[1], r[2], r[3], r[4], toCode(r[5])});
    }
    for (const auto& row : wordClasses_) {
        if (row.pos == u"*") continue;
        auto it = std::find_if(byPos_.begin(), byPos_.end(), [&](const auto& b) { return b.first == row.pos; });
        if (it == byPos_.end()) byPos_.push_back({row.pos, {}});
    }
    for (auto& bucket : byPos_) {
        for (const auto& row : wordClasses_) {
            if (row.pos == u"*" || row.pos == bucket.first) bucket.second.push_back(&row);
        }
    }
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
    for (auto& r : parseRows(embedded::k_auxiliaries, 5)) {
        auxiliaries_.push_back({r[0], r[1], r[2], toCode(r[3]), toCode(r[4])});
    }
    for (auto& r : parseRows(embedded::k_auxiliary_verbs, 3)) {
        auxiliaryVerbs_.push_back({r[0], r[1], toCode(r[2])});
    }
    for (auto& r : parseRows(embedded::k_one_step_verbs, 1)) lexicalOneStepVerbs_.insert(r[0]);
    for (auto& r : parseRows(embedded::k_stem_codes, 2)) stemCodes_[r[0]] = toCode(r[1]);
    for (auto& r : parseRows(embedded::k_counters, 3)) counters_.push_back({r[0], r[1], toCode(r[2])});
}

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
        return 0;
    }
    for (const auto& row : wordClasses_) {
        if (matches(row.pos, pos) && matches(row.sub1, sub1) && matches(row.sub2, sub2) && matches(row.sub3, sub3) &&
            matches(row.surface, surface)) {
            return row.code;
        }
    }
    return 0;
}

const AuxiliaryRow* MappingTables::auxiliary(std::u16string_view ctype, std::u16string_view cform,
                                             std::u16string_view surface) const {
    for (const auto& row : auxiliaries_) {
        if (matches(row.ctype, ctype) && matches(row.cform, cform) && row.surface == surface) return &row;
    }
    return nullptr;
}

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

bool MappingTables::isLexicalOneStepVerb(std::u16string_view base) const {
    return lexicalOneStepVerbs_.find(base) != lexicalOneStepVerbs_.end();
}

std::vector<const AuxiliaryVerbRow*> MappingTables::auxiliaryVerbs(std::u16string_view base) const {
    std::vector<const AuxiliaryVerbRow*> out;
    for (const auto& row : auxiliaryVerbs_) {
        if (row.base == base) out.push_back(&row);
    }
    return out;
}

}  // namespace morvane
