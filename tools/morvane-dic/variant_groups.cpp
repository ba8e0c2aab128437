// The notation-variant numbers of the system dictionary's words (data/variant-groups.tsv).
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "engine/core/variation_detector.h"
#include "engine/dicstore/prf_add_info.h"
#include "engine/foundation/byte_archive.h"
#include "engine/foundation/pos_table.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/mkdic.h"
#include "tools/morvane-dic/tsv_rows.h"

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
        if (row.group == 0 || row.group >= zmprf::variation::ContinuativeNounNumber) {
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

std::vector<OkuriganaRow> readOkuriganaGroups(const std::string& path) {
    std::vector<OkuriganaRow> rows;
    readTsvRows(path, "group\tsurface\treading\tnoun\tstem", 5,
                [&](const std::vector<std::string>& c, const std::string& where) {
                    OkuriganaRow row;
                    try {
                        row.group = static_cast<uint32_t>(std::stoul(c[0]));
                    } catch (const std::exception&) {
                        row.group = 0;
                    }
                    if (row.group == 0 || row.group >= zmprf::variation::ContinuativeNounNumber) {
                        throw std::runtime_error(where + ": group number out of range");
                    }
                    row.surface = morvane::utf8ToUtf16(c[1]);
                    row.reading = morvane::utf8ToUtf16(c[2]);
                    if (c[3] == "noun")
                        row.noun = OkuriganaRow::Noun::Held;
                    else if (c[3] == "added")
                        row.noun = OkuriganaRow::Noun::Added;
                    else if (c[3] != "-")
                        throw std::runtime_error(where + ": noun is noun, added or -");
                    if (c[4] != "-") row.stem = morvane::utf8ToUtf16(c[4]);
                    if (row.surface.empty() || row.reading.empty()) {
                        throw std::runtime_error(where + ": empty surface or reading");
                    }
                    // The stem is the spelling less kana (振込 of 振込み) or the whole spelling (乗換え).
                    if (!row.stem.empty() &&
                        (row.surface.compare(0, row.stem.size(), row.stem) != 0 ||
                         (row.stem.size() < row.surface.size() &&
                          !morvane::isAllKana(row.surface.substr(row.stem.size()))))) {
                        throw std::runtime_error(where + ": the stem is the spelling less its last kana");
                    }
                    if (row.noun == OkuriganaRow::Noun::None && row.stem.empty()) {
                        throw std::runtime_error(where + ": a spelling is a noun or a verb's continuative");
                    }
                    rows.push_back(std::move(row));
                });
    return rows;
}

namespace {

// The conjugation types of verbs: five-step and one-step (not a na-adjective's stem, 出し抜け of 出し抜けに).
constexpr uint16_t kVerbTypes = 0xC000;

bool isNounEntry(const morvane::WordRecord& w) {
    const zmprf::PosCodeRow* row = zmprf::posCodeInfo(static_cast<uint32_t>(w.code));
    return row && (row->word[0] & zmprf::pos::kNounLike) != 0;
}

// The reading of a row's stem: the row's reading less the kana after the stem (振込み フリコミ: 振込 フリコ).
std::u16string stemReading(const OkuriganaRow& r) {
    const size_t cut = r.surface.size() - r.stem.size();
    return r.reading.size() >= cut ? r.reading.substr(0, r.reading.size() - cut) : std::u16string();
}

}  // namespace

std::vector<SystemReplaceRow> addOkuriganaNouns(std::vector<morvane::WordRecord>& lexicon,
                                                const std::vector<OkuriganaRow>& rows) {
    std::map<std::pair<std::u16string, std::u16string>, int> nounCodes;
    for (const auto& w : lexicon)
        if (isNounEntry(w)) nounCodes.emplace(std::make_pair(w.hyoki, w.yomi), w.code);
    std::map<uint32_t, int> groupCodes;
    for (const OkuriganaRow& r : rows) {
        if (r.noun != OkuriganaRow::Noun::Held) continue;
        if (auto found = nounCodes.find({r.surface, r.reading}); found != nounCodes.end())
            groupCodes.emplace(r.group, found->second);
    }
    std::vector<SystemReplaceRow> added;
    for (const OkuriganaRow& r : rows) {
        if (r.noun != OkuriganaRow::Noun::Added) continue;
        if (auto found = nounCodes.find({r.surface, r.reading}); found != nounCodes.end()) {
            // The lexicon has the noun already (the continuative's own entry): it is joined all the same.
            SystemReplaceRow row;
            row.surface = r.surface;
            row.reading = r.reading;
            row.code = found->second;
            added.push_back(std::move(row));
            continue;
        }
        // A group without a noun in the lexicon (貼り付け/貼付け) takes the code of the verbs' continuative nouns.
        constexpr int kContinuativeNounCode = 6;  // #1140
        const auto code = groupCodes.find(r.group);
        morvane::WordRecord w;
        w.hyoki = r.surface;
        w.yomi = r.reading;
        w.code = code == groupCodes.end() ? kContinuativeNounCode : code->second;
        lexicon.push_back(w);
        nounCodes.emplace(std::make_pair(r.surface, r.reading), w.code);
        SystemReplaceRow row;
        row.surface = r.surface;
        row.reading = r.reading;
        row.code = w.code;
        added.push_back(std::move(row));
    }
    return added;
}

size_t mergeVariantGroups(std::vector<morvane::WordRecord>& lexicon, const std::vector<VariantRow>& rows,
                          const std::vector<OkuriganaRow>& okurigana) {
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
    // Okurigana groups: their nouns by surface and reading, their verb stems (not nouns) by stem and reading.
    std::set<uint32_t> used;
    for (const VariantRow& r : rows) used.insert(r.group);
    std::map<std::pair<std::u16string, std::u16string>, std::set<uint32_t>> nounNumbers, stemNumbers;
    for (const OkuriganaRow& r : okurigana) {
        if (used.count(r.group)) {
            throw std::runtime_error("okurigana group " + std::to_string(r.group) +
                                     " has the number of a notation-variant group");
        }
        const uint32_t number = r.group | 0x80000000u;
        if (r.noun != OkuriganaRow::Noun::None) nounNumbers[{r.surface, r.reading}].insert(number);
        if (!r.stem.empty())
            stemNumbers[{r.stem, stemReading(r)}].insert(number | zmprf::variation::ContinuativeNounNumber);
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
        if (noun) {
            if (auto found = nounNumbers.find({w.hyoki, w.yomi}); found != nounNumbers.end())
                groups.insert(found->second.begin(), found->second.end());
        } else if (stem && row && (row->word[2] & kVerbTypes) != 0) {
            if (auto found = stemNumbers.find({w.hyoki, w.yomi}); found != stemNumbers.end())
                groups.insert(found->second.begin(), found->second.end());
        }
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
