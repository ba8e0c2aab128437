// The school-grade kanji rule over the lexicon, generated from IPADIC and the kanji table:
// - every compound IPADIC holds (a common noun, a verbal noun or a na-adjective's stem written in kanji only) at
//   each grade 1-6 where it holds a kanji taught later: every part the rule offers, put in its kanji's place,
//   spells the compound's own reading (laid over its kanji by their readings);
// - compounds the lexicon does not hold, in the shapes where a kanji's reading is only the analyser's guess:
//   a one-kanji noun after a lexicon noun and the suffix 者 or 人 (代表者印), and a compound verb's noun written
//   without its okurigana (問合, 引落, 読込) before particles and nouns: no part that no word covering the kanji
//   gives.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "engine/dicengine/morph_engine.h"
#include "engine/rules/notation/haito_char_func.h"
#include "engine/rules/notation/kanji_reading.h"
#include "engine/rules/notation/kanji_support.h"
#include "lexicon_forms.h"

namespace zmprf {
namespace {

using namespace lexicontest;
using ferro::platform::toUtf8;

class GradeKanjiLexicon : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        batch_ = new BatchEngine(BatchEngine::with<HaitoCharFunc>("HaitoCharFunc"));
        auto* morph = dynamic_cast<MorphEngine*>(batch_->dictionaries().getDictionary(kMorphEngineName, kBuntaiCommandName));
        ASSERT_NE(morph, nullptr);
        table_ = kanji::kanjiStandardTable(*morph);
        ASSERT_NE(table_, nullptr);
    }
    static void TearDownTestSuite() {
        delete batch_;
        batch_ = nullptr;
    }

    static kanji::KanjiReadings readings() {
        return [](char16_t k) {
            std::vector<std::u16string> words;
            table_->getReplaceWords(k, words);
            return words;
        };
    }
    static uint32_t grade(char16_t k) { return table_->getGrade(k); }

    // Whether a candidate is a part the kanji at `index` of `surface` may stand for in `reading`.
    static bool fits(const std::u16string& surface, const std::u16string& reading, std::size_t index,
                     const std::u16string& candidate) {
        // The word stands first in its sentence, where a reading is not voiced at its start; a kanji of a word
        // cut into pieces may be (日本|刀 がたな would be a voiced one).
        for (const bool joined : {false, true}) {
            for (const std::u16string& p : kanji::readingPartsOf(surface, reading, index, readings(), joined)) {
                if (hiragana(p) == candidate) return true;
            }
        }
        return false;
    }

    static BatchEngine* batch_;
    static const TblInfoKanjiKijyun* table_;
};

BatchEngine* GradeKanjiLexicon::batch_ = nullptr;
const TblInfoKanjiKijyun* GradeKanjiLexicon::table_ = nullptr;

bool isCommonNounKind(const IpadicEntry& e) {
    return e.pos == u"名詞" && (e.sub1 == u"一般" || e.sub1 == u"サ変接続" || e.sub1 == u"形容動詞語幹" ||
                                e.sub1 == u"副詞可能" || e.sub1 == u"ナイ形容詞語幹");
}

bool isKatakanaReading(const std::u16string& r) {
    return !r.empty() && std::all_of(r.begin(), r.end(), [](char16_t c) { return (c >= u'ァ' && c <= u'ヶ') || c == u'ー'; });
}

