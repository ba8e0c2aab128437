// Sentences through the whole chain: the dictionary manager lends the morphological engine to a command,
// the sequence generators fill the sentences of a paragraph with morphemes and phrases.
#include <gtest/gtest.h>

#include "engine/core/command_manager.h"
#include "engine/core/proofreader.h"
#include "engine/dicengine/analysis_services.h"
#include "engine/dicengine/sequence_generator.h"
#include "engine/dicstore/prf_numeral_detail.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
#include "engine/text/analysis_result.h"
#include "engine/text/sentence_splitter.h"
#include "engine_fixture.h"

namespace zmprf::test {
namespace {

class Analysis : public ::testing::Test {
protected:
    void SetUp() override {
        dictionaries = new DictionaryManager(numerals());
        dictionaries->setPath(std::u16string(kSystemDictionaryKey), systemDictionaryPath());
        commands.reset(new ProofCommandManager(counted_ptr<DictionaryService>(dictionaries)));
    }

    // The sentences of a paragraph, analysed for the command.
    std::vector<counted_ptr<Construction>> analyse(const std::string& paragraph,
                                                   const std::u16string& command = kPhraseCommandName,
                                                   bool keepSpaces = false) {
        SentenceSplitter splitter;
        splitter.setRules(u"");
        splitter.split(u16(paragraph));
        std::vector<counted_ptr<Construction>> sentences;
        splitter.createConstructions(sentences);
        OptionMap options;
        if (keepSpaces) options[u"文中空白を保持する"] = OptionValue{OptionValue::integer, 1, u""};
        MorphemeSequenceGenerator morphemes;
        morphemes.initialize(*commands->getCommand(command), options);
        morphemes.analyze(sentences);
        morphemes.terminate();
        PhraseSequenceGenerator phrases;
        phrases.setOptions(options);
        phrases.analyze(sentences);
        return sentences;
    }

    static const ConstructionImpl& impl(const counted_ptr<Construction>& sentence) {
        return dynamic_cast<const ConstructionImpl&>(*sentence);
    }

    // The numeral readers the manager's morphological engine joins numerals with.
    virtual NumeralReaderCreator numerals() const { return {}; }

