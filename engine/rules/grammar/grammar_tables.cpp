/*
 * Turns three tab-separated texts built into the library into lookup data: onomatopoeia patterns,
 * particle-omission pairs and adverbial suffixes. forEachTableRow cuts each text into rows, and
 * every table is parsed once, on first use, and then kept in a function-local static. The pairs go
 * on into ParticleOmissionPairSet, a sorted vector without duplicates whose lookups are binary
 * searches and so depend on one shared order. Pairs and suffixes keep views into the embedded
 * text, while patterns are copied into strings.
 */
#include "engine/rules/grammar/grammar_tables.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <tuple>

namespace zmprf {

namespace grammar::embedded {
// Each text must end in a null unit, because it is turned into a view from the bare pointer.
extern const char16_t* const kOnomatopoeiaPatterns;
extern const char16_t* const kParticleOmissionPairs;
extern const char16_t* const kAdverbialSuffixes;
}  // namespace grammar::embedded

namespace {

// Calls row(cells) for each data line of an embedded table (the header line dropped, empty lines passed over),
// the line cut at tabs into views of the text.
template <typename Row>
void forEachTableRow(std::u16string_view text, Row row) {
    // The vector is reused for every row, so a callback may keep the views in it but not a
    // reference to the vector.
    std::vector<std::u16string_view> cells;
    bool header = true;
    while (!text.empty()) {
        const std::size_t end = text.find(u'\n');
        std::u16string_view line = text.substr(0, end);
        // A last line without a newline is still read: substr takes all that remains, and the text
        // is then emptied to end the loop.
        text.remove_prefix(end == std::u16string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        // Tested before the empty-line check, so the first line is dropped even when it is empty.
        if (header) {
            header = false;
            continue;
        }
        if (line.empty()) continue;
        cells.clear();
        std::size_t start = 0;
        // Empty cells are kept, so a line with n tabs gives n + 1 cells and a row is never without
        // a first cell.
        while (true) {
            const std::size_t tab = line.find(u'\t', start);
            cells.push_back(
                line.substr(start, tab == std::u16string_view::npos ? std::u16string_view::npos : tab - start));
            if (tab == std::u16string_view::npos) break;
            start = tab + 1;
        }
        row(cells);
    }
}

// Builds the value digit by digit, 215 growing as 2, 21, 215. An empty cell or any other character
// throws, so a malformed table is not read as code 0.
uint32_t toNumber(std::u16string_view cell) {
    uint32_t value = 0;
    if (cell.empty()) throw std::logic_error("particle-omission pair table: empty code");
    for (char16_t c : cell) {
        if (c < u'0' || c > u'9') throw std::logic_error("particle-omission pair table: bad code");
        value = value * 10 + static_cast<uint32_t>(c - u'0');
    }
    return value;
}

}  // namespace

const std::vector<std::u16string>& builtinOnomatopoeiaPatterns() {
    static const std::vector<std::u16string> patterns = [] {
        std::vector<std::u16string> out;
        forEachTableRow(grammar::embedded::kOnomatopoeiaPatterns, [&out](const std::vector<std::u16string_view>& cells) {
            out.emplace_back(cells.front());
        });
        return out;
    }();
    return patterns;
}

// Words and codes decide the order and readings are left out, so rows that differ only in a
// reading count as the same pair. word1 has to stay first, because containsParticleOmissionWords
// relies on its rows standing together.
bool particleOmissionPairLess(const ParticleOmissionPair& a, const ParticleOmissionPair& b) {
    return std::tie(a.word1, a.pos1, a.word2, a.pos2) < std::tie(b.word1, b.pos1, b.word2, b.pos2);
}

const std::vector<ParticleOmissionPair>& particleOmissionTable() {
    static const std::vector<ParticleOmissionPair> table = [] {
        // The rows are cut straight into pairs of views of the embedded text (constant data that lives as long
        // as the library): read at a rule's first use, no string copied.
        std::vector<ParticleOmissionPair> out;
        std::u16string_view text = grammar::embedded::kParticleOmissionPairs;
        // The newline count is enough room: a header and three rows without a final newline
        // contain three newlines.
        out.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), u'\n')));
        forEachTableRow(text, [&out](const std::vector<std::u16string_view>& cells) {
            if (cells.size() != 4) throw std::logic_error("particle-omission pair table: a row without 4 columns");
            out.push_back({cells[0], {}, toNumber(cells[1]), cells[2], {}, toNumber(cells[3])});
        });
        return out;
    }();
    return table;
}

