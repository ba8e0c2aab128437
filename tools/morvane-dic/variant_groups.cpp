// The notation-variant numbers of the system dictionary's words (data/variant-groups.tsv).
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "engine/dicstore/prf_add_info.h"
#include "engine/foundation/byte_archive.h"
#include "engine/foundation/pos_table.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {

std::vector<VariantRow> readVariantGroups(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open");
    std::vector<VariantRow> rows;
    std::string line;
    int number = 0;
    bool header = true;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            if (line.rfind("group\t", 0) == 0) continue;
        }
        std::vector<std::string> f;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t')) f.push_back(field);
        if (f.size() != 5 || (f[3] != "0" && f[3] != "1") || (f[4] != "0" && f[4] != "1")) {
            throw std::runtime_error(path + ":" + std::to_string(number) +
                                     ": expected group, surface, reading, "
                                     "conjugates (0/1), narrow (0/1)");
        }
        VariantRow row;
        row.group = static_cast<uint32_t>(std::stoul(f[0]));
        if (row.group == 0 || row.group >= 0x40000000u) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": group number out of range");
        }
        row.surface = morvane::utf8ToUtf16(f[1]);
        row.reading = morvane::utf8ToUtf16(f[2]);
        row.conjugates = f[3] == "1";
        row.narrow = f[4] == "1";
        if (row.surface.empty() || row.reading.empty() ||
            (row.conjugates && (row.surface.size() < 2 || row.reading.size() < 2))) {
            throw std::runtime_error(path + ":" + std::to_string(number) + ": empty surface or reading");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

size_t mergeVariantGroups(std::vector<morvane::WordRecord>& lexicon, const std::vector<VariantRow>& rows) {
    // A conjugating word is found by its stem, which the analyser cuts off the base form's last kana.
    // Stems go only on conjugable stems (base classification 0x4000), other words only on content words
    // (0x8000 or 0x4000): never on the particle or auxiliary of the same letters (the な of 静かな).
    // A noun that is also a conjugable stem (0xC000: 受け付け and 打合せ, nouns of する verbs) takes the groups of
    // both: those of the verb whose stem it spells (受け付ける, 打合せる) and its own as a noun (受け付け beside
    // 受付, 打合せ beside 打ち合わせ). A verb's or adjective's stem takes a noun's groups only when no conjugating
    // word gives it one: the verb 受け付ける is no spelling of the noun 受付.
    using Key = std::tuple<std::u16string, std::u16string, bool>;
    std::map<Key, std::set<uint32_t>> numbers;
    for (const VariantRow& r : rows) {
        std::u16string surface = r.surface;
        std::u16string reading = r.reading;
        if (r.conjugates) {
            surface.pop_back();
            reading.pop_back();
        }
        numbers[{surface, reading, r.conjugates}].insert(r.group | (r.narrow ? 0x80000000u : 0u));
    }
    size_t marked = 0;
    for (auto& w : lexicon) {
        const zmprf::PosCodeRow* row = zmprf::posCodeInfo(static_cast<uint32_t>(w.code));
        const uint16_t base = row ? row->word[0] : 0;
        const bool stem = (base & zmprf::pos::kConjugableStem) != 0;
        const bool noun = (base & zmprf::pos::kNounLike) != 0;
        std::set<uint32_t> groups;
        auto take = [&](bool conjugates) {
            if (auto found = numbers.find({w.hyoki, w.yomi, conjugates}); found != numbers.end())
                groups.insert(found->second.begin(), found->second.end());
        };
        if (stem) take(true);
        if (noun || (stem && groups.empty())) take(false);
        if (groups.empty()) continue;
        zmprf::AddInfoYureNo record;
        record.setNumbers(std::vector<uint32_t>(groups.begin(), groups.end()));
        zmprf::PrfAddInfoContainer container;
        container.setAddInfo(record);
        zmprf::ByteArchive archive;
        container.write(archive);
        auto block = std::find_if(w.addInfo.begin(), w.addInfo.end(), [](const auto& b) { return b.number == 4; });
        if (block == w.addInfo.end()) {
            w.addInfo.push_back({4, {}});
            block = w.addInfo.end() - 1;
        }
        block->items.push_back(archive.bytes());
        ++marked;
    }
    return marked;
}

}  // namespace ferro::tools::mkdic
