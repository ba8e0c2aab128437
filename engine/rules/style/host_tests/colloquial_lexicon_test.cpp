// The colloquial-expression rule (くだけた表現, host options 33 and 34 on) over every form the lexicon holds of the
// classes a reader found wrong, generated from IPADIC's CSV sources (package mecab-ipadic) and the rule's own pattern
// table, and run through the host as the rule matrices are (every candidate put back, read by the candidate guard
// and checked again):
//   - じゃね closing a sentence or a quotation after a noun, after the ん of explanation and after a clause: a
//     finding without candidate, never ではね or のじゃね;
//   - the copula じゃ of old speech after every noun in a verb's continuative shape (決まり, 答え), before ！ and 」:
//     a finding without candidate, as after any noun, never では;
//   - the volitional of ちゃう and じゃう said short (寝ちゃおっかな) after every verb's te-form: てしまおうかな, never ては;
//   - とる after every verb's te-form and its て (見てとった): the verb 取る, no finding;
//   - ちょっと before every symbol IPADIC holds (a call, a refusal left unsaid): a finding without candidate, never
//     少し; ちょっとやそっと: no finding; before every adjective: 少し;
//   - every common noun of IPADIC written in kana whose kana begin with a colloquial word of the table (とこや,
//     まんまる): no finding.
// Each test prints "lexicon CLASS: forms N, cells C, right R, left L" to the test log. Cells known wrong are listed
// with their reason in matrix/colloquial-lexicon-left.tsv and fail only when their answer changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/matrix/lexicon_forms.h"
#include "host/tests/matrix/rule_matrix.h"
#include "platform/codec.h"
#include "tools/ferrolint-analyze/analyze.h"

namespace {

using ferro::matrix::Cell;
using ferro::matrix::Matrix;
using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;

const std::string kSource = FERROLINT_SOURCE_DIR;

// The entries of one CSV file of IPADIC as the file's cells (surface 0, part of speech and sub-classes 4-7,
// conjugation type and form 8-9, base form 10, reading 11; the context ids and cost left empty).
std::vector<std::vector<std::string>> ipadicRows(const std::string& file) {
    std::vector<std::vector<std::string>> rows;
    for (const ferro::matrix::IpadicEntry& e : ferro::matrix::ipadicEntries(file)) {
        rows.push_back({toUtf8(e.surface), "", "", "", toUtf8(e.pos), toUtf8(e.sub1), toUtf8(e.sub2), toUtf8(e.sub3),
                        toUtf8(e.ctype), toUtf8(e.cform), toUtf8(e.base), toUtf8(e.reading), toUtf8(e.reading)});
    }
    return rows;
}

std::u16string hiragana(std::u16string_view katakana) {
    std::u16string out(katakana);
    for (char16_t& c : out) {
        if (c >= u'ァ' && c <= u'ヶ') c = static_cast<char16_t>(c - 0x60);
    }
    return out;
}

bool allOf(std::u16string_view s, char16_t first, char16_t last, std::u16string_view also = u"ー") {
    if (s.empty()) return false;
    for (char16_t c : s) {
        if ((c < first || c > last) && also.find(c) == std::u16string_view::npos) return false;
    }
    return true;
}
bool isHiragana(std::u16string_view s) { return allOf(s, u'ぁ', u'ゖ'); }
bool isKatakana(std::u16string_view s) { return allOf(s, u'ァ', u'ヺ', u"ー・"); }

bool classical(const std::string& ctype) {
    return ctype.rfind("文語", 0) == 0 || ctype.rfind("四段", 0) == 0 || ctype.rfind("上二", 0) == 0 ||
           ctype.rfind("下二", 0) == 0 || ctype == "ラ変" || ctype == "五段・ワ行ウ音便";
}

// The te-form of every independent verb IPADIC holds, without its て or で (書い, 飲ん, 見, 話し, 来, 案じ), with
// whether the te is voiced; one per distinct form.
std::vector<std::pair<std::string, bool>> teForms() {
    std::set<std::pair<std::string, bool>> seen;
    std::vector<std::pair<std::string, bool>> out;
    for (const auto& c : ipadicRows("Verb.csv")) {
        const std::string& ctype = c[8];
        const std::string& cform = c[9];
        if (c[5] != "自立" || classical(ctype)) continue;
        const bool fiveStep = ctype.rfind("五段", 0) == 0;
        const bool plainTe = !fiveStep || ctype == "五段・サ行";
        if (!(cform == "連用タ接続" || (plainTe && cform == "連用形"))) continue;
        const std::u16string surface = fromUtf8(c[0]);
        const bool voiced = fiveStep && (surface.back() == u'ん' || (ctype == "五段・ガ行" && surface.back() == u'い'));
        if (seen.insert({c[0], voiced}).second) out.push_back({c[0], voiced});
    }
    return out;
}

// The words the colloquial rule's rows replace wherever they stand (the surfaces in hiragana, two kana or more, of
// the word rows, ばっか and とこ), read from its pattern table.
std::set<std::u16string> colloquialWords() {
    std::ifstream in(kSource + "/data/rules/colloquial-patterns.tsv");
    std::set<std::u16string> words;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        if (cells.size() != 21 || cells[0].rfind("main", 0) != 0 || cells[0] == "main-off") continue;
        const std::u16string text = fromUtf8(cells[1]);
        const std::string& category = cells[18];
        if (isHiragana(text) && text.size() >= 2 &&
            (category == "256" || category == "257" || category == "5" || category == "13")) {
            words.insert(text);
        }
    }
    return words;
}

