// The style conversion (文体の統一, です・ます chosen) over classes of words taken from the lexicon (IPADIC's CSV
// sources and our tables), each word in every position of its class, many sentences to one run of the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/command_manager.h"
#include "engine/core/finding_list.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "engine/rules/style/style_func.h"
#include "ipadic_lexicon.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::u16;
using styletest::u8;

// A proofreading engine with the style rule alone, the polite style chosen.
class PoliteStyleEngine {
public:
    PoliteStyleEngine() {
        EngineServices services = analysisServices(&createNumeralAnalyserReader);
        addRosterRule(services.rules, "StyleFunc", &makeRosterRule<StyleFunc>);
        auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
        const char* folder = std::getenv("FERROLINT_DATA_DIR");
        const std::filesystem::path data = folder != nullptr ? folder : "share/ferrolint";
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), u16((data / "ZMPRF4ST.DIC").string()));
        engine_.reset(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
        engine_->setIntegerOption(u"文体の統一", 1);
    }

    // Each sentence a paragraph of its own, every candidate of sentence i put back into it: mended[i] holds one
    // entry per finding, its candidates' sentences (empty for a finding without candidate).
    std::vector<std::vector<std::vector<std::u16string>>> run(const std::vector<std::u16string>& sentences) {
        std::u16string text;
        std::vector<uint32_t> starts;
        for (const std::u16string& s : sentences) {
            starts.push_back(static_cast<uint32_t>(text.size()));
            text += s + u"\n";
        }
        std::vector<std::vector<std::vector<std::u16string>>> mended(sentences.size());
        EXPECT_TRUE(engine_->execute(text, kBuntaiCommandName));
        auto* result = dynamic_cast<ProofreadResult*>(engine_->getResult(kBuntaiCommandName));
        for (uint32_t i = 0; result != nullptr && i < result->count(); ++i) {
            const ProofElementImpl* finding = result->at(i);
            const auto line = std::upper_bound(starts.begin(), starts.end(), finding->range.start) - starts.begin() - 1;
            if (line < 0) continue;
            const std::u16string& s = sentences[static_cast<size_t>(line)];
            const uint32_t at = finding->range.start - starts[static_cast<size_t>(line)];
            std::vector<std::u16string> candidates;
            for (const CandidateWordImpl& c : finding->candidates)
                candidates.push_back(s.substr(0, at) + c.getHyoki() + s.substr(std::min<size_t>(s.size(), at + finding->range.length)));
            mended[static_cast<size_t>(line)].push_back(std::move(candidates));
        }
        return mended;
    }

private:
    counted_ptr<ProofreaderImpl> engine_;
};

std::string joined(const std::set<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// Nouns of the lexicon in a verb's continuative shape: IPADIC's nouns whose spelling and reading are those of a
// verb's continuative (構え, 答え, 支え, 割付け, 動き), and the continuatives of the one-step verbs in their own
// right of data/analyser/one-step-verbs.tsv (揃え of 揃える), which end compounds (左揃え).
std::set<std::u16string> continuativeShapedNouns() {
    std::set<std::pair<std::u16string, std::u16string>> continuatives;
    for (const lexicon::Entry& e : lexicon::readEntries("Verb.csv")) {
        if (e.cform == u"連用形" && e.sub1 == u"自立") continuatives.emplace(e.surface, e.reading);
    }
    std::set<std::u16string> nouns;
    for (const char* file : {"Noun.csv", "Noun.verbal.csv", "Noun.adjv.csv", "Noun.adverbal.csv"}) {
        for (const lexicon::Entry& e : lexicon::readEntries(file)) {
            if (continuatives.count({e.surface, e.reading}) != 0) nouns.insert(e.surface);
        }
    }
    const char* source = std::getenv("FERROLINT_SOURCE_DIR");
    std::ifstream list(std::string(source != nullptr ? source : ".") + "/data/analyser/one-step-verbs.tsv");
    bool header = true;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (header) {
            header = false;
            continue;
        }
        const std::u16string verb = u16(line);
        if (verb.size() >= 2 && verb.ends_with(u"る")) nouns.insert(verb.substr(0, verb.size() - 1));
    }
    return nouns;
}

