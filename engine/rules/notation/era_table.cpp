#include "engine/rules/notation/era_table.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/foundation/char_class.h"
#include "engine/foundation/map_string.h"
#include "platform/codec.h"

namespace zmprf {

namespace notation::embedded {
extern const char16_t* const kEras;
extern const char16_t* const kEraAbbreviations;
}  // namespace notation::embedded

namespace {

// Calls row(fields, count) for each data line of an embedded table (the header line and comments dropped),
// the fields being views of the text cut at tabs (at most kMaxFields of them kept; count is the real number).
constexpr std::size_t kMaxFields = 8;
template <typename Row>
void forEachRow(std::u16string_view text, Row row) {
    bool header = false;
    std::u16string_view fields[kMaxFields];
    while (!text.empty()) {
        const std::size_t end = text.find(u'\n');
        std::u16string_view line = text.substr(0, end);
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        if (line.empty() || line.front() == u'#') continue;
        if (!header) {
            header = true;
            continue;
        }
        std::size_t count = 0;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find(u'\t', start)) != std::u16string_view::npos; start = tab + 1) {
            if (count < kMaxFields) fields[count] = line.substr(start, tab - start);
            ++count;
        }
        if (count < kMaxFields) fields[count] = line.substr(start);
        ++count;
        row(fields, count);
    }
}

// A year: decimal digits only, within 32 bits.
std::int32_t yearField(std::u16string_view field) {
    std::int64_t value = 0;
    bool ok = !field.empty() && field.size() <= 10;
    for (char16_t c : field) {
        if (c < u'0' || c > u'9') ok = false;
        value = value * 10 + (c - u'0');
    }
    if (!ok || value > INT32_MAX) {
        throw std::runtime_error("era table: bad year " + ferro::platform::toUtf8(std::u16string(field)));
    }
    return static_cast<std::int32_t>(value);
}

struct Eras {
    std::vector<EraEntry> rows;
    const EraEntry* current = nullptr;
    // The eras (before the current one) that contain a year, in table order: those of year firstYear + k are
    // yearRows[yearStart[k] .. yearStart[k + 1]).
    std::int32_t firstYear = 0;
    std::vector<std::uint32_t> yearStart;
    std::vector<const EraEntry*> yearRows;
    // Per modern era: its row and its four abbreviations (ligature, first kanji, letter, letter and stop).
    std::vector<std::pair<const EraEntry*, std::array<std::u16string, 4>>> abbreviations;
    // A name gives its first row (views of the rows' names: the rows do not move once read), an abbreviation
    // the first row listing it.
    std::unordered_map<std::u16string_view, const EraEntry*> nameIndex;
    std::unordered_map<std::u16string, const EraEntry*> abbreviationIndex;
    // The units that begin a name or an abbreviation.
    std::bitset<0x10000> firstUnits;
};

const Eras& eras() {
    static const Eras table = [] {
        Eras t;
        forEachRow(notation::embedded::kEras, [&t](const std::u16string_view* f, std::size_t count) {
            if (count < 4) throw std::runtime_error("era table: short row");
            t.rows.push_back({std::u16string(f[0]), yearField(f[1]), yearField(f[2]),
                              static_cast<std::uint32_t>(yearField(f[3]))});
        });
        // The rows before the current era, by year (the current era is added for every year from its first on
        // when years are looked up).
        std::size_t before = 0;
        while (before < t.rows.size() && t.rows[before].lastYear != 0) ++before;
        if (before < t.rows.size()) t.current = &t.rows[before];
        std::int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (std::size_t i = 0; i < before; ++i) {
            if (t.rows[i].firstYear > t.rows[i].lastYear) continue;
            lo = std::min(lo, t.rows[i].firstYear);
            hi = std::max(hi, t.rows[i].lastYear);
        }
        if (lo <= hi) {
            t.firstYear = lo;
            const std::size_t span = static_cast<std::size_t>(std::int64_t{hi} - lo + 1);
            t.yearStart.assign(span + 1, 0);
            for (std::size_t i = 0; i < before; ++i) {
                for (std::int64_t y = t.rows[i].firstYear; y <= t.rows[i].lastYear; ++y) ++t.yearStart[y - lo + 1];
            }
            for (std::size_t k = 1; k <= span; ++k) t.yearStart[k] += t.yearStart[k - 1];
            t.yearRows.resize(t.yearStart[span]);
            std::vector<std::uint32_t> fill(t.yearStart.begin(), t.yearStart.end() - 1);
            for (std::size_t i = 0; i < before; ++i) {
                for (std::int64_t y = t.rows[i].firstYear; y <= t.rows[i].lastYear; ++y) {
                    t.yearRows[fill[y - lo]++] = &t.rows[i];
                }
            }
        }
        t.nameIndex.reserve(t.rows.size());
        for (const EraEntry& row : t.rows) t.nameIndex.emplace(std::u16string_view(row.name), &row);  // the first kept
        forEachRow(notation::embedded::kEraAbbreviations, [&t](const std::u16string_view* f, std::size_t count) {
            if (count < 5) throw std::runtime_error("era abbreviations: short row");
            const auto found = t.nameIndex.find(f[0]);
            if (found == t.nameIndex.end()) throw std::runtime_error("era abbreviations: unknown era");
            t.abbreviations.push_back({found->second, {std::u16string(f[1]), std::u16string(f[2]),
                                                       std::u16string(f[3]), std::u16string(f[4])}});
        });
        for (const auto& [row, forms] : t.abbreviations) {
            for (const std::u16string& form : forms) t.abbreviationIndex.emplace(form, row);
        }
        for (const auto& [name, row] : t.nameIndex) {
            if (!name.empty()) t.firstUnits.set(name.front());
        }
        for (const auto& [form, row] : t.abbreviationIndex) {
            if (!form.empty()) t.firstUnits.set(form.front());
        }
        return t;
    }();
    return table;
}

