// Forced words: replacement-record words and era names that MeCab cannot produce whole.
#include "tools/morvane-dic/forced_words.h"

#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <tuple>

#include "outside/morvane/converter.h"
#include "outside/morvane/mecab_model.h"
#include "outside/morvane/text_util.h"

namespace ferro::tools::mkdic {

namespace {

bool allKatakana(std::u16string_view s) {
    if (s.empty()) return false;
    for (char16_t c : s) {
        if (!morvane::isKatakana(c)) return false;
    }
    return true;
}

std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    std::string cell;
    std::stringstream ss(line);
    while (std::getline(ss, cell, '\t')) out.push_back(cell);
    if (!line.empty() && line.back() == '\t') out.emplace_back();
    return out;
}

// Calls row(cells, where) for each data line of a tab-separated file with the given header.
template <class Row>
void readRows(const std::string& path, const std::string& header, size_t columns, Row row) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error(path + ": cannot open");
    std::string line;
    int number = 0;
    bool headerSeen = false;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(number);
        if (!headerSeen) {
            if (line != header) throw std::runtime_error(where + ": header must be: " + header);
            headerSeen = true;
            continue;
        }
        const auto c = cells(line);
        if (c.size() != columns) throw std::runtime_error(where + ": expected " + std::to_string(columns) + " columns");
        row(c, where);
    }
}

constexpr int kProperNoun = 17;  // 名詞,固有名詞,一般 (data/analyser/word-classes.tsv)

}  // namespace

std::vector<ForcedName> readEraNames(const std::string& eras, const std::string& abbreviations) {
    std::vector<ForcedName> names;
    std::map<std::u16string, std::u16string> readings;
    const std::u16string probe = u"12年";
    readRows(eras, "name\tfirst\tlast\tline\treading", 5, [&](const auto& c, const std::string& where) {
        const std::u16string name = morvane::utf8ToUtf16(c[0]);
        const std::u16string reading = morvane::utf8ToUtf16(c[4]);
        if (name.empty() || reading.empty() || !allKatakana(reading)) {
            throw std::runtime_error(where + ": an era needs a name and a katakana reading");
        }
        readings.emplace(name, reading);
        names.push_back({name, reading, kProperNoun, probe});
    });
    readRows(abbreviations, "era\tligature\tkanji\tletter\tletter_stop", 5,
             [&](const auto& c, const std::string& where) {
                 const auto reading = readings.find(morvane::utf8ToUtf16(c[0]));
                 if (reading == readings.end()) throw std::runtime_error(where + ": unknown era " + c[0]);
                 const std::u16string full = morvane::utf8ToUtf16(c[4]);
                 // The letter and its stop in half width too (H. beside Ｈ．).
                 std::u16string half;
                 for (char16_t u : full) half.push_back(u >= 0xFF01 && u <= 0xFF5E ? static_cast<char16_t>(u - 0xFEE0) : u);
                 for (const std::u16string& form : {full, half}) names.push_back({form, reading->second, kProperNoun, probe});
             });
    return names;
}

size_t markForcedNames(morvane::DicContents& dic, const std::vector<ForcedName>& names, std::ostream& log) {
    if (names.empty()) return 0;
    std::map<std::pair<std::u16string, int>, std::vector<size_t>> index;
    for (size_t i = 0; i < dic.entries.size(); ++i) index[{dic.entries[i].hyoki, dic.entries[i].code}].push_back(i);
    morvane::MecabTokenizer tokenizer(morvane::MecabModel::get(morvane::ipadicFolder()));
    morvane::Converter converter(&tokenizer);
    std::set<size_t> marked(dic.forced.begin(), dic.forced.end());
    size_t count = 0;
    for (const ForcedName& name : names) {
        if (!morvane::forcibleWord(name.code, name.surface)) continue;
        // Whether the analyser's first morpheme is the whole name.
        auto whole = [&](const std::u16string& text) {
            const std::vector<morvane::MorphRecord> m = converter.convert(tokenizer.tokenize(text));
            return !m.empty() && m[0].surface == name.surface;
        };
        if (whole(name.surface) && (name.probe.empty() || whole(name.surface + name.probe))) continue;
        std::vector<size_t>& entries = index[{name.surface, name.code}];
        if (entries.empty()) {
            morvane::WordRecord w;
            w.hyoki = name.surface;
            w.yomi = name.reading;
            w.code = name.code;
            dic.entries.push_back(std::move(w));
            entries.push_back(dic.entries.size() - 1);
        }
        for (size_t i : entries) {
            if (!marked.insert(i).second) continue;
            dic.forced.push_back(i);
            ++count;
        }
    }
    log << "ferrolint-mkdic: " << count << " forced names\n";
    return count;
}

size_t markForcedWords(morvane::DicContents& dic, const std::vector<SystemReplaceRow>& rows, std::ostream& log) {
    if (rows.empty()) return 0;
    std::map<std::pair<std::u16string, int>, std::vector<size_t>> index;
    for (size_t i = 0; i < dic.entries.size(); ++i) index[{dic.entries[i].hyoki, dic.entries[i].code}].push_back(i);
    morvane::MecabTokenizer tokenizer(morvane::MecabModel::get(morvane::ipadicFolder()));
    morvane::Converter converter(&tokenizer);
    std::set<size_t> marked(dic.forced.begin(), dic.forced.end());
    size_t count = 0;
    for (const auto& row : rows) {
        if (!morvane::forcibleWord(row.code, row.surface)) continue;
        const std::vector<morvane::MorphRecord> alone = converter.convert(tokenizer.tokenize(row.surface));
        if (alone.size() == 1 && alone[0].code == row.code) continue;  // MeCab gives it whole
        std::u16string reading;
        for (const auto& m : alone) reading += m.reading;
        for (size_t i : index[{row.surface, row.code}]) {
            morvane::WordRecord& e = dic.entries[i];
            if (!row.reading.empty() && e.yomi != row.reading) continue;
            if (!marked.insert(i).second) continue;
            if (!allKatakana(e.yomi) && allKatakana(reading)) e.yomi = reading;
            dic.forced.push_back(i);
            ++count;
        }
    }
    log << "ferrolint-mkdic: " << count << " forced words\n";
    return count;
}

}  // namespace ferro::tools::mkdic