TEST_F(GradeKanjiLexicon, EveryPartOfferedSpellsTheCompoundsOwnReading) {
    std::map<std::u16string, std::set<std::u16string>> compounds;  // surface → its readings
    for (const IpadicEntry& e : ipadic()) {
        if (isCommonNounKind(e) && e.surface.size() >= 2 && allKanji(e.surface) && isKatakanaReading(e.reading)) {
            compounds[e.surface].insert(e.reading);
        }
    }
    ASSERT_GT(compounds.size(), 30000u) << "IPADIC's CSV sources are missing from " << FERROLINT_IPADIC_SOURCE_DIR;
    const auto began = std::chrono::steady_clock::now();
    std::size_t forms = 0, reported = 0, offered = 0, wrong = 0;
    std::string wrongOnes;
    for (uint32_t g = 1; g <= 6; ++g) {
        std::vector<std::u16string> words, sentences;
        for (const auto& [surface, _] : compounds) {
            if (std::any_of(surface.begin(), surface.end(), [g](char16_t k) { return grade(k) > g && grade(k) <= 6; })) {
                words.push_back(surface);
                sentences.push_back(surface + u"を見た。");
            }
        }
        batch_->engine().setIntegerOption(u"学年別配当漢字", g);
        const auto found = batch_->run(sentences);
        forms += words.size();
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::u16string& w = words[i];
            // The readings every part offered so far fits: the parts of one word come from one of its readings.
            std::set<std::u16string> agreeing = compounds[w];
            std::u16string shown;
            for (const Finding& f : found[i]) {
                if (f.start >= w.size()) continue;
                ++reported;
                for (const std::u16string& c : f.candidates) {
                    ++offered;
                    std::set<std::u16string> these;
                    for (const std::u16string& r : agreeing) {
                        if (fits(w, r, f.start, c)) these.insert(r);
                    }
                    agreeing = these;
                    shown += u" " + f.text + u"→" + c;
                }
            }
            if (agreeing.empty()) {
                ++wrong;
                if (wrong <= 400) wrongOnes += "\n  grade " + std::to_string(g) + ": " + toUtf8(w) + toUtf8(shown);
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::printf("grade-kanji lexicon: %zu compounds, %zu forms over grades 1-6, %zu kanji reported, %zu parts "
                "offered, %zu words with a part outside their reading (%.1f s)\n",
                compounds.size(), forms, reported, offered, wrong, seconds);
    EXPECT_EQ(wrong, 0u) << "parts that do not spell the word's own reading:" << wrongOnes;
}

// The words of IPADIC that may cover a kanji of a run: nouns, suffixes and prefixes written in kanji only, each with
// its readings (names aside).
const std::map<std::u16string, std::set<std::u16string>>& coveringWords() {
    static const auto words = [] {
        std::map<std::u16string, std::set<std::u16string>> out;
        for (const IpadicEntry& e : ipadic()) {
            // Names too: a place of that spelling (築上 チクジョウ) covers its kanji as well as a common word.
            const bool kind = e.pos == u"名詞" || e.pos == u"接頭詞";
            if (kind && allKanji(e.surface) && isKatakanaReading(e.reading)) out[e.surface].insert(e.reading);
        }
        return out;
    }();
    return words;
}

// The readings a kanji standing alone after a noun or a suffix in a run of kanji is sure to take: a Sino-Japanese
// reading it has as a noun or a suffix in IPADIC (印 イン, 体 タイ, 家 カ: a compound of Sino-Japanese words takes
// it), and a Japanese one only where every reading it has as a common noun is that one, or every reading it has as
// a suffix (not a counter), voiced or not (旗 ハタ, 窓 マド, 事 コト and ゴト; the suffixes 元 モト, 側 ガワ and
// カワ; not 印 シルシ beside イン, 主 ヌシ beside シュ, 型 ガタ beside ケイ).
std::set<std::u16string> sureReadings(char16_t kanji, const kanji::KanjiReadings& listed) {
    static const auto asWord = [] {
        std::map<char16_t, std::set<std::u16string>> noun, all, suffix;
        for (const IpadicEntry& e : ipadic()) {
            if (e.surface.size() != 1 || e.pos != u"名詞" || !isKatakanaReading(e.reading)) continue;
            if (e.sub1 == u"一般") noun[e.surface[0]].insert(e.reading);
            if (e.sub1 == u"一般" || e.sub1 == u"接尾") all[e.surface[0]].insert(e.reading);
            if (e.sub1 == u"接尾" && e.sub2 != u"助数詞") suffix[e.surface[0]].insert(e.reading);
        }
        return std::make_tuple(noun, all, suffix);
    }();
    const auto& [nouns, words, suffixes] = asWord;
    std::set<std::u16string> out;
    // Every reading of one of the sets, unvoiced, is one: that reading, voiced or not.
    const auto unanimous = [&out](const std::set<std::u16string>& readings) {
        std::set<std::u16string> plain;
        for (const std::u16string& r : readings) {
            std::u16string h = hiragana(r);
            h.front() = kanji::unvoiced(h.front());
            plain.insert(h);
        }
        if (plain.size() != 1) return;
        const std::u16string r = *plain.begin();
        out.insert(r);
        for (char16_t v = static_cast<char16_t>(r.front() + 1); v <= r.front() + 2; ++v) {
            if (kanji::unvoiced(v) == r.front()) out.insert(v + r.substr(1));  // voiced: 事 ごと
        }
    };
    const auto all = words.find(kanji);
    if (all != words.end()) {
        for (const std::u16string& r : listed(kanji)) {
            if (!r.empty() && r.front() >= u'ァ' && r.front() <= u'ヶ' && all->second.count(r)) out.insert(r);
        }
    }
    if (const auto noun = nouns.find(kanji); noun != nouns.end()) unanimous(noun->second);
    if (const auto suffix = suffixes.find(kanji); suffix != suffixes.end()) unanimous(suffix->second);
    return out;
}

// The parts the kanji at `index` of a run of kanji may take from the words covering it: every word of the lexicon
// of two kanji or more inside the run that holds it (any of its readings), and the kanji alone where its reading
// is sure. A part no covering word gives is a guess.
using VerbForms = std::map<std::u16string, std::vector<std::pair<std::u16string, std::u16string>>>;

std::set<std::u16string> coveredParts(const std::u16string& run, std::size_t index, const kanji::KanjiReadings& listed,
                                      const VerbForms& verbs) {
    std::set<std::u16string> parts;
    const auto add = [&](const std::u16string& word, const std::u16string& reading, std::size_t at) {
        for (const bool joined : {false, true}) {
            for (const std::u16string& p : kanji::readingPartsOf(word, reading, at, listed, joined)) {
                parts.insert(hiragana(p));
            }
        }
    };
    for (std::size_t from = 0; from <= index; ++from) {
        for (std::size_t to = index + 1; to <= run.size(); ++to) {
            const std::u16string word = run.substr(from, to - from);
            const auto found = coveringWords().find(word);
            if (word.size() >= 2 && found != coveringWords().end()) {
                for (const std::u16string& r : found->second) add(word, r, index - from);
            }
            // The forms of the verbs spelt with these kanji (売急が of 売急ぐ, 読み取り, 殺が of 殺ぐ) cover them:
            // the kanji's index in a form is that of the same kanji among its kanji.
            const auto forms = verbs.find(word);
            if (forms == verbs.end()) continue;
            // Many runs share a word: its parts are laid out once.
            static std::map<std::pair<std::u16string, std::size_t>, std::set<std::u16string>> known;
            const auto key = std::make_pair(word, index - from);
            auto cached = known.find(key);
            if (cached == known.end()) {
                std::set<std::u16string> theirs;
                for (const auto& [w, r] : forms->second) {
                    std::vector<std::size_t> at;
                    for (std::size_t u = 0; u < w.size(); ++u) {
                        if (isKanji(w[u])) at.push_back(u);
                    }
                    for (const bool joined : {false, true}) {
                        for (const std::u16string& p : kanji::readingPartsOf(w, r, at[index - from], listed, joined)) {
                            theirs.insert(hiragana(p));
                        }
                    }
                }
                cached = known.emplace(key, std::move(theirs)).first;
            }
            parts.insert(cached->second.begin(), cached->second.end());
        }
    }
    for (const std::u16string& r : sureReadings(run[index], listed)) parts.insert(hiragana(r));
    return parts;
}

struct ShapeCount {
    std::size_t forms = 0, reported = 0, offered = 0, none = 0, guessed = 0;
    std::string guesses;
};

// Runs the sentences and checks, for each, the kanji of its run (the first `runs[i]` units) against the parts the
// words covering them give.
void checkCovered(BatchEngine& batch, const std::vector<std::u16string>& sentences, const std::vector<std::size_t>& runs,
                  const VerbForms& verbs, const kanji::KanjiReadings& listed, ShapeCount& count) {
    const auto found = batch.run(sentences);
    count.forms += sentences.size();
    for (std::size_t i = 0; i < sentences.size(); ++i) {
        // The run of kanji the sentence starts with: the words of the test and what follows them (読込|中).
        std::size_t end = runs[i];
        while (end < sentences[i].size() && isKanji(sentences[i][end])) ++end;
        const std::u16string run = sentences[i].substr(0, end);
        for (const Finding& f : found[i]) {
            if (f.start >= run.size()) continue;
            ++count.reported;
            if (f.candidates.empty()) ++count.none;
            const std::set<std::u16string> allowed = coveredParts(run, f.start, listed, verbs);
            for (const std::u16string& c : f.candidates) {
                ++count.offered;
                if (allowed.count(c)) continue;
                if (++count.guessed <= 60) count.guesses += "\n  " + toUtf8(sentences[i]) + " " + toUtf8(f.text) + "→" + toUtf8(c);
            }
        }
    }
}

TEST_F(GradeKanjiLexicon, AKanjiAfterASuffixTakesNoGuessedPart) {
    // Verbal nouns of two kanji (代表, 担当, 申請, 保証), with the suffixes 者 and 人, before every kanji that IPADIC
    // holds both as a noun and as a suffix (印, 品, 口, 先 …): 印 after every one of them, each other kanji after a
    // few, the nouns and suffixes taken in turn.
    std::vector<std::u16string> nouns, heads;
    std::set<std::u16string> nounSeen;
    std::map<std::u16string, int> kinds;  // one-kanji words: 1 as a common noun, 2 as a suffix
    std::vector<std::u16string> suffixes;
    for (const IpadicEntry& e : ipadic()) {
        if (e.pos != u"名詞" || !allKanji(e.surface)) continue;
        if (e.sub1 == u"サ変接続" && e.surface.size() == 2 && nounSeen.insert(e.surface).second) nouns.push_back(e.surface);
        if (e.surface.size() == 1 && e.sub1 == u"一般") kinds[e.surface] |= 1;
        if (e.surface.size() == 1 && e.sub1 == u"接尾" && e.sub2 == u"一般") kinds[e.surface] |= 2;
    }
    for (const auto& [k, both] : kinds) {
        if (both == 3) heads.push_back(k);
    }
    ASSERT_GT(nouns.size(), 3000u);
    ASSERT_GT(heads.size(), 200u);
    std::vector<std::u16string> sentences;
    std::vector<std::size_t> runs;
    const auto add = [&](const std::u16string& run) {
        sentences.push_back(run + u"を見た。");
        runs.push_back(run.size());
    };
    for (const std::u16string& n : nouns) {
        add(n + u"者印");
        add(n + u"人印");
    }
    std::size_t turn = 0;
    for (const std::u16string& k : heads) {
        for (int i = 0; i < 24; ++i, ++turn) add(nouns[(turn * 131) % nouns.size()] + (turn % 2 ? u"人" : u"者") + k);
    }
    batch_->engine().setIntegerOption(u"学年別配当漢字", 1);
    ShapeCount count;
    checkCovered(*batch_, sentences, runs, VerbForms(), readings(), count);
    std::printf("kanji after a suffix: %zu forms (%zu nouns × 者, 人 before 印; %zu kanji after them), %zu kanji reported, "
                "%zu parts offered, %zu without one, %zu guessed\n",
                count.forms, nouns.size(), heads.size(), count.reported, count.offered, count.none, count.guessed);
    EXPECT_EQ(count.guessed, 0u) << "parts no word covering the kanji gives:" << count.guesses;
}

TEST_F(GradeKanjiLexicon, ACompoundVerbsNounSpeltShortTakesTheContinuativesParts) {
    // Every compound verb of IPADIC whose continuative is written with two kanji each followed by kana (読み取り,
    // 問い合わせ, 引き落とし), spelt without its kana (読取, 問合, 引落), before particles, 中, 先, 日, a noun and
    // punctuation: every part is one of the continuative's (or of a word of the lexicon spelt so).
    std::map<std::u16string, std::set<std::u16string>> spelt;  // 読取 → ヨミトリ
    // Every form of a verb of IPADIC by the kanji it is spelt with (売急が, the irrealis of 売急ぐ, and 売り急ぎ):
    // the words that may cover the kanji of a spelling without kana.
    VerbForms verbForms;
    for (const IpadicEntry& e : ipadic()) {
        if (e.pos != u"動詞" || !isKatakanaReading(e.reading)) continue;
        std::u16string kanji;
        for (char16_t c : e.surface) {
            if (isKanji(c)) kanji.push_back(c);
        }
        if (kanji.empty() || kanji.size() > 2) continue;
        verbForms[kanji].emplace_back(e.surface, e.reading);
        // The continuative of a verb of these kanji in any spelling, spelt with the kanji alone (寝付き of 寝付く:
        // 寝付 ネツキ).
        if (e.form == u"連用形") verbForms[kanji].emplace_back(kanji, e.reading);
    }
    for (const IpadicEntry& e : ipadic()) {
        if (e.pos != u"動詞" || e.sub1 != u"自立" || e.form != u"連用形") continue;
        std::u16string kanji, shape;
        for (char16_t c : e.surface) {
            const char16_t k = isKanji(c) ? u'K' : (c >= u'ぁ' && c <= u'ゖ') ? u'h' : u'o';
            if (shape.empty() || shape.back() != k) shape.push_back(k);
            if (isKanji(c)) kanji.push_back(c);
        }
        if (shape == u"KhKh" && kanji.size() == 2 && isKatakanaReading(e.reading)) spelt[kanji].insert(e.reading);
    }
    ASSERT_GT(spelt.size(), 1000u);
    const std::u16string positions[] = {u"を見た。", u"が見えた。", u"にした。", u"中です。", u"先はここだ。",
                                        u"日を見た。", u"ボタンをおした。", u"、見本を見た。", u"。"};
    std::vector<std::u16string> sentences;
    std::vector<std::size_t> runs;
    for (const auto& [word, continuatives] : spelt) {
        for (const std::u16string& p : positions) {
            sentences.push_back(word + p);
            runs.push_back(word.size());
        }
    }
    batch_->engine().setIntegerOption(u"学年別配当漢字", 1);
    ShapeCount count;
    checkCovered(*batch_, sentences, runs, verbForms, readings(), count);
    std::printf("compound-verb nouns spelt short: %zu forms (%zu spellings × %zu positions), %zu kanji reported, %zu parts "
                "offered, %zu without one, %zu guessed\n",
                count.forms, spelt.size(), std::size(positions), count.reported, count.offered, count.none, count.guessed);
    EXPECT_EQ(count.guessed, 0u) << "parts no word covering the kanji gives:" << count.guesses;
}

}  // namespace
}  // namespace zmprf
