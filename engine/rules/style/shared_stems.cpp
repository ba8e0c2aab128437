/*
 * Looks for the verb behind a shared stem by testing the morphemes before it against a cue table.
 * The table is parsed on the first call and kept for the program's life, so the returned pointer
 * into a row stays valid and is not the caller's to free. At one morpheme, the earlier table row
 * wins.
 */
#include "engine/rules/style/shared_stems.h"

#include "engine/foundation/embedded_table.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zmprf::style {

namespace embedded {
extern const char16_t* const kSharedStemCues;
}  // namespace embedded

namespace {

struct StemCue {
    std::u16string stem;
    std::u16string verb;
    std::u16string cue;                   // empty: any word
    std::vector<std::u16string> particles;  // empty: the cue word alone
};

// The rows of the cue list, parsed once: stem, verb, cue, particles (between |, or -).
const std::vector<StemCue>& stemCues() {
    static const std::vector<StemCue> rows = [] {
        std::vector<StemCue> out;
        forEachTableRow(embedded::kSharedStemCues, [&](const std::vector<std::u16string_view>& cells) {
            if (cells.size() != 4) return;
            StemCue row{std::u16string(cells[0]), std::u16string(cells[1]),
                        cells[2] == u"*" ? std::u16string() : std::u16string(cells[2]), {}};
            for (std::u16string_view rest = cells[3]; rest != u"-" && !rest.empty();) {
                // With no bar left, find gives npos and min cuts it to the length: が|は yields が,
                // drops two characters, then は empties the view.
                const std::size_t bar = std::min(rest.find(u'|'), rest.size());
                row.particles.emplace_back(rest.substr(0, bar));
                rest.remove_prefix(bar == rest.size() ? bar : bar + 1);
            }
            out.push_back(std::move(row));
        });
        return out;
    }();
    return rows;
}

bool isParticle(const Morpheme& m) { return m.testClass(kClassBase, 0x0200); }

}  // namespace

const std::u16string* verbToldBy(std::u16string_view stem, std::span<const Morpheme* const> before) {
    std::vector<const StemCue*> rows;
    for (const StemCue& row : stemCues()) {
        if (row.stem == stem) rows.push_back(&row);
    }
    if (rows.empty()) return nullptr;
    for (std::size_t k = before.size(); k-- > 0;) {
        const Morpheme& m = *before[k];
        const Morpheme* word = k > 0 && isParticle(m) ? before[k - 1] : nullptr;
        for (const StemCue* row : rows) {
            if (row->particles.empty()) {
                // An empty cue passes here too, since every text ends with the empty string.
                if (!isParticle(m) && m.text().ends_with(row->cue)) return &row->verb;
                continue;
            }
            // Only a particle directly after the word counts: in 駅には, は is skipped because に
            // precedes it, then に is tested against 駅.
            if (word == nullptr || isParticle(*word) || !word->text().ends_with(row->cue)) continue;
            for (const std::u16string& particle : row->particles) {
                if (m.text() == particle) return &row->verb;
            }
        }
    }
    return nullptr;
}

}  // namespace zmprf::style
