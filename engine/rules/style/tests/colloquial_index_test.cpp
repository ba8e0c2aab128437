// The colloquial rule finds its rows through an index by context and part-of-speech code; whatever the index
// finds must be what a plain scan of the tables finds, at every morpheme and in both contexts: on real
// sentences through the analyser, and on phrases made of the tables' own words in random order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/morph_engine.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "engine/rules/style/broken_func.h"
#include "engine/text/tests/support/sentence_builder.h"
#include "style_test_support.h"

namespace zmprf {
namespace {

using styletest::u16;
using styletest::u8;

// Where the index and the scan were compared, and where they differed.
struct Comparison {
    int positions = 0;
    int rowsFound = 0;
    std::vector<std::string> differences;

    void at(const MorphemeIterator& m, const PhraseIterator& p) {
        for (uint8_t k = 0; k < 2; ++k) {
            ++positions;
            const BrokenFunc::PatternRow* mainRow = BrokenFunc::matchMainRow(m, p, k);
            const BrokenFunc::PatternRow* tailRow = BrokenFunc::matchTailRow(m, p, k);
            if (mainRow != nullptr) ++rowsFound;
            if (tailRow != nullptr) ++rowsFound;
            if (mainRow != BrokenFunc::scanMainRows(m, p, k) || tailRow != BrokenFunc::scanTailRows(m, p, k)) {
                differences.push_back(u8((*p).text()) + " morpheme " + std::to_string(m.index()) + " " +
                                      u8((*m).text()) + " context " + std::to_string(k));
            }
        }
    }
    // Every morpheme of every phrase, and the position just past each phrase's last morpheme.
    void sentence(const Construction& sentence) {
        for (PhraseIterator p = sentence.firstPhrase(); p.isValid(); p.forward(1)) {
            MorphemeIterator m = p.firstMorpheme();
            for (; m.isValid(); m.forward(1)) at(m, p);
            at(m, p);
        }
    }
};

// The rule as the engine runs it, comparing before it reports.
class ComparingBrokenFunc : public BrokenFunc {
public:
    explicit ComparingBrokenFunc(const RosterEntry& entry) : BrokenFunc(entry) {}
    bool checkPhrases(PhraseIterator& phrase, EventManager& events) override {
        if (phrase.isFirst()) comparison->sentence(*phrase.sentence());
        return BrokenFunc::checkPhrases(phrase, events);
    }
    static Comparison* comparison;
};
Comparison* ComparingBrokenFunc::comparison = nullptr;

TEST(ColloquialIndex, FindsWhatTheScanFindsOnRealSentences) {
    Comparison comparison;
    ComparingBrokenFunc::comparison = &comparison;
    EngineServices services = analysisServices(&createNumeralAnalyserReader);
    addRosterRule(services.rules, "BrokenFunc", &makeRosterRule<ComparingBrokenFunc>);
    const char* folder = std::getenv("FERROLINT_DATA_DIR");
    const std::filesystem::path data = folder != nullptr ? folder : "share/ferrolint";
    auto* dictionaries = new DictionaryManager(&createNumeralAnalyserReader);
    dictionaries->setPath(std::u16string(kSystemDictionaryKey), u16((data / "ZMPRF4ST.DIC").string()));
    counted_ptr<ProofreaderImpl> engine(new ProofreaderImpl(counted_ptr<DictionaryService>(dictionaries), services));
    engine->setIntegerOption(u"くだけた表現", 1);

    const char* const texts[] = {
        "書いちゃうし、見てるし、読んどくけど、やっぱり行かなきゃいけないんだよねー。",
        "すいません、わかんないです。それじゃあ、あっちのおっきな箱をちょっと見てて。",
        "そしたら、いろんな人がおんなじことを言ってたっけ。こっちの方がだいぶ小っちゃいかなぁ。",
        "雨だけど行くのよー。そのまんまでいいじゃん。なんでそんなこと言うのかしら。",
        "とっても大事なとこなんだから、まるごと覚えといてね。やっとこさ終わったぞぉ。",
        "パッケージを更新する前に、設定ファイルを保存しておいてください。",
        "システムは起動時に必要なモジュールを読み込み、ネットワークの設定を行います。",
        "これは行きません。書いてしまった。見ていない人もいる。食べなければならない。",
        "来てくれりゃいいのに。行っちゃった。飲んじゃう。知らねえよ。",
    };
    for (const char* text : texts) EXPECT_TRUE(engine->execute(u16(text), kBuntaiCommandName)) << text;
    ComparingBrokenFunc::comparison = nullptr;

    EXPECT_EQ(comparison.differences, std::vector<std::string>{});
    EXPECT_GT(comparison.positions, 300);
    EXPECT_GT(comparison.rowsFound, 10);  // the sentences reach rows, not only misses
}

// Phrases of 1 to 4 morphemes: mostly the tables' own elements (the text, reading and code a row asks of a
// morpheme), the others a text, reading and code of different rows put together (a text with another row's
// code, a word before an empty ending and so on), all at random.
TEST(ColloquialIndex, FindsWhatTheScanFindsOnPhrasesOfTheTablesWords) {
    struct Word {
        std::u16string text, reading;
        uint32_t code = 0;
    };
    std::vector<Word> words;
    std::set<std::u16string> textSet{u"本", u"見"}, readingSet{u"ホン", u"ミ"};
    // The verb stems and endings a context-1 row or an X condition needs.
    std::set<uint32_t> codeSet{1, 147, 170, 250, 697, 720, 771, 778, 831};
    const BrokenFunc::PatternTables& t = BrokenFunc::tables();
    for (const auto* table : {&t.main, &t.exceptions, &t.tail}) {
        for (const BrokenFunc::PatternRow& row : *table) {
            for (const BrokenFunc::Element* e :
                 {&row.current, &row.prev, &row.next, &row.prevPhrase, &row.nextPhrase}) {
                if (!e->used()) continue;
                const bool coded = e->condition != 0 && e->condition != BrokenFunc::kVerbFormCondition;
                words.push_back(Word{e->text.value_or(u""), e->reading.value_or(u""), coded ? e->condition : 0});
                if (e->text && !e->text->empty()) textSet.insert(*e->text);
                if (e->reading && !e->reading->empty()) readingSet.insert(*e->reading);
                if (coded) codeSet.insert(e->condition);
            }
        }
    }
    const std::vector<std::u16string> texts(textSet.begin(), textSet.end());
    const std::vector<std::u16string> readings(readingSet.begin(), readingSet.end());
    const std::vector<uint32_t> codes(codeSet.begin(), codeSet.end());

    std::mt19937 random(20261215);
    auto pick = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    Comparison comparison;
    for (int sentence = 0; sentence < 3000; ++sentence) {
        std::u16string notation;
        const std::size_t phrases = 1 + pick(3);
        for (std::size_t p = 0; p < phrases; ++p) {
            if (p != 0) notation += u" / ";
            const std::size_t morphemes = 1 + pick(4);
            for (std::size_t i = 0; i < morphemes; ++i) {
                Word w = pick(3) != 0 ? words[pick(words.size())] : Word{};
                if (w.text.empty()) w.text = texts[pick(texts.size())];
                if (w.code == 0) w.code = codes[pick(codes.size())];
                if (w.reading.empty() && pick(2) != 0) w.reading = readings[pick(readings.size())];
                if (i != 0) notation += u" ";
                notation += w.text + u":" + u16(std::to_string(w.code));
                if (!w.reading.empty()) notation += u"[" + w.reading + u"]";
            }
        }
        comparison.sentence(*testsupport::SentenceBuilder(notation).build());
    }
    EXPECT_EQ(comparison.differences, std::vector<std::string>{});
    EXPECT_GT(comparison.rowsFound, 1000);
}

}  // namespace
}  // namespace zmprf