ParticleOmissionPairSet::ParticleOmissionPairSet(std::vector<ParticleOmissionPair> rows) : pairs_(std::move(rows)) {
    std::stable_sort(pairs_.begin(), pairs_.end(), particleOmissionPairLess);
    // std::unique keeps the first of each run of equal rows: with the stable sort, the first in row order.
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end(),
                             [](const ParticleOmissionPair& a, const ParticleOmissionPair& b) {
                                 // After the sort a later row is never less than an earlier one,
                                 // so "not less" here means equal.
                                 return !particleOmissionPairLess(a, b);
                             }),
                 pairs_.end());
}

// lower_bound gives the first row not less than the pair; if the pair is not less than that row
// either, the two are equal and nothing is added. Otherwise the pair goes in at that place, which
// keeps the vector sorted but invalidates iterators held by callers.
bool ParticleOmissionPairSet::insert(const ParticleOmissionPair& pair) {
    const auto at = std::lower_bound(pairs_.begin(), pairs_.end(), pair, particleOmissionPairLess);
    if (at != pairs_.end() && !particleOmissionPairLess(pair, *at)) return false;
    pairs_.insert(at, pair);
    return true;
}

ParticleOmissionPairSet::const_iterator ParticleOmissionPairSet::lower_bound(const ParticleOmissionKey& key) const {
    return std::lower_bound(pairs_.begin(), pairs_.end(), key, ParticleOmissionPairOrder());
}

ParticleOmissionPairSet::const_iterator ParticleOmissionPairSet::find(const ParticleOmissionKey& key) const {
    const auto at = lower_bound(key);
    // The row found is not less than the key, so one more comparison the other way round settles
    // equality.
    return at != pairs_.end() && !particleOmissionKeyLess(key, particleOmissionKeyOf(*at)) ? at : pairs_.end();
}

// The set is built from a copy, so the table itself stays in row order and the caller may insert
// further pairs into the result.
ParticleOmissionPairSet buildParticleOmissionPairs() { return ParticleOmissionPairSet(particleOmissionTable()); }

const ParticleOmissionPairSet& particleOmissionPairs() {
    static const ParticleOmissionPairSet set = buildParticleOmissionPairs();
    return set;
}

bool containsParticleOmissionPair(const ParticleOmissionPairSet& set, const std::u16string& word1,
                                  const std::u16string& reading1, uint32_t pos1, const std::u16string& word2,
                                  const std::u16string& reading2, uint32_t pos2) {
    (void)reading1;
    (void)reading2;  // the readings take no part in the order
    return set.find(ParticleOmissionKey{word1, pos1, word2, pos2}) != set.end();
}

bool containsParticleOmissionWords(const ParticleOmissionPairSet& set, const std::u16string& word1,
                                   const std::u16string& word2, uint32_t pos2) {
    // Code 0 and an empty second word make the smallest key for word1, so the walk starts at its
    // first row. The whole run has to be walked because pos1, which is not known here, is ordered
    // before word2: with rows (A, 5, B, 7) and (A, 9, C, 7), a search for A, C and 7 passes the
    // first and matches the second.
    for (auto it = set.lower_bound(ParticleOmissionKey{word1, 0, {}, 0});
         it != set.end() && it->word1 == word1; ++it) {
        if (it->word2 == word2 && it->pos2 == pos2) return true;
    }
    return false;
}

bool isAdverbialSuffix(std::u16string_view word, std::u16string_view reading) {
    struct Entry {
        std::u16string_view word;
        std::u16string_view reading;
        bool kana;
    };
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> out;
        forEachTableRow(grammar::embedded::kAdverbialSuffixes, [&out](const std::vector<std::u16string_view>& cells) {
            if (cells.size() < 2) throw std::logic_error("adverbial suffix table: a row needs a word and a reading");
            // True when the word is written only in hiragana and the long-vowel mark; all_of also
            // gives true for an empty cell.
            const bool kana = std::all_of(cells[0].begin(), cells[0].end(),
                                          [](char16_t c) { return (c >= u'ぁ' && c <= u'ゖ') || c == u'ー'; });
            out.push_back(Entry{cells[0], cells[1], kana});
        });
        return out;
    }();
    for (const Entry& e : entries) {
        // The reading must always agree. An entry written in kana then accepts any spelling, so ごと
        // read ごと would also match 毎 with that reading, while an entry containing kanji accepts
        // only its own spelling.
        if (e.reading == reading && (e.word == word || e.kana)) return true;
    }
    return false;
}

}  // namespace zmprf