std::u16string fullWidth(std::u16string_view text) {
    std::u16string out;
    mapString(lcmapflag::kFullWidth, text, out);
    return out;
}

}  // namespace

const std::vector<EraEntry>& eraTable() { return eras().rows; }

const EraEntry* lookupEra(std::u16string_view text) {
    if (text.empty()) return nullptr;
    const Eras& t = eras();
    // The mapping to full width keeps a first unit from U+3000 to U+312F (kana and signs) and from U+3190 to
    // U+FEFF (kanji among them) as it is, unless a half-width sound mark follows and joins it (カﾞ → ガ):
    // such a text is an era only when that unit begins a name or an abbreviation. Other units (Latin,
    // half-width forms) may widen into one.
    const char16_t first = text.front();
    const bool joinsMark = text.size() >= 2 && (text[1] == u'\uFF9E' || text[1] == u'\uFF9F');
    const bool keptByWidening =
        !joinsMark && ((first >= 0x3000 && first < 0x3130) || (first >= 0x3190 && first < 0xFF00));
    if (keptByWidening && !t.firstUnits.test(first)) return nullptr;
    if (text.size() >= 3) {
        const auto found = t.nameIndex.find(text);
        return found != t.nameIndex.end() ? found->second : nullptr;
    }
    // A word of one or two units is a name or an abbreviation (after mapping to full width). The mapping
    // costs more than the lookups: the answers for these short texts are kept, per thread, and forgotten
    // when many different texts have come.
    thread_local std::unordered_map<std::u16string, const EraEntry*> known;
    const std::u16string key(text);
    if (const auto found = known.find(key); found != known.end()) return found->second;
    const EraEntry* row = nullptr;
    if (const auto found = t.nameIndex.find(text); found != t.nameIndex.end()) {
        row = found->second;
    } else if (const auto form = t.abbreviationIndex.find(fullWidth(text)); form != t.abbreviationIndex.end()) {
        row = form->second;
    }
    if (known.size() >= 4096) known.clear();
    known.emplace(key, row);
    return row;
}

bool erasForYear(std::int32_t year, std::vector<const EraEntry*>& out) {
    const Eras& t = eras();
    out.clear();
    if (year < kFirstEraYear) return false;
    if (!t.yearStart.empty() && year >= t.firstYear &&
        static_cast<std::size_t>(std::int64_t{year} - t.firstYear) + 1 < t.yearStart.size()) {
        const std::size_t k = static_cast<std::size_t>(year - t.firstYear);
        out.assign(t.yearRows.begin() + t.yearStart[k], t.yearRows.begin() + t.yearStart[k + 1]);
    }
    if (t.current != nullptr && year >= t.current->firstYear) out.push_back(t.current);
    return !out.empty();
}

std::u16string eraAbbreviationLike(const EraEntry& row, const std::u16string& written) {
    if (written.size() >= 3) return row.name;
    const Eras& t = eras();
    const std::array<std::u16string, 4>* own = nullptr;
    for (const auto& [era, forms] : t.abbreviations) {
        if (era->name == row.name) own = &forms;
    }
    if (own == nullptr) return row.name;
    const std::u16string wide = fullWidth(written);
    for (const auto& [era, forms] : t.abbreviations) {
        for (std::size_t style = 0; style < forms.size(); ++style) {
            if (forms[style] != wide) continue;
            if (era->name == row.name) return written;
            std::u16string result = (*own)[style];
            for (std::size_t k = 0; k < written.size() && k < result.size(); ++k) {
                if (written[k] == u'.') {
                    result[k] = u'.';
                } else if (written[k] >= u'A' && written[k] <= u'Z') {
                    result[k] = toHalfWidthLetter(result[k]);
                }
            }
            return result;
        }
    }
    return row.name;
}

}  // namespace zmprf
