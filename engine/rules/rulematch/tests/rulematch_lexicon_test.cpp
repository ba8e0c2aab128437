// The rule-dictionary rules over classes of words taken from the lexicon (IPADIC's CSV sources), each word in
// every shape of its class, many sentences to one run of the engine.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ipadic_lexicon.h"
#include "rulematch_engine.h"

namespace zmprf {
namespace {

using ferro::platform::toUtf8;

// The common nouns of the lexicon: IPADIC's general nouns, na-adjective stems and verbal nouns, each spelling once.
std::vector<std::u16string> commonNouns() {
    std::set<std::u16string> nouns;
    for (const char* file : {"Noun.csv", "Noun.adjv.csv", "Noun.verbal.csv"}) {
        for (const lexicon::Entry& e : lexicon::readEntries(file)) nouns.insert(e.surface);
    }
    return {nouns.begin(), nouns.end()};
}

// Every verb of the lexicon in its te-form and in its continuative, each spelling once: the form MeCab writes
// before た (連用タ接続, else 連用形) with て, or で where the verb's sound change voices it (泳いで, 飛んで, 読んで,
// 死んで), and the continuative (連用形) alone.
struct VerbForms {
    std::set<std::u16string> teForms, continuatives;
};

VerbForms verbForms() {
    std::map<std::pair<std::u16string, std::u16string>, std::u16string> beforeTa, continuative;  // (base, ctype)
    for (const lexicon::Entry& e : lexicon::readEntries("Verb.csv")) {
        if (e.sub1 != u"自立") continue;
        const auto key = std::make_pair(e.base, e.ctype);
        if (e.cform == u"連用タ接続") beforeTa.emplace(key, e.surface);
        if (e.cform == u"連用形") continuative.emplace(key, e.surface);
    }
    VerbForms forms;
    for (const auto& [key, form] : continuative) {
        forms.continuatives.insert(form);
        const auto ta = beforeTa.find(key);
        const std::u16string& stem = ta != beforeTa.end() ? ta->second : form;
        const std::u16string& type = key.second;
        const bool voiced = ta != beforeTa.end() && (type.starts_with(u"五段・ガ行") || type.starts_with(u"五段・バ行") ||
                                                      type.starts_with(u"五段・マ行") || type.starts_with(u"五段・ナ行"));
        forms.teForms.insert(stem + (voiced ? u"で" : u"て"));
    }
    return forms;
}

// The sentences whose findings of the rule under test meet `wrong`, each with its first candidate.
template <typename Wrong>
std::set<std::string> wrongSentences(const std::vector<std::u16string>& sentences,
                                     const std::vector<std::vector<RuleMatchEngineUnderTest::Found>>& found,
                                     Wrong wrong) {
    std::set<std::string> out;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        for (const auto& f : found[i]) {
            if (wrong(f, i)) out.insert(toUtf8(sentences[i]) + " → " + (f.candidates.empty() ? "" : toUtf8(f.candidates[0])));
        }
    }
    return out;
}

std::string joined(const std::set<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

// でしょう and だろう after a noun or じゃない in the shapes that cannot tell a guess from disbelief, a reproach or a
// call for agreement: quoted before と叫んだ, alone, before ！, after まさか, and じゃない after もう (five shapes). The finding, where
// the rule makes one, has no candidate. The nouns the analyser reads as other words (an adjective: 少い, 臭い; the
// adverb 多分, which calls for a guess; a noun and a particle: がん+も, 横+が) take their rows' candidates.
TEST(LexiconHedges, NounsBeforeConjecturesThatMayNotGuess) {
    const std::vector<std::u16string> nouns = commonNouns();
    ASSERT_GT(nouns.size(), 50000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    const std::vector<std::pair<std::u16string, std::u16string>> shapes = {
        {u"「", u"でしょう」と彼女は叫んだ。"}, {u"", u"でしょう。"},
        {u"「", u"でしょう！」"},                 {u"まさか、", u"でしょう。"},
        {u"もう", u"じゃないだろう。"},
    };
    std::vector<std::u16string> sentences;
    for (const std::u16string& noun : nouns)
        for (const auto& [before, after] : shapes) sentences.push_back(before + noun + after);
    RuleMatchEngineUnderTest engine;
    const auto found = engine.runLines(sentences, u"あいまいな文末表現");
    const std::set<std::string> wrong =
        wrongSentences(sentences, found, [](const auto& f, std::size_t) { return !f.candidates.empty(); });
    std::cout << "nouns " << nouns.size() << " × shapes " << shapes.size() << " = sentences " << sentences.size()
              << "\n";
    EXPECT_EQ(joined(wrong),
              "いでしょう。 → いです\nかいいでしょう。 → いです\nがんもでしょう。 → です\nしないでしょう。 → ないです\n"
              "たいでしょう。 → たいです\nないないでしょう。 → いです\nないないでしょう。 → ないです\n"
              "ままならないでしょう。 → いです\nよいよいでしょう。 → いです\nよわいでしょう。 → いです\n"
              "多分でしょう。 → です\n少いでしょう。 → いです\n憂いでしょう。 → いです\n横がでしょう。 → です\n"
              "煩いでしょう。 → いです\n臭いでしょう。 → いです\n");
}

// みたいな after every verb's te-form (行ってみたいな: みる's たい) and after every verb's continuative (読みたいな:
// たい after 読み) is no colloquial simile: business style reports none of it.
TEST(LexiconBusinessStyle, MitainaAfterEveryVerbFormIsNoSimile) {
    const VerbForms forms = verbForms();
    ASSERT_GT(forms.teForms.size(), 10000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    std::vector<std::u16string> sentences;
    for (const std::u16string& te : forms.teForms) sentences.push_back(te + u"みたいなと思っています。");
    for (const std::u16string& stem : forms.continuatives) sentences.push_back(stem + u"たいなと思う。");
    RuleMatchEngineUnderTest engine;
    const auto found = engine.runLines(sentences, u"ビジネス文");
    const std::set<std::string> wrong = wrongSentences(
        sentences, found, [](const auto& f, std::size_t) { return f.text.starts_with(u"みたい"); });
    std::cout << "te-forms " << forms.teForms.size() << ", continuatives " << forms.continuatives.size() << "\n";
    EXPECT_EQ(joined(wrong), "");
}

// みたいな before a noun after every common noun is the colloquial simile: のような, or なような after a
// na-adjective's stem. The nouns the analyser reads as other words take what their reading calls for: a kana noun
// read as a predicate (きく, たつ, 少い) ような, one read as a verb's stem with み and たい (申込みたい, 飲みたい) none.
TEST(LexiconBusinessStyle, MitainaAfterEveryNounIsTheSimile) {
    const std::vector<std::u16string> nouns = commonNouns();
    ASSERT_GT(nouns.size(), 50000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    std::vector<std::u16string> sentences;
    for (const std::u16string& noun : nouns) sentences.push_back(noun + u"みたいな話だ。");
    RuleMatchEngineUnderTest engine;
    const auto found = engine.runLines(sentences, u"ビジネス文");
    std::set<std::string> wrong;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const auto simile = std::find_if(found[i].begin(), found[i].end(),
                                         [](const auto& f) { return f.text == u"みたいな"; });
        if (simile == found[i].end() || simile->candidates.size() != 1 ||
            !(simile->candidates[0] == u"のような" || simile->candidates[0] == u"なような")) {
            wrong.insert(toUtf8(sentences[i]) + " → " +
                         (simile == found[i].end() ? "-" : simile->candidates.empty() ? "" : toUtf8(simile->candidates[0])));
        }
    }
    std::cout << "nouns " << nouns.size() << "\n";
    EXPECT_EQ(joined(wrong),
              "あらきみたいな話だ。 → ような\nあんみたいな話だ。 → ような\nいざよいみたいな話だ。 → ような\n"
              "うちみたいな話だ。 → -\nおうかみたいな話だ。 → -\nかいいみたいな話だ。 → ような\n"
              "かかんみたいな話だ。 → ような\nきくみたいな話だ。 → ような\nきせるみたいな話だ。 → ような\n"
              "きたみたいな話だ。 → ような\nくどきみたいな話だ。 → ような\nさったみたいな話だ。 → ような\n"
              "したみたいな話だ。 → ような\nしったみたいな話だ。 → ような\nしないみたいな話だ。 → ような\n"
              "しぶきみたいな話だ。 → ような\nしゅったつみたいな話だ。 → ような\nしれつみたいな話だ。 → ような\n"
              "すきみたいな話だ。 → ような\nたつみたいな話だ。 → ような\nできしみたいな話だ。 → ような\n"
              "ないしゅっけつみたいな話だ。 → -\nないないみたいな話だ。 → ような\nなしみたいな話だ。 → ような\n"
              "なすみたいな話だ。 → ような\nにぎやかみたいな話だ。 → -\nにゅうらいみたいな話だ。 → -\n"
              "はんだみたいな話だ。 → ような\nばったみたいな話だ。 → ような\nふそんみたいな話だ。 → ような\n"
              "ぽんつくみたいな話だ。 → ような\nまっぷたつみたいな話だ。 → -\nままならないみたいな話だ。 → ような\n"
              "もつみたいな話だ。 → ような\nよいよいみたいな話だ。 → ような\nよしみたいな話だ。 → ような\n"
              "よわいみたいな話だ。 → ような\nわくみたいな話だ。 → ような\n乗組みたいな話だ。 → -\n"
              "取組みたいな話だ。 → -\n少いみたいな話だ。 → ような\n弱きみたいな話だ。 → ような\n"
              "強きみたいな話だ。 → ような\n待ったみたいな話だ。 → ような\n憂いみたいな話だ。 → ような\n"
              "払込みたいな話だ。 → -\n振込みたいな話だ。 → -\n明きみたいな話だ。 → ような\n"
              "無理強いみたいな話だ。 → ような\n煩いみたいな話だ。 → ような\n申込みたいな話だ。 → -\n"
              "臭いみたいな話だ。 → ような\n重きみたいな話だ。 → ような\n重しみたいな話だ。 → ような\n");
}


// みたいに before a predicate after every common noun is the same simile: のように, or なように after a na-adjective's
// stem. The nouns the analyser reads as other words take what their reading calls for, as before みたいな: a kana
// noun read as a predicate ように, one read as a verb's stem with み and たい (飲みたい, 染みたい, 申込みたい) none.
TEST(LexiconBusinessStyle, MitainiAfterEveryNounIsTheSimile) {
    const std::vector<std::u16string> nouns = commonNouns();
    ASSERT_GT(nouns.size(), 50000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    std::vector<std::u16string> sentences;
    for (const std::u16string& noun : nouns) sentences.push_back(noun + u"みたいに見える。");
    RuleMatchEngineUnderTest engine;
    const auto found = engine.runLines(sentences, u"ビジネス文");
    std::set<std::string> wrong;
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        const auto simile = std::find_if(found[i].begin(), found[i].end(),
                                         [](const auto& f) { return f.text == u"みたいに"; });
        if (simile == found[i].end() || simile->candidates.size() != 1 ||
            !(simile->candidates[0] == u"のように" || simile->candidates[0] == u"なように")) {
            wrong.insert(toUtf8(nouns[i]) + " → " +
                         (simile == found[i].end() ? "-" : simile->candidates.empty() ? "" : toUtf8(simile->candidates[0])));
        }
    }
    EXPECT_EQ(joined(wrong),
              "あらき → ように\nあん → ように\nいざよい → ように\nおうか → -\n"
              "かいい → ように\nかかん → ように\nきく → ように\nきせる → ように\n"
              "きた → ように\nくどき → ように\nこう進 → -\nさった → ように\n"
              "した → ように\nしった → ように\nしない → ように\nしぶき → ように\n"
              "しゅったつ → ように\nしれつ → ように\nすき → ように\nそう涼 → -\n"
              "たつ → ように\nできし → ように\nないない → ように\nなし → ように\n"
              "なす → ように\nはんだ → ように\nばった → ように\nふそん → ように\n"
              "ぽんつく → ように\nままならない → ように\nもつ → ように\nよいよい → ように\n"
              "よし → ように\nよわい → ように\nわく → ように\n乗組 → -\n"
              "取組 → -\n少い → ように\n弱き → ように\n強き → ように\n"
              "待った → ように\n憂い → ように\n払込 → -\n振込 → -\n"
              "明き → ように\n染 → -\n無理強い → ように\n煩い → ように\n"
              "産 → -\n申込 → -\n省 → -\n編 → -\n"
              "臭い → ように\n重き → ように\n重し → ように\n鑑 → -\n"
              "飲 → -\n");
}

}  // namespace
}  // namespace zmprf
