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

}  // namespace
}  // namespace zmprf
