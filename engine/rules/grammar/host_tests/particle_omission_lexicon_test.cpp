// The missing-particle rule (助詞抜け, host option 0) over what the lexicon holds. A noun ending in a verb's
// continuative is one noun, before ある and なし as anywhere (字下げあり, 段落下げなし): every such compound of IPADIC
// (a noun and the continuative of one of its verbs, read as their two readings: 値下げ, 肩入れ, 色分け) and, for every
// continuative they end in, three it does not hold (段落下げ, 字送り), in the frames of a document's settings. And
// ごし after a noun is the suffix 越し (喉ごし, 窓ごし): a sample of IPADIC's common nouns before ごし and 越し.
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
using ferro::matrix::hasKanjiOrKatakana;
using ferro::platform::toUtf8;

// Continuatives MeCab reads as another word after a noun it does not know, left out of the built compounds (the
// compounds IPADIC holds with them stay): 並び before なし is the adjective 並びない, 可愛がり is cut 可愛+が+り, 向い and
// 結い are read as the euphonic forms of 向く and 結く, 狂わせ as 狂わ and the causative せ.
const std::set<std::u16string> kReadOtherwise = {u"並び", u"可愛がり", u"向い", u"結い", u"狂わせ"};
// Nouns MeCab does not keep whole before ごし: 序次 (序+次ご+し, read as 次ぐ) and 私僕 (two pronouns).
const std::set<std::u16string> kNotWhole = {u"序次", u"私僕"};

struct Compound {
    std::u16string noun, head, continuative;
    bool inIpadic = false;
};

std::vector<Compound> compounds() {
    const std::vector<IpadicEntry> verbs = ferro::matrix::ipadicEntries("Verb.csv");
    std::vector<IpadicEntry> nouns = ferro::matrix::ipadicEntries("Noun.csv");
    for (const char* file : {"Noun.verbal.csv", "Noun.adjv.csv"}) {
        std::vector<IpadicEntry> some = ferro::matrix::ipadicEntries(file);
        nouns.insert(nouns.end(), some.begin(), some.end());
    }
    // The continuatives of one-step and five-step verbs, and the spellings IPADIC also gives an adjective's form or
    // a prefix (汚し, 荒し, 干し), which MeCab reads as those where it meets them in a compound it does not know.
    std::map<std::u16string, std::set<std::u16string>> continuatives;
    for (const IpadicEntry& e : verbs) {
        if (e.sub1 == u"自立" && e.cform == u"連用形" && (e.ctype == u"一段" || e.ctype.starts_with(u"五段")))
            continuatives[e.surface].insert(e.reading);
    }
    std::set<std::u16string> otherWords;
    for (const char* file : {"Adj.csv", "Prefix.csv"}) {
        for (const IpadicEntry& e : ferro::matrix::ipadicEntries(file)) otherWords.insert(e.surface);
    }
    std::map<std::u16string, std::set<std::u16string>> nounReadings;
    for (const IpadicEntry& e : nouns) {
        if (e.sub1 == u"一般" || e.sub1 == u"サ変接続" || e.sub1 == u"形容動詞語幹") nounReadings[e.surface].insert(e.reading);
    }
    std::vector<Compound> out;
    std::set<std::u16string> known;
    for (const IpadicEntry& e : nouns) {
        if ((e.sub1 != u"一般" && e.sub1 != u"サ変接続") || known.count(e.surface) != 0) continue;
        for (std::size_t cut = 1; cut < e.surface.size(); ++cut) {
            const std::u16string head = e.surface.substr(0, cut), tail = e.surface.substr(cut);
            const auto c = continuatives.find(tail);
            const auto n = nounReadings.find(head);
            if (c == continuatives.end() || n == nounReadings.end() || !hasKanjiOrKatakana(head) ||
                !hasKanjiOrKatakana(tail)) {
                continue;
            }
            const bool readAsTwo = std::any_of(c->second.begin(), c->second.end(), [&](const std::u16string& r) {
                return e.reading.size() > r.size() && e.reading.ends_with(r) &&
                       n->second.count(e.reading.substr(0, e.reading.size() - r.size())) != 0;
            });
            if (!readAsTwo) continue;
            out.push_back({e.surface, head, tail, true});
            known.insert(e.surface);
            break;
        }
    }
    for (const auto& [surface, readings] : nounReadings) known.insert(surface);
    // Compounds IPADIC does not hold: each continuative after three heads of other compounds, in turn.
    std::vector<std::u16string> heads, tails;
    for (const Compound& c : out) {
        heads.push_back(c.head);
        if (otherWords.count(c.continuative) == 0 && kReadOtherwise.count(c.continuative) == 0)
            tails.push_back(c.continuative);
    }
    std::sort(heads.begin(), heads.end());
    heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
    std::sort(tails.begin(), tails.end());
    tails.erase(std::unique(tails.begin(), tails.end()), tails.end());
    const std::size_t ipadicCount = out.size();
    for (std::size_t t = 0; t < tails.size() && !heads.empty(); ++t) {
        int added = 0;
        for (std::size_t k = 0; k < heads.size() && added < 3; ++k) {
            const std::u16string& head = heads[(t * 7 + k) % heads.size()];
            if (known.count(head + tails[t]) != 0) continue;
            out.push_back({head + tails[t], head, tails[t], false});
            ++added;
        }
    }
    std::cout << "compounds of a noun and a continuative: " << ipadicCount << " of IPADIC, "
              << out.size() - ipadicCount << " built of its heads and " << tails.size() << " continuatives"
              << std::endl;
    return out;
}

