// The numeral rule's grouping fault over the lexicon's counters and units, generated from IPADIC (every counter,
// 名詞,接尾,助数詞) and data/units.tsv (every unit symbol and name, the units with the common prefixes): values listed
// with commas (two to four of them, 10,20,100 and 300,1,200) before each of them and before the words that show a
// list or a choice, and amounts grouped wrongly (1,2,345) before the same words.
// - Listed values are never joined into one number, whatever follows them.
// - An amount grouped wrongly is reported with its right grouping, also before a choice (1,2,345円またはそれ以上);
//   only a word that names the values a set of kinds (の2種類, のいずれか, から選べる) makes it a list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "engine/rules/notation/suusi_ayamari_func.h"
#include "lexicon_forms.h"

namespace zmprf {
namespace {

using namespace lexicontest;
using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;

// Every counter of IPADIC and every unit of the unit table, as written after a number.
std::vector<std::u16string> countWords() {
    std::set<std::u16string> words;
    for (const IpadicEntry& e : ipadic()) {
        if (e.pos == u"名詞" && e.sub1 == u"接尾" && e.sub2 == u"助数詞") words.insert(e.surface);
    }
    const char* source = std::getenv("FERROLINT_SOURCE_DIR");
    std::ifstream in(std::string(source != nullptr ? source : ".") + "/data/units.tsv");
    std::vector<std::u16string> prefixes, units;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        for (std::size_t from = 0;;) {
            const std::size_t tab = line.find('\t', from);
            cells.push_back(line.substr(from, tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        if (cells.size() < 3 || cells[0] == "kind") continue;
        if (cells[0] == "prefix") {
            prefixes.push_back(fromUtf8(cells[1]));
            continue;
        }
        if (cells[0] == "unit") units.push_back(fromUtf8(cells[1]));
        words.insert(fromUtf8(cells[1]));
        words.insert(fromUtf8(cells[2]));
    }
    for (const std::u16string& u : units) {
        for (const std::u16string& p : prefixes) words.insert(p + u);
    }
    return {words.begin(), words.end()};
}

std::u16string digitsOf(const std::u16string& s) {
    std::u16string out;
    for (char16_t c : s) {
        if (c >= u'0' && c <= u'9') out.push_back(c);
        if (c >= u'０' && c <= u'９') out.push_back(static_cast<char16_t>(c - u'０' + u'0'));
    }
    return out;
}

TEST(NumeralValuesLexicon, ListedValuesAreNeverJoinedAndAnAmountGroupedWronglyIsReported) {
    const std::vector<std::u16string> counts = countWords();
    ASSERT_GT(counts.size(), 600u) << "IPADIC's counters or data/units.tsv are missing";
    // Two to four round values of one scale, with ASCII and full-width commas.
    const std::vector<std::u16string> listed = {u"30,50", u"300,1,200", u"5,10,100", u"300，1，200", u"10,20,50,100"};
    // Amounts grouped wrongly, with the grouping a candidate gives them.
    const std::vector<std::pair<std::u16string, std::u16string>> amounts = {
        {u"1,2,345", u"12,345"}, {u"12,34,567", u"1,234,567"}, {u"1，2，345", u"12，345"}};
    // After the count word: words that name a set of kinds, choices and other words after a list.
    struct After {
        const char16_t* text;
        bool namesKinds;
    };
    const After afters[] = {{u"の2種類だ。", true},     {u"のいずれかだ。", true}, {u"から選べる。", true},
                            {u"または無料だ。", false}, {u"かそれ以上だ。", false}, {u"の3段階だ。", false},
                            {u"など様々だ。", false},   {u"だ。", false}};
    struct Form {
        std::u16string sentence, written, right;
        bool listedValues, namesKinds;
    };
    std::vector<Form> forms;
    for (const std::u16string& c : counts) {
        for (const After& a : afters) {
            for (const std::u16string& v : listed) forms.push_back({u"料金は" + v + c + a.text, v, {}, true, a.namesKinds});
            // A large unit (万, 億) is part of the numeral, which the rule reads with its units.
            if (c.find_first_of(u"万億兆") != std::u16string::npos) continue;
            for (const auto& [v, right] : amounts) {
                forms.push_back({u"料金は" + v + c + a.text, v, right, false, a.namesKinds});
            }
        }
    }
    auto batch = BatchEngine::with<SuusiAyamariFunc>("SuusiAyamariFunc");
    batch.engine().setIntegerOption(u"数詞表記", 15);
    batch.engine().setIntegerOption(u"数詞表記桁区切り", 0);
    std::vector<std::u16string> sentences;
    for (const Form& f : forms) sentences.push_back(f.sentence);
    const auto found = batch.run(sentences);
    std::size_t joined = 0, missed = 0, listedForms = 0, amountForms = 0, reported = 0;
    std::string faults;
    const std::size_t at = 3;  // 料金は
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const Form& f = forms[i];
        (f.listedValues ? listedForms : amountForms) += 1;
        const Finding* over = nullptr;
        for (const Finding& g : found[i]) {
            if (g.start == at && g.text == f.written) over = &g;
        }
        if (over != nullptr) ++reported;
        if (f.listedValues) {
            // No candidate that joins the values into one number.
            for (const Finding& g : found[i]) {
                for (const std::u16string& c : g.candidates) {
                    if (digitsOf(c) == digitsOf(f.written)) {
                        if (++joined <= 40) faults += "\n  joined: " + toUtf8(f.sentence) + " → " + toUtf8(c);
                    }
                }
            }
        } else if (!f.namesKinds) {
            const bool right = over != nullptr && over->candidates.size() == 1 && over->candidates[0] == f.right;
            if (!right) {
                std::string got = over == nullptr ? "no finding" : "candidates";
                if (over != nullptr) {
                    for (const std::u16string& c : over->candidates) got += " " + toUtf8(c);
                }
                if (++missed <= 40) faults += "\n  amount: " + toUtf8(f.sentence) + " → " + got;
            }
        }
    }
    std::printf("numeral values lexicon: %zu count words × %zu following words: %zu forms of listed values, %zu of "
                "amounts grouped wrongly; %zu reported, %zu joined, %zu amounts not reported with their grouping\n",
                counts.size(), std::size(afters), listedForms, amountForms, reported, joined, missed);
    EXPECT_EQ(joined + missed, 0u) << faults;
}

}  // namespace
}  // namespace zmprf
