// The school-grade kanji rule's character check ("配当漢字"): kanji taught after the chosen grade, or not at
// elementary school at all, with the kana they are read with in their word as hiragana candidates (届 of 届ける:
// とど), so that a candidate put in the kanji's place keeps the sentence whole.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/proof_function.h"
#include "engine/core/rule_roster.h"
#include "engine/rules/notation/kanji_reading.h"
#include "engine/rules/notation/kanji_support.h"

namespace zmprf {

class HaitoCharFunc : public ProofFunctionImpl {
public:
    HaitoCharFunc();
    explicit HaitoCharFunc(const RosterEntry& entry);

    // Option "学年別配当漢字": grade 1-6 in bits 0-3 (else off), bit 8 also checks proper nouns (codes 18-23).
    void configure(ProofCommand& command, const OptionMap& options) override;
    void release() override;
    bool acceptMorpheme(MorphemeIterator& morpheme) override;
    bool checkChars(CharIterator& chars, EventManager& events) override;


private:
    // Finds out whether the analyser's split of the morpheme's run of kanji is doubtful (doubtful_) and which
    // words read across its boundaries agree with it.
    void resolveSplit(const kanji::KanjiReadings& readings);
    // Whether the morpheme, a piece of a run of kanji, is read in the other kind of readings than the piece it
    // joins in a shape where the analyser's reading is the doubtful one (点|鼻薬, 表|計算, 書|込).
    bool mixesReadings(const kanji::KanjiReadings& readings) const;
    // The parts the rest of the morpheme after its first kanji, read as a word of its own, gives the kanji at
    // index (日用|品: 品 ひん): empty where the rest is no one common word.
    std::vector<std::u16string> restParts(std::size_t index, const kanji::KanjiReadings& readings) const;
    // Whether the morpheme's last kanji is read voiced in it (鼻薬 はな|ぐすり, 薬 くすり): the word joins two
    // nouns, and its last may close a compound with the kanji before it as well (点鼻|薬).
    bool endsVoiced(const kanji::KanjiReadings& readings) const;

    const TblInfoKanjiKijyun* table_ = nullptr;
    // The surface and reading of the morpheme whose characters are walked (copies: a sentence walked without
    // phrases offers its characters without a morpheme).
    std::u16string wordSurface_, wordReading_;
    bool joined_ = false;  // the morpheme goes on from a noun or an affix before it
    // The kanji that end the morpheme before and begin the one after, when the run of kanji goes on across the
    // boundary (0: it does not); whether the reading is doubtful is found out when a candidate is first asked.
    std::u16string before_;
    char16_t after_ = 0;
    char16_t prefixNext_ = 0;  // the kanji after a prefix of one kanji (直|訴人: 訴), where the run goes on
    std::u16string nextSurface_, nextReading_;  // the morpheme after, when the run goes on into it
    // The morpheme is one kanji inside a run of kanji read as a word of its own, and its analyses differ in
    // reading (印 シルシ or イン): its reading in the run is not known.
    bool ambiguousAlone_ = false;
    bool suffix_ = false;      // the morpheme is a suffix (欠席|届)
    bool pieceAffix_ = false;  // the morpheme is a suffix
    bool prefix_ = false;      // the morpheme is a prefix
    // The pieces of the run of kanji just before and after the morpheme (whole kanji words, no affix), with their
    // readings; empty where the run does not go on.
    std::u16string prevPiece_, prevPieceReading_, nextPiece_, nextPieceReading_;
    bool besideNoun_ = false;  // a noun written in kanji (a name too) stands right before or after the morpheme
    std::u16string headBefore_, headBeforeReading_;  // one kanji of a noun right before (点 of 点|鼻薬)
    // The compounds of the table of words the analyser cuts (人気|者) that the morpheme makes with whole morphemes
    // beside it, each with the offset of the morpheme in it and, for one cut into a numeral (三|位), the reading of
    // the count the pieces make (サンイ: third place, beside the word's サンミ).
    struct SplitCompound {
        std::u16string word;
        std::size_t offset = 0;
        std::u16string count;
    };
    std::vector<SplitCompound> compounds_;
    bool splitReadsRight_ = false;  // the readings of the pieces of such a compound join to its own
    // A name the analyser took (富民 トミン) that the lexicon holds as a common word too: the common word's readings
    // (フミン); the kanji take only the parts both give.
    std::vector<std::u16string> commonReadings_;
    // Found out when a candidate is first asked: whether the analyser's split of the run is doubtful, and the
    // words it reads across the morpheme's boundaries (with their readings) where they agree with the split.
    int doubtful_ = -1;
    std::u16string leftWord_, leftReading_, rightWord_, rightReading_;
    MorphEngine* engine_ = nullptr;
    uint32_t grade_ = 0;
    bool widen_ = false;
    std::u16string reason_, detail_;
};

}  // namespace zmprf