TEST(GrammarMatrix, CompoundsOfAContinuativeBeforeHavingOrNot) {
    const std::vector<Compound> list = compounds();
    ASSERT_GT(list.size(), 2000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    static const char* const kFrames[] = {"{}ありを選びます。", "{}なしです。", "この段落は{}ありです。", "引用（{}あり）",
                                          "{}を選びます。"};
    ferro::matrix::Matrix m;
    m.table = "compound-continuatives";
    for (const Compound& c : list) {
        for (const char* frame : kFrames) {
            std::string sentence = frame;
            sentence.replace(sentence.find("{}"), 2, toUtf8(c.noun));
            Cell cell;
            cell.row = toUtf8(c.noun);
            cell.form = c.inIpadic ? "IPADIC" : "built";
            cell.neighbour = frame;
            cell.sentence = sentence;
            cell.expected = "-";
            cell.source = c.inIpadic ? "IPADIC's compound" : "head × continuative";
            m.cells.push_back(std::move(cell));
        }
    }
    ferro::matrix::expectCellsRight(m, "助詞抜け", "0=1");
}

TEST(GrammarMatrix, NounsBeforeGoshi) {
    std::vector<std::u16string> nouns;
    std::size_t seen = 0;
    for (const IpadicEntry& e : ferro::matrix::ipadicEntries("Noun.csv")) {
        // Every fifteenth common noun written with a kanji or katakana (a kana noun may run into ご: りんご+し).
        if (e.sub1 != u"一般" || !hasKanjiOrKatakana(e.surface) || !hasKanjiOrKatakana(e.surface.substr(e.surface.size() - 1)))
            continue;
        if (seen++ % 15 == 0 && kNotWhole.count(e.surface) == 0) nouns.push_back(e.surface);
    }
    ASSERT_GT(nouns.size(), 2000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    ferro::matrix::Matrix m;
    m.table = "nouns-before-goshi";
    for (const std::u16string& n : nouns) {
        for (const char* frame : {"{}ごしがよい。", "{}ごしに見る。", "{}越しに見る。"}) {
            std::string sentence = frame;
            sentence.replace(sentence.find("{}"), 2, toUtf8(n));
            Cell cell;
            cell.row = toUtf8(n);
            cell.form = "noun";
            cell.neighbour = frame;
            cell.sentence = sentence;
            cell.expected = "-";
            cell.source = "IPADIC's Noun.csv";
            m.cells.push_back(std::move(cell));
        }
    }
    std::cout << "nouns before ごし and 越し: " << nouns.size() << std::endl;
    ferro::matrix::expectCellsRight(m, "助詞抜け", "0=1");
}

// The settings of a document (字下げあり, 字送りなし, 段落下げ) and ごし after a noun (喉ごし, 窓ごし) in their frames,
// with the sentences of a manual and a review at every preset (host_tests/matrix/particle-compounds, our own).
TEST(GrammarMatrix, CompoundNounsOfOurOwn) {
    ferro::matrix::expectMatrixRight(std::string(FERROLINT_SOURCE_DIR) + "/engine/rules/grammar/host_tests/matrix/particle-compounds",
                                     "助詞抜け", "0=1");
}

// Nouns of a noun and a continuative (字下げ, 網掛け, 字送り) and nouns in ごし before あり, なし, を and が, beside true
// missing particles; written apart from the rule's code and tests.
TEST(GrammarMatrix, CompoundNounsWrittenApart) {
    ferro::matrix::expectMatrixRight(std::string(FERROLINT_SOURCE_DIR) + "/engine/rules/grammar/host_tests/matrix/particle-omission-nouns",
                                     "助詞抜け", "preset=2");
}

}  // namespace