// Known wrong cells: class, form, neighbour, got, reason.
std::map<std::tuple<std::string, std::string, std::string>, std::string> leftCells() {
    std::map<std::tuple<std::string, std::string, std::string>, std::string> out;
    for (const auto& cells : ferro::matrix::sourceTableRows("engine/rules/style/host_tests/matrix/colloquial-lexicon-left.tsv")) {
        if (cells.size() >= 4) out[{cells[0], cells[1], cells[2]}] = cells[3];
    }
    return out;
}

// Builds the cells of one class and runs them through the host.
class LexiconClass {
public:
    explicit LexiconClass(std::string name) { matrix_.table = std::move(name); }

    // One cell: the form (the word the cell is made of), the neighbour (the frame's name), sentence and answer.
    void add(const std::string& form, const std::string& neighbour, const std::string& sentence,
             const std::string& expected) {
        Cell c;
        c.row = matrix_.table;
        c.form = form;
        c.neighbour = neighbour;
        c.sentence = sentence;
        c.expected = expected;
        c.source = "generated";
        forms_.insert(form);
        matrix_.cells.push_back(std::move(c));
    }

    void run() {
        ASSERT_FALSE(matrix_.cells.empty()) << "no forms: IPADIC's CSV sources are missing (package mecab-ipadic)";
        const auto left = leftCells();
        for (Cell& c : matrix_.cells) {
            auto it = left.find({c.row, c.form, c.neighbour});
            if (it != left.end()) {
                c.left = true;
                c.leftAnswer = it->second;
            }
        }
        ferro::testing::InstalledHost host;
        ASSERT_TRUE(host.install("lexicon-" + matrix_.table, FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR));
        ferro::tools::EngineChain chain;
        const auto results = ferro::matrix::runMatrix(host, chain, matrix_, "くだけた表現", "33=1,34=1");
        host.remove();
        const auto s = ferro::matrix::summarise(results);
        for (const auto& r : results) {
            if (!r.right && !(r.cell->left && r.got == r.cell->leftAnswer)) ADD_FAILURE() << ferro::matrix::describe(r);
        }
        std::cout << "lexicon " << matrix_.table << ": forms " << forms_.size() << ", cells " << s.cells << ", right "
                  << s.right << ", wrong " << s.wrong << ", left " << s.left << std::endl;
        ::testing::Test::RecordProperty("forms", static_cast<int>(forms_.size()));
        ::testing::Test::RecordProperty("cells", static_cast<int>(s.cells));
    }

    std::size_t forms() const { return forms_.size(); }

private:
    Matrix matrix_;
    std::set<std::string> forms_;
};