    DictionaryManager* dictionaries = nullptr;
    counted_ptr<ProofCommandManager> commands;
};

struct SentenceCase {
    const char* text;
    const char* morphemes;  // surface/code
    const char* phrases;    // phrase surfaces
};

TEST_F(Analysis, RealSentencesGiveTheirMorphemesAndPhrases) {
    const SentenceCase cases[] = {
        {"私は学校へ行きます。", "私/24 は/514 学校/1 へ/498 行/720 き/777 ます/392 。/668", "私は|学校へ|行きます|。"},
        {"彼は全然大丈夫だと言っていた。",
         "彼/24 は/514 全然/65 大丈夫/204 だ/291 と/504 言/695 っ/834 て/591 い/215 た/400 。/668",
         "彼は|全然|大丈夫だと|言っていた|。"},
        // Potential forms without ら: stem, れる and the endings in one phrase.
        {"見れる", "見/147 れる/338", "見れる"},
        {"食べれない", "食べ/149 れ/336 ない/351", "食べれない"},
        {"ご覧になられる", "ご覧/1 に/495 な/711 ら/824 れる/338", "ご覧に|なられる"},
        // Numerals stay one morpheme per character outside the style command.
        {"120人が参加した。", "1/57 2/57 0/57 人/131 が/502 参加/29 し/169 た/400 。/668", "1|2|0人が|参加した|。"},
        {"彼は「明日行く」と言った。",
         "彼/24 は/514 「/676 明日/5 行/720 く/778 」/677 と/504 言/695 っ/834 た/400 。/668",
         "彼は|「|明日|行く|」と|言った|。"},
        {"コンピュータのソフトウェアをダウンロードする。",
         "コンピュータ/1 の/493 ソフトウェア/1 を/494 ダウンロード/29 する/170 。/668",
         "コンピュータの|ソフトウェアを|ダウンロードする|。"},
        // A word in no dictionary: one unknown hiragana word.
        {"ぴょこらんがふぁもった。", "ぴょこらんがふぁもった/680 。/668", "ぴょこらんがふぁもった|。"},
    };
    for (const SentenceCase& c : cases) {
        auto sentences = analyse(c.text);
        ASSERT_EQ(sentences.size(), 1u) << c.text;
        EXPECT_EQ(morphemeDump(*impl(sentences[0]).morphemes()), c.morphemes) << c.text;
        EXPECT_EQ(phraseDump(*impl(sentences[0]).phrases()), c.phrases) << c.text;
    }
}

TEST_F(Analysis, ReadingsComeFromTheAnalyser) {
    auto sentences = analyse("私は学校へ行きます。");
    const MorphemeSequence& m = *impl(sentences[0]).morphemes();
    EXPECT_EQ(m[0]->reading(), u"ワタシ");
    EXPECT_EQ(m[1]->reading(), u"ハ");
    EXPECT_EQ(m[2]->reading(), u"ガッコウ");
    // The verb stem hands its conjugation row to its ending.
    EXPECT_NE(m[4]->conjugationRow(), 0u);
    EXPECT_EQ(m[5]->conjugationRow(), m[4]->conjugationRow());
}

TEST_F(Analysis, EqualMorphsShareOneAnalysisButEachEndingKeepsTheRowOfItsStem) {
    // The same ending after stems of different rows, in one paragraph and again in a later one: the row an
    // ending takes from its stem stays with that ending alone.
    for (int round = 0; round < 2; ++round) {
        auto sentences = analyse("行きます。書きます。行きます。");
        ASSERT_EQ(sentences.size(), 3u);
        std::vector<const MorphemeSequence*> m;
        for (const auto& sentence : sentences) m.push_back(impl(sentence).morphemes().get());
        for (const MorphemeSequence* s : m) {
            ASSERT_GE(s->count(), 3u);
            EXPECT_EQ(u8((*s)[1]->text()), "き");
            EXPECT_NE((*s)[0]->conjugationRow(), 0u);
            EXPECT_EQ((*s)[1]->conjugationRow(), (*s)[0]->conjugationRow()) << u8((*s)[0]->text());
        }
        EXPECT_NE((*m[0])[1]->conjugationRow(), (*m[1])[1]->conjugationRow());  // 行く and 書く differ
        // An analysis nothing changes is one object for every equal morph.
        EXPECT_EQ((*m[0])[2]->part(0).attribute().get(), (*m[1])[2]->part(0).attribute().get());
        EXPECT_EQ(morphemeDump(*m[0]), morphemeDump(*m[2]));
    }
}

TEST_F(Analysis, PositionsAreUtf16UnitsAlsoOutsideTheBasicPlane) {
    for (const char* text : {"𠮟る人", "𩸽を焼いた。", "私は𩸽と𠮟るを書いた。"}) {
        auto sentences = analyse(text);
        ASSERT_EQ(sentences.size(), 1u);
        const ConstructionImpl& sentence = impl(sentences[0]);
        uint32_t expected = 0;
        for (const auto& m : sentence.morphemes()->items()) {
            EXPECT_EQ(m->start(), expected) << text << " at " << u8(m->text());
            EXPECT_EQ(sentence.text().substr(m->start(), m->length()), m->text()) << text;
            expected += m->length();
        }
        EXPECT_EQ(expected, sentence.text().size()) << text;
    }
    auto sentences = analyse("𩸽を焼いた。");
    const MorphemeSequence& m = *impl(sentences[0]).morphemes();
    EXPECT_EQ(u8(m[0]->text()), "𩸽");
    EXPECT_EQ(m[0]->length(), 2u);
    EXPECT_EQ(u8(m[1]->text()), "を");
    EXPECT_EQ(m[1]->start(), 2u);
}

TEST_F(Analysis, EverySentenceOfAParagraphIsFilled) {
    auto sentences = analyse("雨が降った。傘を差した。");
    ASSERT_EQ(sentences.size(), 2u);
    EXPECT_EQ(phraseDump(*impl(sentences[0]).phrases()), "雨が|降った|。");
    EXPECT_EQ(phraseDump(*impl(sentences[1]).phrases()), "傘を|差した|。");
    // Positions are relative to each sentence.
    EXPECT_EQ(impl(sentences[1]).morphemes()->at(0)->start(), 0u);
}

TEST_F(Analysis, KeptBlanksJoinPhrasesOnlyWhenBlanksAreKept) {
    // Off: the blank is a phrase of its own and does not take the particle after it.
    EXPECT_EQ(phraseDump(*impl(analyse("学校 へ行く")[0]).phrases()), "学校| |へ|行く");
    // On: a word, a kept blank and an attached word form one phrase.
    EXPECT_EQ(phraseDump(*impl(analyse("学校 へ行く", kPhraseCommandName, true)[0]).phrases()), "学校 へ|行く");
}

TEST_F(Analysis, LengthLimitsTheAnalysedText) {
    DictionaryEngine* engine = dictionaries->getDictionary(kMorphEngineName, kPhraseCommandName);
    auto* morph = dynamic_cast<MorphEngine*>(engine);
    ASSERT_NE(morph, nullptr);
    MorphemeSequencePtr sequence(new MorphemeSequence);
    morph->analyze(sequence, u"私は学校へ行きます。", 2);
    EXPECT_EQ(morphemeDump(*sequence), "私/24 は/514");
    morph->analyze(sequence, u"私は学校へ", 0);
    EXPECT_EQ(morphemeDump(*sequence), "私/24 は/514 学校/1 へ/498");
    morph->analyze(sequence, u"", 0);
    EXPECT_EQ(sequence->count(), 0u);
    EXPECT_TRUE(engine->release());
}

// Reads a run of ASCII digits as one numeral, taking `extra` more units than the run.
class DigitRunReader : public NumeralReader {
public:
    static inline uint32_t extra = 0;
    uint32_t read(const std::u16string& text, uint32_t start, std::u16string& normalised,
                  std::vector<uint8_t>& addInfo) override {
        uint32_t end = start;
        while (end < text.size() && text[end] >= u'0' && text[end] <= u'9') ++end;
        if (end == start) return 0;
        normalised = text.substr(start, end - start);
        addInfo.clear();
        return end - start + extra;
    }
    bool convert(const std::u16string&, uint32_t, std::vector<std::u16string>& out) override {
        out.clear();
        return false;
    }
};

class NumeralJoining : public Analysis {
protected:
    void SetUp() override {
        DigitRunReader::extra = 0;
        Analysis::SetUp();
    }
    NumeralReaderCreator numerals() const override {
        return []() -> NumeralReader* { return new DigitRunReader; };
    }
};

TEST_F(NumeralJoining, OnlyTheStyleCommandJoinsNumeralMorphs) {
    auto style = analyse("120人が来た。", kBuntaiCommandName);
    const MorphemeSequence& joined = *impl(style[0]).morphemes();
    EXPECT_EQ(morphemeDump(joined), "120/57 人/131 が/502 来/159 た/400 。/668");
    EXPECT_EQ(joined[0]->reading(), u"120");
    EXPECT_EQ(joined[1]->start(), 3u);
    auto other = analyse("120人が来た。", kPhraseCommandName);
    EXPECT_EQ(morphemeDump(*impl(other[0]).morphemes()), "1/57 2/57 0/57 人/131 が/502 来/159 た/400 。/668");
}

TEST_F(NumeralJoining, NoJoiningWhenTheNumeralEndsInsideAMorph) {
    DigitRunReader::extra = 1;  // "12" + half of "ドル"
    auto style = analyse("12ドル", kBuntaiCommandName);
    EXPECT_EQ(morphemeDump(*impl(style[0]).morphemes()).substr(0, 10), "1/57 2/57 ");
}

// The notation rules' numeral analyser as the engine's numeral reader.
class NumeralJoiningWithTheNumeralAnalyser : public Analysis {
protected:
    NumeralReaderCreator numerals() const override { return &createNumeralAnalyserReader; }

