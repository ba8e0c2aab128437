// The agreement rule (呼応表現, host option 4) over what the lexicon holds: every calling adverb of data/lexicon.tsv
// in every spelling (its own and the hiragana of each reading IPADIC or the row gives it: かならずしも, すこしも,
// にどと) before predicates drawn from IPADIC's na-adjectives. An affirmative predicate leaves every calling word
// unanswered; the expression its row calls for answers it; the なし of ない answers an adverb that calls for a
// negation, as ない does; a predicate negative in meaning (a na-adjective a negative prefix opens: 不可能, 無意味; 駄目
// and its spellings; 無理) answers only those that take one (全然, 到底: 0x250E), while 決して, 必ずしも and the rest
// want the negation itself (決して無駄だ is reported).
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/tests/matrix/lexicon_forms.h"
#include "host/tests/matrix/rule_matrix.h"
#include "platform/codec.h"

namespace {

using ferro::matrix::Cell;
using ferro::matrix::IpadicEntry;
using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;

// What answers each calling id (data/word-ids.tsv), as the end of a sentence after a predicate P.
const std::map<uint32_t, const char*> kAnswers = {
    {0x2500, "{}なら、行く。"},     {0x2501, "{}だろう。"},         {0x2502, "{}なのか。"},
    {0x2503, "{}ではない。"},       {0x2504, "{}でも、行く。"},     {0x2505, "{}であってほしい。"},
    {0x2506, "{}なのか。"},         {0x2507, "{}そうだ。"},         {0x2508, "{}だからだ。"},
    {0x2509, "{}ではない。"},       {0x250A, "{}であってください。"}, {0x250B, "{}ではない。"},
    {0x250C, "{}なようだ。"},       {0x250D, "{}であってほしい。"},
};
constexpr uint32_t kCallsForNegation = 0x2503;
// The callers that ない and its なし answer (0x2545 and 0x2547 answer まさか and さほど as 0x254C answers 決して).
const std::set<uint32_t> kAnsweredByNai = {0x2503, 0x2509, 0x250B};

// Cells where the analyser reads the calling word as another word before the predicate, left with their answer
// (no finding): they are the analysis of those words, not the spelling or the predicate this matrix is about.
struct ReadOtherwise {
    const char* word;
    const char* predicate;  // "*": every predicate
    const char* reason;
};
constexpr ReadOtherwise kReadOtherwise[] = {
    {"滅多", "*", "before a na-adjective MeCab reads 滅多 as the na-adjective stem (204), which is no calling word"},
    {"滅多に", "*", "before a na-adjective MeCab reads 滅多に as the na-adjective stem and its に"},
    {"是非", "*", "before a noun 是非 is the noun (right and wrong), no calling word"},
    {"一体", "満足", "before the verbal noun 満足 一体 is the noun (one body)"},
    {"一体", "意味なし。", "before the verbal noun 意味 一体 is the noun (one body)"},
    {"どうか", "満足", "before the verbal noun 満足 MeCab reads どう+か"},
    {"どうか", "意味なし。", "before the verbal noun 意味 MeCab reads どう+か"},
    {"めった", "ムリ", "after めった ムリ is read as the place name, which answers nothing"},
    {"少しも", "むり", "before the kana むり MeCab reads 少し and the verb もむ (揉む)"},
};

std::string place(const char* frame, const std::u16string& word) {
    std::string out = frame;
    out.replace(out.find("{}"), 2, toUtf8(word));
    return out;
}

struct Caller {
    std::u16string spelling;
    uint32_t id = 0;
    std::string row;
    bool takesMeaning = false;  // 0x250E: a predicate negative in meaning answers it
};

std::vector<Caller> callers(const std::vector<IpadicEntry>& ipadic) {
    std::map<std::u16string, std::set<std::u16string>> readings;
    for (const IpadicEntry& e : ipadic) readings[e.surface].insert(e.reading);
    std::vector<Caller> out;
    std::set<std::u16string> seen;
    // The stem of a calling adverb in に that MeCab cuts off its に (滅多 of 滅多に, 一概 of 一概に) calls only before
    // that に: it stands in the frames as the adverb does.
    std::set<std::string> surfaces;
    for (const auto& cells : ferro::matrix::sourceTableRows("data/lexicon.tsv")) {
        if (!cells.empty()) surfaces.insert(cells[0]);
    }
    for (const auto& cells : ferro::matrix::sourceTableRows("data/lexicon.tsv")) {
        if (cells.size() < 4 || surfaces.count(cells[0] + "に") != 0) continue;
        uint32_t id = 0;
        bool takesMeaning = false;
        for (std::size_t from = 0; from < cells[3].size();) {
            std::size_t comma = cells[3].find(',', from);
            if (comma == std::string::npos) comma = cells[3].size();
            const uint32_t v = static_cast<uint32_t>(std::stoul(cells[3].substr(from, comma - from), nullptr, 16));
            if (v >= 0x2500 && v <= 0x250D) id = v;
            if (v == 0x250E) takesMeaning = true;
            from = comma + 1;
        }
        if (id == 0) continue;
        const std::u16string surface = fromUtf8(cells[0]);
        std::set<std::u16string> spellings = {surface};
        if (cells[1] != "*") {
            spellings.insert(ferro::matrix::hiragana(fromUtf8(cells[1])));
        } else {
            for (const std::u16string& r : readings[surface]) spellings.insert(ferro::matrix::hiragana(r));
        }
        for (const std::u16string& s : spellings) {
            if (seen.insert(s).second) out.push_back({s, id, cells[0], takesMeaning});
        }
    }
    return out;
}

TEST(GrammarMatrix, CallingWordsInEverySpellingBeforePredicatesOfTheLexicon) {
    // The files of the words the lexicon's calling rows name (adverbs, nouns such as 一体 and 金輪際, なぜなら) and of
    // the na-adjectives.
    std::vector<IpadicEntry> ipadic;
    for (const char* file : {"Adverb.csv", "Noun.csv", "Noun.adjv.csv", "Noun.verbal.csv", "Noun.adverbal.csv",
                             "Conjunction.csv"}) {
        std::vector<IpadicEntry> some = ferro::matrix::ipadicEntries(file);
        ipadic.insert(ipadic.end(), some.begin(), some.end());
    }
    ASSERT_GT(ipadic.size(), 70000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    const std::vector<Caller> calling = callers(ipadic);
    ASSERT_GT(calling.size(), 60u);

    // The negative prefixes the lexicon marks (0x4100 on the prefix code 103), and IPADIC's na-adjective stems.
    std::set<std::u16string> prefixes;
    std::vector<std::u16string> meaningNegative;  // the negation words of the lexicon that are content words
    for (const auto& cells : ferro::matrix::sourceTableRows("data/lexicon.tsv")) {
        if (cells.size() < 4) continue;
        if (cells[2] == "103" && cells[3].find("0x4100") != std::string::npos) prefixes.insert(fromUtf8(cells[0]));
        const int code = std::stoi(cells[2]);
        if (cells[3].find("0x254E") != std::string::npos && (code == 45 || code == 204)) {
            meaningNegative.push_back(fromUtf8(cells[0]));
            for (const IpadicEntry& e : ipadic) {
                if (e.surface != fromUtf8(cells[0])) continue;
                meaningNegative.push_back(ferro::matrix::hiragana(e.reading));
                meaningNegative.push_back(e.reading);
            }
        }
    }
    std::set<std::u16string> stems;
    for (const IpadicEntry& e : ipadic) {
        if (e.pos == u"名詞" && e.sub1 == u"形容動詞語幹") stems.insert(e.surface);
    }
    std::vector<std::u16string> affirmative;
    std::size_t prefixed = 0;
    for (const std::u16string& s : stems) {
        if (s.size() < 2 || prefixes.count(s.substr(0, 1)) == 0) continue;
        // Every seventh of them, and the stem without its prefix where that is a na-adjective too (不便 → 便利 no,
        // 不十分 → 十分).
        if (prefixed++ % 7 == 0) meaningNegative.push_back(s);
        if (stems.count(s.substr(1)) != 0 && prefixed % 2 == 0) affirmative.push_back(s.substr(1));
    }
    std::sort(meaningNegative.begin(), meaningNegative.end());
    meaningNegative.erase(std::unique(meaningNegative.begin(), meaningNegative.end()), meaningNegative.end());
    ASSERT_GT(meaningNegative.size(), 30u);
    ASSERT_GT(affirmative.size(), 15u);

    ferro::matrix::Matrix m;
    m.table = "agreement-lexicon";
    auto add = [&m](const Caller& c, const std::string& form, const std::string& predicate, std::string sentence,
                    std::string expected) {
        Cell cell;
        cell.row = c.row;
        cell.form = toUtf8(c.spelling) + "/" + form;
        cell.neighbour = predicate;
        cell.sentence = std::move(sentence);
        cell.expected = std::move(expected);
        cell.source = "lexicon.tsv × IPADIC";
        for (const ReadOtherwise& r : kReadOtherwise) {
            if (toUtf8(c.spelling) == r.word && (std::string(r.predicate) == "*" || predicate == r.predicate)) {
                cell.left = true;
                // The answer the analysis gives: no finding where the calling word is lost, a finding where the
                // predicate is.
                cell.leftAnswer = cell.expected == "-" ? "«" + toUtf8(c.spelling) + "»" : "-";
                cell.reason = r.reason;
            }
        }
        m.cells.push_back(std::move(cell));
    };
    for (const Caller& c : calling) {
        const std::string word = toUtf8(c.spelling);
        for (const std::u16string& p : affirmative) {
            add(c, "affirmative", toUtf8(p), word + toUtf8(p) + "だ。", "«" + word + "»");
            add(c, "answered", toUtf8(p), word + place(kAnswers.at(c.id), p), "-");
        }
        if (c.id == kCallsForNegation) {
            for (const std::u16string& p : meaningNegative) {
                add(c, "negative meaning", toUtf8(p), word + toUtf8(p) + "だ。", c.takesMeaning ? "-" : "«" + word + "»");
            }
        }
        for (const char* nai : {"問題なしだ。", "問題無しだ。", "意味なし。"}) {
            add(c, "なし", nai, word + nai, kAnsweredByNai.count(c.id) != 0 ? "-" : "«" + word + "»");
        }
    }
    std::cout << "calling words in every spelling " << calling.size() << ", predicates affirmative "
              << affirmative.size() << ", negative in meaning " << meaningNegative.size() << std::endl;
    ferro::matrix::expectCellsRight(m, "呼応表現", "4=1");
}

}  // namespace