// A noun in a verb's continuative shape is never made an imperative (揃いなさい, 揃ってください): alone, after a
// particle and at the end of a compound after a noun (書式は左揃え。), before every neighbour. Where the rule
// reports the phrase, every candidate keeps the noun as written.
TEST(LexiconStyleConversion, ContinuativeShapedNounsAreNoImperatives) {
    const std::set<std::u16string> nouns = continuativeShapedNouns();
    ASSERT_GT(nouns.size(), 1000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    const std::vector<std::pair<std::u16string, std::u16string>> neighbours = {
        {u"", u"。"}, {u"（", u"）"}, {u"", u"！"}, {u"「", u"」"}, {u"", u"…"}, {u"", u"・下に空白"}, {u"", u""},
    };
    const std::vector<std::u16string> before = {u"書式は左", u"表の数値はすべて", u"見出しの"};
    std::vector<std::u16string> sentences;
    std::vector<const std::u16string*> nounOf;
    for (const std::u16string& noun : nouns) {
        for (const std::u16string& b : before) {
            for (const auto& [open, close] : neighbours) {
                sentences.push_back(open + b + noun + close);
                nounOf.push_back(&noun);
            }
        }
    }
    PoliteStyleEngine engine;
    const auto mended = engine.run(sentences);
    std::set<std::string> wrong;
    for (size_t i = 0; i < sentences.size(); ++i) {
        for (const auto& candidates : mended[i]) {
            for (const std::u16string& m : candidates) {
                const bool request = m.find(u"なさい") != std::u16string::npos ||
                                     m.find(u"ください") != std::u16string::npos ||
                                     m.find(u"下さい") != std::u16string::npos;
                if (request && m.find(*nounOf[i]) == std::u16string::npos)
                    wrong.insert(u8(sentences[i]) + " → " + u8(m));
            }
        }
    }
    std::cout << "nouns " << nouns.size() << " × " << before.size() * neighbours.size() << " positions = sentences "
              << sentences.size() << "\n";
    // いらっしゃい, a noun of the lexicon (welcome), is いらっしゃる's imperative as well wherever a sentence ends in
    // it: the request is right.
    EXPECT_EQ(joined(wrong),
              "「表の数値はすべていらっしゃい」 → 「表の数値はすべていらっしゃってください」\n"
              "「表の数値はすべていらっしゃい」 → 「表の数値はすべていらっしゃって下さい」\n"
              "表の数値はすべていらっしゃい。 → 表の数値はすべていらっしゃってください。\n"
              "表の数値はすべていらっしゃい。 → 表の数値はすべていらっしゃって下さい。\n"
              "（表の数値はすべていらっしゃい） → （表の数値はすべていらっしゃってください）\n"
              "（表の数値はすべていらっしゃい） → （表の数値はすべていらっしゃって下さい）\n");
}

// The common nouns of the lexicon: IPADIC's general nouns, na-adjective stems and verbal nouns, each spelling once.
std::set<std::u16string> commonNouns() {
    std::set<std::u16string> nouns;
    for (const char* file : {"Noun.csv", "Noun.adjv.csv", "Noun.verbal.csv"}) {
        for (const lexicon::Entry& e : lexicon::readEntries(file)) nouns.insert(e.surface);
    }
    return nouns;
}

// なる's negative with its ら said ん (仕事になんない), which the analyser gives as the noun なん and the adjective
// ない (as the colloquial rule reads it): the polite form is なりません or the ん-form kept with です (なんないです),
// never the adjective's ありません after なん (なんありません). Every spelling of the ん-form the lexicon holds (なん,
// 成ん, 為ん) in the present and the past after に, にも and と, and the present after every common noun and に.
TEST(LexiconStyleConversion, NaruContractedNegative) {
    std::set<std::u16string> nForms;
    for (const lexicon::Entry& e : lexicon::readEntries("Verb.csv")) {
        if (e.cform == u"未然特殊" && e.ctype == u"五段・ラ行" && (e.base == u"なる" || e.base == u"成る" || e.base == u"為る"))
            nForms.insert(e.surface);
    }
    const std::set<std::u16string> nouns = commonNouns();
    ASSERT_EQ(nForms.size(), 3u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    std::vector<std::u16string> sentences;
    std::vector<std::vector<std::u16string>> allowed;
    for (const std::u16string& n : nForms) {
        const std::u16string stem = n.substr(0, n.size() - 1);
        for (const std::u16string before : {u"仕事に", u"どうにも", u"話にも", u"嫌いに"}) {
            sentences.push_back(before + n + u"ない。");
            allowed.push_back({stem + u"りません", n + u"ないです"});
            sentences.push_back(before + n + u"なかった。");
            allowed.push_back({stem + u"りませんでした", n + u"なかったです"});
        }
    }
    for (const std::u16string& noun : nouns) {
        sentences.push_back(noun + u"になんない。");
        allowed.push_back({u"なりません", u"なんないです"});
    }
    PoliteStyleEngine engine;
    const auto mended = engine.run(sentences);
    std::set<std::string> wrong;
    for (size_t i = 0; i < sentences.size(); ++i) {
        for (const auto& candidates : mended[i]) {
            for (const std::u16string& m : candidates) {
                const bool fits = std::any_of(allowed[i].begin(), allowed[i].end(), [&](const std::u16string& a) {
                    return m.find(a) != std::u16string::npos;
                });
                if (!fits) wrong.insert(u8(sentences[i]) + " → " + u8(m));
            }
        }
    }
    std::cout << "ん-forms of なる " << nForms.size() << " × 8, nouns " << nouns.size() << ": sentences "
              << sentences.size() << "\n";
    EXPECT_EQ(joined(wrong), "");
}

// The kana いる after every common noun of the lexicon that is no name and が is 居る's or 要る's (お金がいる, 根気が
// いる): no candidate picks 居る (います). After a person (every name of the lexicon with さん, every noun that ends
// in 人, 者 or 員) it is 居る's, and its polite form is offered.
TEST(LexiconStyleConversion, IruThatMayBeNeededPicksNoReading) {
    const std::set<std::u16string> nouns = commonNouns();
    std::set<std::u16string> names;
    for (const lexicon::Entry& e : lexicon::readEntries("Noun.name.csv")) {
        if (e.sub2 == u"人名") names.insert(e.surface);
    }
    ASSERT_GT(nouns.size(), 50000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    ASSERT_GT(names.size(), 10000u);
    std::vector<std::u16string> sentences;
    // A noun the lexicon also holds as a name (高木, 谷口) may be read as one: it is left out.
    for (const std::u16string& noun : nouns)
        if (names.count(noun) == 0) sentences.push_back(noun + u"がいる。");
    const size_t nounSentences = sentences.size();
    for (const std::u16string& name : names) sentences.push_back(name + u"さんがいる。");
    PoliteStyleEngine engine;
    const auto mended = engine.run(sentences);
    std::set<std::string> wrong, untold;
    size_t told = 0;
    for (size_t i = 0; i < sentences.size(); ++i) {
        bool iru = false;
        for (const auto& candidates : mended[i]) {
            for (const std::u16string& m : candidates) iru = iru || m.ends_with(u"います。");
        }
        // A noun that ends in a kanji of person (人, 者, 員: 係員, 希望者) is where someone is: its polite form is
        // offered as after a name.
        const std::u16string& noun = sentences[i];
        const bool personNoun = i < nounSentences && noun.size() >= 5 &&
                                (noun[noun.size() - 5] == u'人' || noun[noun.size() - 5] == u'者' ||
                                 noun[noun.size() - 5] == u'員');
        if (i < nounSentences && iru != personNoun) wrong.insert(u8(sentences[i]));
        if (i >= nounSentences && iru) ++told;
        if (i >= nounSentences && !iru) untold.insert(u8(sentences[i]));
    }
    std::cout << "nouns " << nouns.size() << ", names " << names.size() << ": sentences " << sentences.size()
              << ", names told " << told << "\n";
    // The nouns the analyser reads otherwise take the reading's polite form: a predicate before the conjunctive
    // が (したがいる: した, が, いる), a person (姫君, 仁君: the suffix 君; katakana read as names, オーク+ション); a
    // numeral and the counter 人 (二人, 何人, 万人) are there or needed, as 3人 is: no candidate.
    EXPECT_EQ(joined(wrong),
              "かいいがいる。\nからがいる。\nからだがいる。\nさんがいる。\nしそうがいる。\nしたがいる。\nしないがいる。\nそうだがいる。\n"
              "ないないがいる。\nなしがいる。\nのみがいる。\nひそうがいる。\nふうがいる。\nふんだんがいる。\nへがいる。\nやがいる。\n"
              "アリマキがいる。\nオークションがいる。\nコールテンがいる。\nシューマイがいる。\nトウシンがいる。\nハーケンがいる。\n"
              "ハーモニカがいる。\nモーションがいる。\nリージョンがいる。\n一方向がいる。\n万人がいる。\n二人がいる。\n仁君がいる。\n"
              "何人がいる。\n勇健がいる。\n厳君がいる。\n姫君がいる。\n薮椿がいる。\n辻君がいる。\n高野聖がいる。\n");
    // Names the analyser reads as other words (たくさん, みなさん, 奥さん: a noun of its own; 成さん, 研さん) are no
    // person to it: no candidate, as after any noun.
    EXPECT_EQ(joined(untold),
              "お七さんがいる。\nせいさんがいる。\nたくさんがいる。\nみなさんがいる。\nるいさんがいる。\n"
              "三成さんがいる。\n元成さんがいる。\n又七さんがいる。\n奥さんがいる。\n好成さんがいる。\n"
              "広加さんがいる。\n成さんがいる。\n明日加さんがいる。\n研さんがいる。\n礼さんがいる。\n"
              "計七さんがいる。\n高成さんがいる。\n");
}

// The adjectives of the lexicon in らない as written (つまらない, くだらない, たまらない, ままならない …) and the ones
// it holds with their ら said ん (IPADIC's つまんない, and our lexicon's わかんない, たまんない, くだんない: the stems of
// data/lexicon.tsv in んな with word ids 0x43C2 and 0x43C4): the polite form writes the ら out, the adjective's own
// with です (つまらないです) or, where the adjective takes its verb's polite negative, that (たまりません); never the
// ん kept before a polite verb form or ありません (つまんありません), never a stem broken (つみません).
TEST(LexiconStyleConversion, AdjectivesInRanaiWriteTheirRaOut) {
    std::set<std::u16string> spellings;  // つまらな, つまんな
    for (const lexicon::Entry& e : lexicon::readEntries("Adj.csv")) {
        if (e.cform == u"基本形" && e.surface.size() > 3 && (e.surface.ends_with(u"らない") || e.surface.ends_with(u"んない")))
            spellings.insert(e.surface.substr(0, e.surface.size() - 1));
    }
    ASSERT_GE(spellings.size(), 5u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    const char* source = std::getenv("FERROLINT_SOURCE_DIR");
    std::ifstream lexicon(std::string(source != nullptr ? source : ".") + "/data/lexicon.tsv");
    for (std::string line; std::getline(lexicon, line);) {
        const std::u16string row = u16(line);
        const size_t tab = row.find(u'\t');
        if (tab != std::u16string::npos && row.substr(0, tab).ends_with(u"んな") &&
            (row.ends_with(u"0x43C2") || row.ends_with(u"0x43C4"))) {
            spellings.insert(row.substr(0, tab));
        }
    }
    std::vector<std::u16string> sentences;
    std::vector<std::vector<std::u16string>> allowed;
    for (const std::u16string& spelt : spellings) {
        const std::u16string stem = spelt.substr(0, spelt.size() - 2);  // つま of つまらな, つまんな
        const std::u16string ra = stem + u"らな", ri = stem + u"り";
        for (const std::u16string close : {u"。", u"よ。", u"ね。"}) {
            sentences.push_back(u"この話は" + spelt + u"い" + close);
            allowed.push_back({ra + u"いです", ri + u"ません", spelt + u"いです"});
            sentences.push_back(u"この話は" + spelt + u"かった" + close);
            allowed.push_back({ra + u"かったです", ri + u"ませんでした", spelt + u"かったです"});
        }
    }
    PoliteStyleEngine engine;
    const auto mended = engine.run(sentences);
    std::set<std::string> wrong;
    std::set<std::string> seen;
    for (size_t i = 0; i < sentences.size(); ++i) {
        for (const auto& candidates : mended[i]) {
            for (const std::u16string& m : candidates) {
                const bool fits = std::any_of(allowed[i].begin(), allowed[i].end(), [&](const std::u16string& a) {
                    return m.find(a) != std::u16string::npos;
                });
                if (!fits) wrong.insert(u8(sentences[i]) + " → " + u8(m));
                seen.insert(u8(m));
            }
        }
    }
    std::cout << "spellings " << spellings.size() << " × 6 = sentences " << sentences.size() << "\n";
    EXPECT_EQ(joined(wrong), "");
    // The written-out forms the class is about (つまんない → つまらないです, わかんない → わかりません).
    EXPECT_EQ(seen.count("この話はつまらないです。"), 1u);
    EXPECT_EQ(seen.count("この話はくだらないです。"), 1u);
    EXPECT_EQ(seen.count("この話はわかりません。"), 1u);
    EXPECT_EQ(seen.count("この話はたまりません。"), 1u);
}

}  // namespace
}  // namespace zmprf