    // The numeral detail of a morpheme as "text kind=N": "-" when it has none.
    static std::string detailOf(const Morpheme& morpheme) {
        AddInfoNumeralDetail detail;
        if (!morpheme.getAddInfo(detail)) return "-";
        return u8(detail.getText()) + " kind=" + std::to_string(detail.getAttributes().notationKind);
    }
};

TEST_F(NumeralJoiningWithTheNumeralAnalyser, AThreeDigitNumeralBecomesOneMorphemeOnlyForTheStyleCommand) {
    auto style = analyse("120人が参加した。", kBuntaiCommandName);
    const MorphemeSequence& joined = *impl(style[0]).morphemes();
    EXPECT_EQ(morphemeDump(joined), "120/57 人/131 が/502 参加/29 し/169 た/400 。/668");
    EXPECT_EQ(joined[0]->reading(), u"120");
    EXPECT_EQ(joined[0]->length(), 3u);
    EXPECT_EQ(joined[1]->start(), 3u);
    EXPECT_EQ(detailOf(*joined[0]), "120 kind=2");
    AddInfoNumeralDetail detail;
    ASSERT_TRUE(joined[0]->getAddInfo(detail));
    EXPECT_TRUE(detail.getAttributes().hasHalfwidthDigit);
    EXPECT_EQ(detail.getAttributes().styleMask, 5u);
    EXPECT_EQ(detailOf(*joined[1]), "-");
    EXPECT_EQ(phraseDump(*impl(style[0]).phrases()), "120人が|参加した|。");

    auto other = analyse("120人が参加した。", kPhraseCommandName);
    const MorphemeSequence& split = *impl(other[0]).morphemes();
    EXPECT_EQ(morphemeDump(split), "1/57 2/57 0/57 人/131 が/502 参加/29 し/169 た/400 。/668");
    EXPECT_EQ(detailOf(*split[0]), "-");
}

TEST_F(NumeralJoiningWithTheNumeralAnalyser, NumeralsOfEveryNotationAreJoinedWithTheirValue) {
    struct Case {
        const char* text;
        const char* morphemes;
        const char* details;  // of the numeral morphemes, in order
    } cases[] = {
        {"参加者は2020年に1,500人だった。",
         "参加/29 者/130 は/514 2020/57 年/131 に/495 1,500/57 人/131 だっ/384 た/400 。/668",
         "2020 kind=2, 1500 kind=2"},
        {"二千三百人", "二千三百/57 人/131", "2300 kind=6"},
        {"1億2345万人", "1億2345万/57 人/131", "123450000 kind=2"},
        {"十五日に", "十五/57 日/131 に/495", "15 kind=6"},
        {"約12.5キロ", "約/104 12.5/57 キロ/131", "12.5 kind=2"},
        {"１２３個", "１２３/57 個/131", "123 kind=3"},
        // A single morph that is one numeral by itself carries its detail too.
        {"5人", "5/57 人/131", "5 kind=2"},
    };
    for (const Case& c : cases) {
        auto sentences = analyse(c.text, kBuntaiCommandName);
        const MorphemeSequence& m = *impl(sentences[0]).morphemes();
        EXPECT_EQ(morphemeDump(m), c.morphemes) << c.text;
        std::string details;
        for (const auto& morpheme : m.items()) {
            if (morpheme->posCode() == 57) details += (details.empty() ? "" : ", ") + detailOf(*morpheme);
        }
        EXPECT_EQ(details, c.details) << c.text;
    }
}

}  // namespace
}  // namespace zmprf::test

namespace zmprf::test {
namespace {

TEST(FacadeRun, ThePhraseSequenceCommandAnalysesThroughTheInstalledManager) {
    ProofreaderImpl engine(analysisServices());
    ASSERT_TRUE(engine.setDictionaryPath(1, systemDictionaryPath()));
    ASSERT_TRUE(engine.execute(u"私は学校へ行きます。彼は「明日行く」と言った。", kPhraseCommandName));
    auto* result = dynamic_cast<PhraseInfoSequenceImpl*>(engine.getResult(kPhraseCommandName));
    ASSERT_NE(result, nullptr);
    std::string phrases;
    for (uint32_t i = 0; i < result->count(); ++i) phrases += (i ? "|" : "") + u8(result->at(i)->text());
    EXPECT_EQ(phrases, "私は|学校へ|行きます|。|彼は|「|明日|行く|」と|言った|。");
}

}  // namespace
}  // namespace zmprf::test
