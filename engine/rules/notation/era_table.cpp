#include "engine/rules/notation/era_table.h"

#include <array>
#include <bitset>
#include <charconv>
#include <map>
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

std::vector<std::vector<std::u16string>> tableRows(std::u16string_view text) {
    std::vector<std::vector<std::u16string>> out;
    bool header = false;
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
        std::vector<std::u16string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find(u'\t', start)) != std::u16string_view::npos; start = tab + 1) {
            fields.emplace_back(line.substr(start, tab - start));
        }
        fields.emplace_back(line.substr(start));
        out.push_back(std::move(fields));
    }
    return out;
}

std::int32_t yearField(const std::u16string& field) {
    const std::string ascii = ferro::platform::toUtf8(field);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size() || value < 0) {
        throw std::runtime_error("era table: bad year " + ascii);
    }
    return value;
}

struct Eras {
    std::vector<EraEntry> rows;
    std::map<std::u16string, const EraEntry*, std::less<>> byName;
    std::multimap<std::int32_t, const EraEntry*> byYear;
    const EraEntry* current = nullptr;
    // Per modern era: its row and its four abbreviations (ligature, first kanji, letter, letter and stop).
    std::vector<std::pair<const EraEntry*, std::array<std::u16string, 4>>> abbreviations;
    // The same lookups hashed: a name gives the row byName gives, an abbreviation the first row listing it.
    std::unordered_map<std::u16string_view, const EraEntry*> nameIndex;
    std::unordered_map<std::u16string, const EraEntry*> abbreviationIndex;
    // The units that begin a name or an abbreviation.
    std::bitset<0x10000> firstUnits;
};

const Eras& eras() {
    static const Eras table = [] {
        Eras t;
        for (const auto& f : tableRows(notation::embedded::kEras)) {
            if (f.size() < 4) throw std::runtime_error("era table: short row");
            t.rows.push_back({f[0], yearField(f[1]), yearField(f[2]), static_cast<std::uint32_t>(yearField(f[3]))});
        }
        for (const EraEntry& row : t.rows) {
            t.byName.emplace(row.name, &row);
            if (row.lastYear == 0) {
                t.current = &row;
                break;
            }
            for (std::int32_t y = row.firstYear; y <= row.lastYear; ++y) t.byYear.emplace(y, &row);
        }
        for (const EraEntry& row : t.rows) t.byName.emplace(row.name, &row);
        for (const auto& f : tableRows(notation::embedded::kEraAbbreviations)) {
            if (f.size() < 5) throw std::runtime_error("era abbreviations: short row");
            const auto found = t.byName.find(f[0]);
            if (found == t.byName.end()) throw std::runtime_error("era abbreviations: unknown era");
            t.abbreviations.push_back({found->second, {f[1], f[2], f[3], f[4]}});
        }
        // Views of the map's keys: its nodes stay where they are when the table is moved.
        for (const auto& [name, row] : t.byName) t.nameIndex.emplace(std::u16string_view(name), row);
        for (const auto& [row, forms] : t.abbreviations) {
            for (const std::u16string& form : forms) t.abbreviationIndex.emplace(form, row);
        }
        for (const auto& [name, row] : t.byName) {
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
    const auto [first, last] = t.byYear.equal_range(year);
    for (auto it = first; it != last; ++it) out.push_back(it->second);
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