// じゃね closing a sentence (？) or a quotation (」と) after a noun: every 10th common noun of IPADIC (名詞,一般, in the
// file's order), after the の of a possessive and after a na-adjective (every 5th), after the ん of explanation
// (every adjective and every 10th verb's terminal form) and after the から of a reason.
TEST(ColloquialLexicon, JaNeClosingASentenceHasNoCandidate) {
    LexiconClass cls("jane");
    std::size_t k = 0;
    for (const auto& c : ipadicRows("Noun.csv")) {
        if (c[5] != "一般" || (k++ % 10) != 0) continue;
        const std::string& noun = c[0];
        cls.add(noun, "？", "あれ、" + noun + "じゃね？", "«じゃね»");
        cls.add(noun, "」と", "「これは" + noun + "じゃね」と祖父は言った。", "«じゃね»");
        if (k % 50 == 1) {
            cls.add(noun, "のじゃね？", "これ、" + noun + "のじゃね？", "«じゃね»");
            cls.add(noun, "だからじゃね？", noun + "だからじゃね？", "«じゃね»");
        }
    }
    k = 0;
    for (const auto& c : ipadicRows("Noun.adjv.csv")) {
        if ((k++ % 5) != 0) continue;
        cls.add(c[0], "じゃね？", "それ、" + c[0] + "じゃね？", "«じゃね»");
    }
    for (const auto& c : ipadicRows("Adj.csv")) {
        if (c[5] != "自立" || c[9] != "基本形") continue;
        cls.add(c[0], "んじゃね？", "それ、" + c[0] + "んじゃね？", "«じゃね»");
    }
    k = 0;
    for (const auto& c : ipadicRows("Verb.csv")) {
        if (c[5] != "自立" || c[9] != "基本形" || classical(c[8]) || (k++ % 10) != 0) continue;
        cls.add(c[0], "んじゃね」と", "「彼も" + c[0] + "んじゃね」と言った。", "«じゃね»");
    }
    cls.run();
}

// The copula じゃ of old speech after every noun of IPADIC whose spelling is a verb's continuative (IPADIC's 連用形
// of an independent verb): before ！ and before 」と, a finding without candidate.
TEST(ColloquialLexicon, OldSpeechJaAfterEveryContinuativeNoun) {
    std::set<std::string> continuatives;
    for (const auto& c : ipadicRows("Verb.csv")) {
        if (c[5] == "自立" && c[9] == "連用形") continuatives.insert(c[0]);
    }
    std::set<std::string> nouns;
    for (const char* file : {"Noun.csv", "Noun.verbal.csv", "Noun.adjv.csv", "Noun.adverbal.csv"}) {
        for (const auto& c : ipadicRows(file)) {
            if (continuatives.count(c[0]) != 0) nouns.insert(c[0]);
        }
    }
    LexiconClass cls("oldja");
    for (const std::string& noun : nouns) {
        cls.add(noun, "！", "これが" + noun + "じゃ！", "«じゃ»");
        cls.add(noun, "」と", "「それが" + noun + "じゃ」と老人は言った。", "«じゃ»");
    }
    cls.run();
}

// The volitional of ちゃう and じゃう with its う said short before かな, after every verb's te-form: the candidate is
// てしまおうかな (でしまおうかな after a voiced te), never ては; before っと the う comes back before it.
TEST(ColloquialLexicon, VolitionalSaidShortAfterEveryTeForm) {
    LexiconClass cls("chao");
    std::size_t k = 0;
    for (const auto& [te, voiced] : teForms()) {
        const std::string cha = voiced ? "じゃ" : "ちゃ";
        const std::string te2 = voiced ? "でしま" : "てしま";
        cls.add(te, "かな", "先に、" + te + cha + "おっかな。", "先に、" + te + te2 + "おうかな。");
        if ((k++ % 20) == 0) cls.add(te, "っと", "先に、" + te + cha + "おっと。", "先に、" + te + te2 + "おうっと。");
    }
    cls.run();
}

// とる after every verb's te-form and its て or で (見てとった, 読んでとった): the verb 取る, never the contraction of
// ている; no finding.
TEST(ColloquialLexicon, ToruAfterTheTeParticleIsTheVerb) {
    LexiconClass cls("tetoru");
    for (const auto& [te, voiced] : teForms()) {
        cls.add(te, "とった", "様子を" + te + (voiced ? "で" : "て") + "とった。", "-");
    }
    cls.run();
}

