// The idiom table ("慣用表現テーブル", data/rules/idioms.tsv) and the homonym usage-example table
// ("同音用例テーブル", data/rules/homonym-examples.tsv) of the system dictionary, with the example numbers
// that the homonym table gives the words of its groups.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "engine/dicstore/prf_add_info.h"
#include "engine/foundation/byte_archive.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/mkdic.h"
#include "tools/morvane-dic/tsv_rows.h"

namespace ferro::tools::mkdic {

namespace {

// The two kana blocks lie 0x60 apart in the same order, so カ (30AB) becomes か (304B). Characters
// outside the range, such as the long-vowel mark ー, stay as they are.
std::u16string hiragana(const std::u16string& katakana) {
    std::u16string out = katakana;
    for (char16_t& c : out) {
        if (c >= u'ァ' && c <= u'ヶ') c = static_cast<char16_t>(c - 0x60);
    }
    return out;
}

// The stem codes a head's ending allows: the five-step rows by their ending, one-step verbs and five-step
// ら-row verbs by る, adjectives by い; any code for a head without an ending (nouns, adverbs).
std::set<int> stemCodesOf(const HomonymGroup::Member& m) {
    const auto dash = m.head.find(u'-');
    // An empty set means "any code" to mergeHomonymNumbers, not "no code". A dash with nothing
    // after it counts as no ending.
    if (dash == std::u16string::npos || dash + 1 >= m.head.size()) return {};
    switch (m.head[dash + 1]) {
        case u'う':
            return {695, 696};
        case u'く':
            return {697, 698, 720};
        case u'ぐ':
            return {699, 700};
        case u'す':
            return {701, 702};
        case u'つ':
            return {703, 704};
        case u'ぬ':
            return {705, 706};
        case u'ぶ':
            return {707, 708};
        case u'む':
            return {709, 710};
        case u'る':
            return {711, 712, 713, 147, 148, 149, 150, 151, 152};
        case u'い':
            return {190, 191, 192, 193, 194, 195, 196};
        default:
            // An ending not listed here also places no limit on the code.
            return {};
    }
}

}  // namespace

std::vector<IdiomRow> readIdioms(const std::string& path) {
    std::vector<IdiomRow> rows;
    std::set<std::u16string> seen;
    readTsvRows(path, "wrong\tcandidates\tcomment", 3,
              [&](const std::vector<std::string>& cells, const std::string& where) {
                  IdiomRow r;
                  r.wrong = morvane::utf8ToUtf16(cells[0]);
                  if (r.wrong.empty()) throw std::runtime_error(where + ": empty wrong form");
                  // Set insertion reports a repeat, so each wrong form becomes at most one key of
                  // the trie that idiomTable builds.
                  if (!seen.insert(r.wrong).second)
                      throw std::runtime_error(where + ": wrong form listed twice: " + cells[0]);
                  // An idiom may have no candidates and then carries only its comment. Once the
                  // cell has text, every part must be filled: "a||b" and "a|" both throw, as
                  // splitCells keeps the empty parts.
                  if (!cells[1].empty()) {
                      for (const auto& c : splitCells(cells[1], '|')) {
                          if (c.empty()) throw std::runtime_error(where + ": empty candidate");
                          r.candidates.push_back(morvane::utf8ToUtf16(c));
                      }
                  }
                  r.comment = morvane::utf8ToUtf16(cells[2]);
                  rows.push_back(std::move(r));
              });
    return rows;
}

// Each row becomes one trie entry: the wrong form is the key, and the comment with the candidates,
// in file order, is serialised into the value.
zmprf::TblInfoKanyouAyamari idiomTable(const std::vector<IdiomRow>& rows) {
    std::vector<std::pair<std::u16string, std::vector<uint8_t>>> entries;
    for (const auto& r : rows) {
        zmprf::CommonReplaceData data;
        data.setComment(r.comment);
        for (const auto& c : r.candidates) {
            zmprf::ReplaceData item;
            item.setWord(c);
            data.addReplaceData(item);
        }
        entries.emplace_back(r.wrong, zmprf::serialiseIdiomValue(data));
    }
    zmprf::TblInfoKanyouAyamari table;
    if (!table.trie.build(std::move(entries))) throw std::runtime_error("the idiom table cannot be built");
    return table;
}

// Groups keep the order in which the file first names them. That order matters, because
// homonymTable and mergeHomonymNumbers both number the groups by position.
std::vector<HomonymGroup> readHomonymExamples(const std::string& path) {
    std::vector<HomonymGroup> groups;
    std::map<std::string, std::size_t> byName;
    readTsvRows(path, "group\thead\treading\texample", 4,
              [&](const std::vector<std::string>& cells, const std::string& where) {
                  if (cells[0].empty() || cells[1].empty() || cells[2].empty() || cells[3].empty()) {
                      throw std::runtime_error(where + ": every column needs a value");
                  }
                  auto found = byName.find(cells[0]);
                  if (found == byName.end()) {
                      found = byName.emplace(cells[0], groups.size()).first;
                      groups.emplace_back();
                      groups.back().name = cells[0];
                  } else if (found->second + 1 != groups.size()) {
                      // Only the last group may still grow. With three groups read, a row naming
                      // the one at index 1 gives 1 + 1 != 3 and is refused.
                      throw std::runtime_error(where + ": the rows of group " + cells[0] + " must stand together");
                  }
                  HomonymGroup& g = groups[found->second];
                  HomonymGroup::Member m;
                  m.head = morvane::utf8ToUtf16(cells[1]);
                  m.readings = {};
                  for (const auto& r : splitCells(cells[2], '|')) {
                      if (r.empty()) throw std::runtime_error(where + ": empty reading");
                      m.readings.push_back(morvane::utf8ToUtf16(r));
                  }
                  m.example = morvane::utf8ToUtf16(cells[3]);
                  const std::u16string stem = m.stem();
                  // A head such as "-く" leaves nothing before the dash, and the stem is what
                  // mergeHomonymNumbers compares with a word's spelling.
                  if (stem.empty()) throw std::runtime_error(where + ": the head has no stem");
                  g.members.push_back(std::move(m));
              });
    // The member count is known only after the last row, so this error names the group and not a
    // line.
    for (const auto& g : groups) {
        if (g.members.size() < 2) throw std::runtime_error(path + ": group " + g.name + " needs two members");
    }
    return groups;
}

// Removes the opening bracket, then cuts from the closing bracket on, then from the dash on:
// 【計-る】時間 becomes 計-る】時間, 計-る and at last 計. A head without brackets or a dash is its own stem.
std::u16string HomonymGroup::Member::stem() const {
    std::u16string s = head;
    const auto open = s.find(u'【');
    if (open != std::u16string::npos) s.erase(open, 1);
    const auto close = s.find(u'】');
    if (close != std::u16string::npos) s.erase(close);
    const auto dash = s.find(u'-');
    if (dash != std::u16string::npos) s.erase(dash);
    return s;
}

zmprf::TblInfoDouonYourei homonymTable(const std::vector<HomonymGroup>& groups) {
    zmprf::TblInfoDouonYourei table;
    uint32_t number = 0;
    for (const auto& g : groups) {
        // Numbers start at 1 and all members of a group share one. mergeHomonymNumbers counts in
        // the same way, so both must get the same groups in the same order, or words would point
        // at another group's examples.
        ++number;
        for (const auto& m : g.members)
            table.examples.emplace(number, zmprf::TblInfoDouonYourei::Example{m.head, m.example});
    }
    return table;
}

// Works in three steps: it indexes the groups' members by stem and reading, marks the lexicon
// words that match them, then marks the kana spellings of those words. Returns the number of words
// marked in both passes; members that matched nothing are only logged.
std::size_t mergeHomonymNumbers(std::vector<morvane::WordRecord>& lexicon, const std::vector<HomonymGroup>& groups,
                                std::ostream& log) {
    // One word of a group: its stem and reading, and the codes its ending allows (empty: any).
    struct Target {
        std::set<int> codes;
        uint32_t number = 0;
        // Set by the first pass alone, so a member found only through its kana spelling is still
        // logged.
        bool used = false;
    };
    std::map<std::pair<std::u16string, std::u16string>, std::vector<Target>> targets;
    uint32_t number = 0;
    for (const auto& g : groups) {
        ++number;
        for (const auto& m : g.members) {
            const std::set<int> codes = stemCodesOf(m);
            for (const auto& reading : m.readings) {
                // A member with several readings gets one target for each, all with the same
                // number and codes.
                auto& list = targets[{m.stem(), reading}];
                for (const Target& t : list) {
                    const bool overlap =
                        t.codes.empty() || codes.empty() ||
                        std::any_of(codes.begin(), codes.end(), [&](int c) { return t.codes.count(c); });
                    // Two groups may share a stem and reading as long as their codes are disjoint,
                    // as with a く head (697, 698, 720) and a ぐ head (699, 700). An empty set
                    // overlaps everything. Within one group an overlap is harmless, since the
                    // number is the same.
                    if (overlap && t.number != number) {
                        throw std::runtime_error("homonym group " + g.name + ": " + morvane::utf16ToUtf8(m.stem()) +
                                                 " " + morvane::utf16ToUtf8(reading) +
                                                 " already stands in another group");
                    }
                }
                list.push_back({codes, number, false});
            }
        }
    }
    // The word written in kana (はか of はかる) joins the group of its kanji forms with the same reading and part
    // of speech; a kana word that two groups would claim belongs to the first of them. One-kana stems (あ of
    // あう, な of なる) stay out: too many other words share them.
    std::map<std::pair<std::u16string, int>, uint32_t> kana;
    // The two ranges cover every code that stemCodesOf returns. A code added there must lie inside
    // them too, or its words would be skipped before the lookup.
    auto content = [](int code) { return (code >= 1 && code <= 210) || (code >= 695 && code <= 721); };
    auto mark = [](morvane::WordRecord& w, uint32_t n) {
        zmprf::AddInfoDouonYoureiNo info;
        info.setValue(n);
        zmprf::PrfAddInfoContainer container;
        container.setAddInfo(info);
        zmprf::ByteArchive archive;
        container.write(archive);
        // Adds a new block without looking for an existing one, so a second merge over the same
        // lexicon would mark its words again.
        w.addInfo.push_back({3, {archive.bytes()}});
    };
    std::size_t marked = 0;
    for (auto& w : lexicon) {
        // Content words only: nouns, verbs, adjectives and adverbs, not particles or symbols of the same spelling.
        if (!content(w.code)) continue;
        const auto found = targets.find({w.hyoki, w.yomi});
        if (found == targets.end()) continue;
        for (Target& t : found->second) {
            if (!t.codes.empty() && !t.codes.count(w.code)) continue;
            mark(w, t.number);
            t.used = true;
            ++marked;
            // emplace keeps an entry that is already there, so when two groups share a reading and
            // code, the word standing earlier in the lexicon decides.
            kana.emplace(std::make_pair(w.yomi, w.code), t.number);
            // One mark a word is enough: the overlap check above leaves no target of another group
            // that could accept the same code.
            break;
        }
    }
    // This needs the finished kana map, because a kana word may stand before its kanji forms in
    // the lexicon.
    for (auto& w : lexicon) {
        // The spelling must be the whole reading in hiragana, as はか is for ハカ. A spelling and
        // reading listed as a target belong to the first pass, and leaving them out here prevents
        // a second mark.
        if (!content(w.code) || w.hyoki.size() < 2 || w.hyoki != hiragana(w.yomi) || targets.count({w.hyoki, w.yomi})) {
            continue;
        }
        const auto found = kana.find({w.yomi, w.code});
        if (found == kana.end()) continue;
        mark(w, found->second);
        ++marked;
    }
    for (const auto& [key, list] : targets) {
        for (const Target& t : list) {
            // A target is also reported when the lexicon has its spelling and reading but only
            // under codes its ending does not allow.
            if (t.used) continue;
            log << "ferrolint-mkdic: homonym " << morvane::utf16ToUtf8(key.first) << " "
                << morvane::utf16ToUtf8(key.second) << " (group " << t.number << ") matches no word of the lexicon\n";
        }
    }
    return marked;
}

}  // namespace ferro::tools::mkdic
