// Forced words: replacement-record words and era names that MeCab cannot produce whole.
#include "tools/morvane-dic/forced_words.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <tuple>

#include "outside/morvane/converter.h"
#include "outside/morvane/mecab_model.h"
#include "outside/morvane/text_util.h"
#include "tools/morvane-dic/tsv_rows.h"

namespace ferro::tools::mkdic {

namespace {

// Empty text counts as not katakana, so an entry without a reading is treated like one whose
// reading is only its notation.
bool allKatakana(std::u16string_view s) {
    if (s.empty()) return false;
    for (char16_t c : s) {
        if (!morvane::isKatakana(c)) return false;
    }
    return true;
}

constexpr int kProperNoun = 17;  // 名詞,固有名詞,一般 (data/analyser/word-classes.tsv)

// The entries of a dictionary by notation and code, the analyser that tries the words alone, and the marking of
// forced entries (each once).
struct Marking {
    explicit Marking(morvane::DicContents& contents)
        : dic(contents),
          tokenizer(morvane::MecabModel::get(morvane::ipadicFolder())),
          converter(&tokenizer),
          marked(dic.forced.begin(), dic.forced.end()) {
        // The index is built once; whoever appends to dic.entries afterwards must add the new
        // position here too, as markForcedNames does.
        for (size_t i = 0; i < dic.entries.size(); ++i) index[{dic.entries[i].hyoki, dic.entries[i].code}].push_back(i);
    }
    std::vector<morvane::MorphRecord> analyse(const std::u16string& text) {
        return converter.convert(tokenizer.tokenize(text));
    }
    // Marks entry i forced; false when it already was.
    bool mark(size_t i) {
        // The set starts from dic.forced, so an entry marked by an earlier pass is neither listed
        // nor counted again.
        if (!marked.insert(i).second) return false;
        dic.forced.push_back(i);
        ++count;
        return true;
    }

    morvane::DicContents& dic;
    // Positions rather than pointers, since they stay valid when dic.entries grows and
    // reallocates.
    std::map<std::pair<std::u16string, int>, std::vector<size_t>> index;
    // Must stay declared before converter: members are initialised in declaration order, and
    // converter is given this one's address.
    morvane::MecabTokenizer tokenizer;
    morvane::Converter converter;
    std::set<size_t> marked;
    size_t count = 0;
};

}  // namespace

// The era file is read first because the abbreviation rows carry no reading and borrow the one
// stored under their era's name.
std::vector<ForcedName> readEraNames(const std::string& eras, const std::string& abbreviations) {
    std::vector<ForcedName> names;
    std::map<std::u16string, std::u16string> readings;
    const std::vector<std::u16string> probes = {u"12年", u"元年", u"元年末", u"元年始め", u"元年生まれ"};
    readTsvRows(eras, "name\tfirst\tlast\tline\treading", 5, [&](const std::vector<std::string>& c, const std::string& where) {
        const std::u16string name = morvane::utf8ToUtf16(c[0]);
        const std::u16string reading = morvane::utf8ToUtf16(c[4]);
        if (name.empty() || reading.empty() || !allKatakana(reading)) {
            throw std::runtime_error(where + ": an era needs a name and a katakana reading");
        }
        readings.emplace(name, reading);
        names.push_back({name, reading, kProperNoun, probes});
    });
    readTsvRows(abbreviations, "era\tligature\tkanji\tletter\tletter_stop", 5,
             [&](const std::vector<std::string>& c, const std::string& where) {
                 const auto reading = readings.find(morvane::utf8ToUtf16(c[0]));
                 if (reading == readings.end()) throw std::runtime_error(where + ": unknown era " + c[0]);
                 const std::u16string full = morvane::utf8ToUtf16(c[4]);
                 // The letter and its stop in half width too (H. beside Ｈ．).
                 std::u16string half;
                 // Full-width forms lie 0xFEE0 above their ASCII counterparts: Ｈ (0xFF28) becomes
                 // H (0x48) and ． (0xFF0E) becomes a plain stop (0x2E). Other characters pass
                 // unchanged.
                 for (char16_t u : full) half.push_back(u >= 0xFF01 && u <= 0xFF5E ? static_cast<char16_t>(u - 0xFEE0) : u);
                 for (const std::u16string& form : {full, half}) names.push_back({form, reading->second, kProperNoun, probes});
             });
    return names;
}

// With no names it returns before Marking sets up the analyser and indexes the dictionary, and
// nothing is logged.
size_t markForcedNames(morvane::DicContents& dic, const std::vector<ForcedName>& names, std::ostream& log) {
    if (names.empty()) return 0;
    Marking marking(dic);
    for (const ForcedName& name : names) {
        if (!morvane::forcibleWord(name.code, name.surface)) continue;
        // Whether the analyser's first morpheme is the whole name.
        auto whole = [&](const std::u16string& text) {
            // Only the first morpheme matters, since a probe adds text behind the name: for 平成
            // before 12年 it must be 平成, whatever follows.
            const std::vector<morvane::MorphRecord> m = marking.analyse(text);
            return !m.empty() && m[0].surface == name.surface;
        };
        if (whole(name.surface) && std::all_of(name.probes.begin(), name.probes.end(),
                                               [&](const std::u16string& p) { return whole(name.surface + p); })) {
            continue;
        }
        // A reference into the index, so the position added below also serves a later repeat of
        // the name, which then adds and marks nothing twice.
        std::vector<size_t>& entries = marking.index[{name.surface, name.code}];
        if (entries.empty()) {
            morvane::WordRecord w;
            w.hyoki = name.surface;
            w.yomi = name.reading;
            w.code = name.code;
            dic.entries.push_back(std::move(w));
            entries.push_back(dic.entries.size() - 1);
        }
        for (size_t i : entries) marking.mark(i);
    }
    log << "ferrolint-mkdic: " << marking.count << " forced names\n";
    return marking.count;
}

// Unlike markForcedNames, this adds no entries: a row whose word and code are not in the
// dictionary marks nothing.
size_t markForcedWords(morvane::DicContents& dic, const std::vector<SystemReplaceRow>& rows, std::ostream& log) {
    if (rows.empty()) return 0;
    Marking marking(dic);
    for (const auto& row : rows) {
        if (!morvane::forcibleWord(row.code, row.surface)) continue;
        const std::vector<morvane::MorphRecord> alone = marking.analyse(row.surface);
        // The code must agree as well: a word returned in one piece under another code is still
        // forced.
        if (alone.size() == 1 && alone[0].code == row.code) continue;  // MeCab gives it whole
        std::u16string reading;
        for (const auto& m : alone) reading += m.reading;
        for (size_t i : marking.index[{row.surface, row.code}]) {
            morvane::WordRecord& e = dic.entries[i];
            if (!row.reading.empty() && e.yomi != row.reading) continue;
            if (!marking.mark(i)) continue;
            // The reading is replaced only when the pieces' joined reading is katakana throughout;
            // one piece without such a reading leaves the entry as it was. An entry already marked
            // does not get this far.
            if (!allKatakana(e.yomi) && allKatakana(reading)) e.yomi = reading;
        }
    }
    log << "ferrolint-mkdic: " << marking.count << " forced words\n";
    return marking.count;
}

}  // namespace ferro::tools::mkdic
