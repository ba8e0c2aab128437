// The doubled-words rule (重ね言葉, host option 25) over every row of data/rules/doubled-words.tsv, each example
// also written with a comma (、 and ，) after the earlier word: the comma goes with a word the candidate drops
// (まだ、時期尚早だ → 時期尚早だ, 元旦の、朝に → 元旦に) and stays after one it keeps (頭痛が、痛い → 頭が、痛い), so
// that no candidate begins with the punctuation that followed what it drops. The examples are read first; each
// comma cell must give their candidates with the comma put back where it belongs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/matrix/rule_matrix.h"
#include "platform/codec.h"
#include "tools/ferrolint-analyze/analyze.h"

namespace {

using ferro::matrix::Cell;
using ferro::matrix::CellResult;
using ferro::matrix::Matrix;

struct Row {
    std::string carrier, partner, context, example;
    // Of each rewrite: the text that stands where the partner and its context word stood (empty when both go), and
    // whether the word right before the comma (the context word, else the partner) is dropped.
    std::vector<std::pair<std::string, bool>> heads;
    int line = 0;
};

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(text);
    while (std::getline(in, cell, separator)) out.push_back(cell);
    if (!text.empty() && text.back() == separator) out.emplace_back();
    return out;
}

std::vector<Row> readRows() {
    std::ifstream in(std::string(FERROLINT_SOURCE_DIR) + "/data/rules/doubled-words.tsv");
    std::vector<Row> rows;
    std::string line;
    bool header = true;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string> cells = split(line, '\t');
        if (cells.size() < 12) continue;
        Row row{cells[0], cells[3], cells[6] == "-" ? "" : cells[6], cells[11], {}, number};
        for (const std::string& rewrite : split(cells[10], '|')) {
            const std::vector<std::string> parts = split(rewrite, ',');
            if (parts.size() != 5) continue;
            const std::string partner = parts[0] == "-" ? "" : parts[0];
            const std::string context = row.context.empty() || parts[2] == "-" ? "" : parts[2];
            const bool dropped = row.context.empty() ? partner.empty() : context.empty();
            row.heads.emplace_back(partner + context, dropped);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool allHiragana(const std::string& text) {
    const std::u16string wide = ferro::platform::fromUtf8(text);
    return std::all_of(wide.begin(), wide.end(), [](char16_t c) { return c >= u'ぁ' && c <= u'ゖ'; });
}

// Where the comma goes in the example: right before the carrier when only the partner's ending or particles stand
// between them (新しい、新製品, 頭痛が、痛い), else after the partner and its context word (約、三時間ほど).
std::size_t commaPlace(const Row& row) {
    const std::size_t at = row.example.find(row.partner);
    if (at == std::string::npos) return std::string::npos;
    std::size_t end = at + row.partner.size();
    const std::size_t carrier = row.example.find(row.carrier, end);
    if (carrier != std::string::npos && allHiragana(row.example.substr(end, carrier - end))) return carrier;
    if (!row.context.empty() && row.example.compare(end, row.context.size(), row.context) == 0) end += row.context.size();
    return end;
}

// The answer the comma cell must give, from the example's: every mended sentence with the comma where the rewrite
// keeps the word before it, and without it where the rewrite drops that word.
std::string withComma(const Row& row, const std::string& answer, const std::string& comma) {
    if (answer == "-" || answer.empty()) return answer;
    const std::size_t start = row.example.find(row.partner);
    std::string out;
    std::size_t from = 0;
    while (from <= answer.size()) {
        std::size_t bar = answer.find(" | ", from);
        if (bar == std::string::npos) bar = answer.size();
        std::string mended = answer.substr(from, bar - from);
        if (mended.starts_with("«")) {
            mended = "«" + row.partner + "»";  // the flagged phrase holds the partner, whatever follows it
        } else {
            // The rewrite whose kept text stands there, the longest first.
            const std::pair<std::string, bool>* best = nullptr;
            for (const auto& head : row.heads) {
                if (mended.compare(start, head.first.size(), head.first) != 0) continue;
                if (best == nullptr || head.first.size() > best->first.size()) best = &head;
            }
            if (best != nullptr && !best->second) mended.insert(start + best->first.size(), comma);
        }
        out += (out.empty() ? "" : " | ") + mended;
        from = bar + 3;
    }
    return out;
}

// Rows whose pair a comma takes apart: the analyser reads a word otherwise after it, or the comma adds a phrase
// border the row allows not (span 0x0020). No finding there, with or without a candidate.
struct ApartRow {
    const char* carrier;
    const char* partner;
    const char* reason;
};
constexpr ApartRow kApart[] = {
    {"前後", "約", "約、 stands as a phrase of its own: two phrase borders to 前後, the row allows one"},
    {"現在", "今", "今 before a comma is the noun イマ, not the prefix コン of 今現在"},
    {"より", "従来", "より after a comma is the adverb (より良い), not the particle of 従来より"},
    {"日", "元旦", "日 after a comma is the noun ヒ, not the suffix of 元旦の日"},
    {"ごと", "毎日", "毎日 before a comma is the noun of time, not the adverb the row names"},
};

const ApartRow* apart(const Row& row) {
    for (const ApartRow& a : kApart) {
        if (row.carrier == a.carrier && row.partner == a.partner) return &a;
    }
    return nullptr;
}

TEST(DoubledWordsMatrix, TheCommaGoesWithTheDroppedWord) {
    const std::vector<Row> rows = readRows();
    ASSERT_GE(rows.size(), 100u) << "data/rules/doubled-words.tsv is missing or cut short";
    Matrix plain;
    plain.table = "doubled-words-examples";
    for (const Row& row : rows) {
        Cell c;
        c.row = row.carrier + " / " + row.partner;
        c.form = "example";
        c.neighbour = "-";
        c.sentence = row.example;
        c.source = "doubled-words.tsv:" + std::to_string(row.line);
        plain.cells.push_back(std::move(c));
    }
    ferro::testing::InstalledHost host;
    ASSERT_TRUE(host.install("matrix-doubled-words", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR));
    ferro::tools::EngineChain chain;
    const std::vector<CellResult> examples = ferro::matrix::runMatrix(host, chain, plain, "重ね言葉", "25=1");

    Matrix commas;
    commas.table = "doubled-words-commas";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        // Every example is found, with candidates that mend it.
        EXPECT_TRUE(examples[i].faults.empty() && examples[i].got != "-") << ferro::matrix::describe(examples[i]);
        const std::size_t place = commaPlace(row);
        ASSERT_NE(place, std::string::npos) << "no partner in the example of line " << row.line;
        for (const std::string comma : {"、", "，"}) {
            Cell c = plain.cells[i];
            c.form = "comma " + comma;
            c.sentence = row.example.substr(0, place) + comma + row.example.substr(place);
            c.expected = withComma(row, examples[i].got, comma);
            if (const ApartRow* a = apart(row)) {
                c.expected = "-";
                c.reason = a->reason;
            }
            commas.cells.push_back(std::move(c));
        }
    }
    const std::vector<CellResult> results = ferro::matrix::runMatrix(host, chain, commas, "重ね言葉", "25=1");
    host.remove();
    for (const CellResult& r : results) {
        if (!r.right) ADD_FAILURE() << ferro::matrix::describe(r);
    }
    const ferro::matrix::MatrixSummary s = ferro::matrix::summarise(results);
    std::cout << "matrix " << commas.table << ": rows " << rows.size() << ", cells " << s.cells << ", right " << s.right
              << ", wrong " << s.wrong << std::endl;
}

// Pairs of the data with 、, ， or , after the earlier word, at the start and after other words; written apart from
// the rule's code and tests.
TEST(DoubledWordsMatrix, CommasWrittenApart) {
    ferro::matrix::expectMatrixRight(std::string(FERROLINT_SOURCE_DIR) + "/engine/rules/style/host_tests/matrix/doubled-words-comma",
                                     "重ね言葉", "25=1");
}

}  // namespace
