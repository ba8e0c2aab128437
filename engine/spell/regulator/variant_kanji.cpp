/*
 * Maps a variant kanji to its standard form and tells whether a kanji occurs in the table at all.
 * The first call that needs the table builds it from the two row arrays; later calls only read it.
 * Lookups go through linear probing, membership through a separate set.
 */
#include "engine/spell/regulator/variant_kanji.h"

#include "engine/spell/regulator/regulator_data.h"

#include <array>
#include <stdexcept>
#include <unordered_set>

namespace zmprf::regulation {
namespace {

// Must stay above the number of distinct variants: both probe loops end only at a match or an
// empty slot.
constexpr std::size_t kSlots = 1201;

struct VariantTable {
    std::array<char16_t, kSlots> keys{};
    std::array<char16_t, kSlots> values{};
    std::unordered_set<char16_t> members;
    std::size_t pairs = 0;

    VariantTable() {
        // These rows go in first, so they win over an extra row for the same variant.
        add(data::kVariantKanjiRows, data::kVariantKanjiRowsCount);
        pairs = data::kVariantKanjiRowsCount;
        add(data::kVariantKanjiExtraRows, data::kVariantKanjiExtraRowsCount);
    }

    void add(const char16_t* const rows[][2], std::size_t count) {
        for (std::size_t row = 0; row < count; ++row) {
            const char16_t* variant = rows[row][0];
            const char16_t* standard = rows[row][1];
            // Testing unit 0 first keeps an empty cell from being read past its terminator; a
            // surrogate pair is refused too.
            if (variant[0] == 0 || variant[1] != 0 || standard[0] == 0 || standard[1] != 0) {
                throw std::logic_error("variant-kanji.tsv: a cell is not one kanji");
            }
            insert(variant[0], standard[0]);
            members.insert(variant[0]);
            // Also reached for a repeated variant, whose skipped standard form still counts as a
            // member.
            members.insert(standard[0]);
        }
    }

    void insert(char16_t key, char16_t value) {
        // Key 0x4E00, for example, starts at slot 190 and wraps to 0 after 1200.
        for (std::size_t slot = (key * 29u) % kSlots;; slot = (slot + 1) % kSlots) {
            if (keys[slot] == key) {
                return;  // a second standard form of the same variant is never reached
            }
            if (keys[slot] == 0) {
                keys[slot] = key;
                values[slot] = value;
                return;
            }
        }
    }

    char16_t find(char16_t key) const {
        for (std::size_t slot = (key * 29u) % kSlots;; slot = (slot + 1) % kSlots) {
            if (keys[slot] == key) {
                return values[slot];
            }
            if (keys[slot] == 0) {
                return 0;
            }
        }
    }
};

const VariantTable& table() {
    static const VariantTable instance;
    return instance;
}

}  // namespace

char16_t standardKanji(char16_t kanji) {
    if (kanji == 0) {
        return 0;
    }
    return table().find(kanji);
}

bool isTableKanji(char16_t kanji) { return table().members.count(kanji) != 0; }

std::size_t variantKanjiPairCount() { return table().pairs; }

}  // namespace zmprf::regulation
