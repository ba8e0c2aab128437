// Forced words: replacement-record words that MeCab cannot produce whole.
#include "tools/morvane-dic/forced_words.h"

#include <map>
#include <ostream>
#include <set>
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

}  // namespace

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