// ちょっと before every symbol of IPADIC but letters, opening brackets and the blank: opening the sentence or after
// は, a call or a refusal left unsaid, no finding, but before a comma that a predicate follows (ちょっと、何するの), the
// adverb with a pause as often as a call, a finding without candidate; after a word of quantity (もうちょっと, あと
// ちょっと) the amount, 少し, before every symbol alike; before the や of ちょっとやそっと in every frame, no finding;
// and before every adjective of IPADIC but the table's own, the adverb: 少し.
TEST(ColloquialLexicon, ChottoOnlyBeforeItsPredicate) {
    LexiconClass cls("chotto");
    std::set<std::string> seen;
    for (const auto& c : ipadicRows("Symbol.csv")) {
        // Letters IPADIC files as symbols are left out: the iteration and ditto marks (々, ゝ, ヽ, 〃), 〆, 〇, 仝
        // and the katakana ノ.
        const std::u16string symbol = fromUtf8(c[0]);
        const bool letter = symbol.find_first_of(u"々ゝゞヽヾ〃〆〇仝ノ") != std::u16string::npos;
        if (c[5] == "アルファベット" || c[5] == "括弧開" || c[5] == "空白" || letter || !seen.insert(c[0]).second) {
            continue;
        }
        const bool comma = c[0] == "、" || c[0] == "，";
        cls.add(c[0], "opening", "ちょっと" + c[0] + "何するの。", comma ? "«ちょっと»" : "-");
        cls.add(c[0], "after は", "今日はちょっと" + c[0], "-");
        cls.add(c[0], "after もう", "もうちょっと" + c[0], "もう少し" + c[0]);
    }
    for (const char* frame : {"ちょっとやそっとでは壊れない。", "ちょっとやそっとの雨では中止にならない。",
                              "「ちょっとやそっとじゃ驚かない」と彼は言った。", "それは、ちょっとやそっとの努力では無理だ。"}) {
        cls.add("ちょっとやそっと", frame, frame, frame == std::string("「ちょっとやそっとじゃ驚かない」と彼は言った。")
                                                  ? "「ちょっとやそっとでは驚かない」と彼は言った。"
                                                  : "-");
    }
    // (The table's own colloquial adjectives, ちっさい and つまんない, take a finding of their own.)
    const std::set<std::u16string> words = colloquialWords();
    for (const auto& c : ipadicRows("Adj.csv")) {
        if (c[5] != "自立" || c[9] != "基本形" || !seen.insert(c[0]).second) continue;
        const std::u16string adjective = fromUtf8(c[0]);
        const auto colloquial = [&](const std::u16string& w) { return adjective.starts_with(w); };
        if (std::any_of(words.begin(), words.end(), colloquial)) continue;
        cls.add(c[0], "predicate", "この部屋はちょっと" + c[0] + "。", "この部屋は少し" + c[0] + "。");
    }
    cls.run();
}

// Every common noun of IPADIC (一般, サ変接続, 形容動詞語幹, 副詞可能) spelt with a kanji or in hiragana whose reading
// in hiragana begins with a colloquial word the rule replaces (とこ of とこや, まんま of まんまる, さっき of
// さっきょく) and goes on after it, written in kana before を, に and は: no finding.
TEST(ColloquialLexicon, KanaNounsThatBeginWithAColloquialWord) {
    const std::set<std::u16string> words = colloquialWords();
    ASSERT_FALSE(words.empty());
    std::set<std::u16string> kana;
    for (const char* file : {"Noun.csv", "Noun.verbal.csv", "Noun.adjv.csv", "Noun.adverbal.csv"}) {
        for (const auto& c : ipadicRows(file)) {
            if (isKatakana(fromUtf8(c[0]))) continue;
            const std::u16string reading = hiragana(fromUtf8(c[11]));
            if (!isHiragana(reading)) continue;
            for (const std::u16string& w : words) {
                if (reading.size() > w.size() && reading.starts_with(w)) {
                    kana.insert(reading);
                }
            }
        }
    }
    LexiconClass cls("kana-nouns");
    for (const std::u16string& k : kana) {
        const std::string noun = toUtf8(k);
        cls.add(noun, "を", "この" + noun + "を見た。", "-");
        cls.add(noun, "に", "町の" + noun + "に行った。", "-");
        cls.add(noun, "は", noun + "はどこですか。", "-");
    }
    cls.run();
}

}  // namespace
