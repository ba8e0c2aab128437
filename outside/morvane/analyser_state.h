// The state of one CMorph: the shared MeCab model, its tokenizer and converter, the appended
// dictionaries.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "outside/morvane/converter.h"
#include "outside/morvane/dic_file.h"
#include "outside/morvane/mecab_model.h"
#include "outside/morvane/morvane.h"

namespace morvane {

class AnalyserState {
public:
    bool initialised = false;
    bool analysisReady = false;
    std::vector<std::shared_ptr<const DicFile>> dics;
    std::vector<std::string> dicPaths;  // the path of each appended dictionary

    // User-dictionary editing (bUT… calls).
    struct Edit {
        bool initialised = false;  // bUTInit
        bool active = false;       // between bUTEditStart and bUTEditEnd / bUTTerm
        size_t dic = 0;            // index into dics of the edited dictionary
        DicContents contents;      // the edited copy's header and blocks (its entries are in words)
        // The edited copy's entries by notation, code and reading: a batch of many additions stays n log n.
        std::map<std::tuple<std::u16string, int, std::u16string>, WordRecord> words;
        bool changed = false;
        std::vector<uint8_t> staged;  // application block for bUTCreateDic
        std::string stagedFileName = "ZMPRFUSR";
        const ProtectionMaker* protection = nullptr;  // kFuncStageProtection (morvane.h)
        // Walk: the keys of the entries at its start, and the next position.
        std::vector<std::tuple<std::u16string, int, std::u16string>> walk;
        size_t walkNext = 0;
        // Reorganisation.
        bool collecting = false;
        bool collectInEdit = false;
        std::string collectPath;
        DicContents collected;
        size_t collectNext = 0;
    } edit;

    // Marks the appended dictionaries changed: the MeCab user dictionary is made anew before the next
    // analysis when the user words that conjugate differ.
    void dictionariesChanged() {
        mecabUserDicChecked_ = false;
        ++generation;
    }
    // Counts every change of the appended dictionaries (CMorph::GetDicGeneration).
    uint64_t generation = 0;

    // Loads the model and tokenizer on first use.
    MecabTokenizer& tokenizer();
    const Converter& converter();

    // Converts one text into morphemes and attaches the dictionary entries that match them. The block is
    // the analyser's own again once no result holds it (its room is kept from sentence to sentence).
    std::shared_ptr<const std::vector<MorphRecord>> analyse(std::u16string_view text);

    // Entries of all appended dictionaries with this notation, tagged with their dictionary number.
    std::vector<WordRecord> lookup(std::u16string_view hyoki) const;

    // Words of the appended user-type dictionaries found in text, to be forced as single tokens.
    std::vector<MecabTokenizer::ForcedWord> userWords(std::u16string_view text) const;

    // Joins the tokens of each forced word of the appended dictionaries (DicFile::forcedEntries) into
    // one token of the word's code and reading: left to right, the longest forced word that starts and
    // ends on token boundaries and holds no user word.
    void joinForcedWords(std::u16string_view text, std::vector<Token>& tokens) const;
    // Forced words of system-type dictionaries that MeCab's tokens hide: a word whose last token runs on
    // into hiragana (徹頭徹備|に read as 徹|頭|徹|備に), or a katakana word inside a longer unknown katakana
    // run (シュミレーション|ゲーム). The analysis is made again with token boundaries around them.
    std::vector<MecabTokenizer::ForcedWord> hiddenForcedWords(std::u16string_view text,
                                                              const std::vector<Token>& tokens);

    // The colloquial っから after a word in kana that MeCab cut with it (あし|たっ|から): read again with
    // token boundaries around っから, kept where a noun comes before it.
    // The colloquial じゃう and ちゃう whose う MeCab glued to what follows (飲んじゃ+うから, 飲んじゃ+うし, 飲んじゃ+うの),
    // and the contractions of a te-form (contractions.h): read again with token boundaries around them.
    void rereadContractionEnds(std::u16string_view text, const std::vector<MecabTokenizer::ForcedWord>& forced,
                               std::vector<Token>& tokens);
    void rereadKkara(std::u16string_view text, const std::vector<MecabTokenizer::ForcedWord>& forced,
                     std::vector<Token>& tokens);

private:
    // The forced words of dictionary d that start at unit begin of the text (DicFile::forcedMatches, longest
    // first). Within one analysis (analyse sets forcedText_ to its text) each position is searched once for
    // the two passes over it; for any other text it is searched each time.
    std::span<const std::pair<size_t, size_t>> forcedAt(size_t d, std::u16string_view text, size_t begin) const;
    mutable std::u16string_view forcedText_;
    mutable std::vector<std::pair<size_t, size_t>> forcedPool_;            // the matches found
    mutable std::vector<std::pair<uint32_t, uint32_t>> forcedSpans_;       // by position and dictionary
    mutable std::vector<std::pair<size_t, size_t>> forcedOnce_;            // outside an analysis

    // Brings the tokenizer's MeCab user dictionary in line with the appended dictionaries.
    void updateMecabUserDic();
    bool mecabUserDicChecked_ = false;
    std::string mecabUserDic_;  // path of the compiled MeCab user dictionary in use; empty: none
    std::shared_ptr<MecabModel> mecabUserModel_;  // its model as checked when it was chosen, kept for the tokenizer
    std::unique_ptr<MecabTokenizer> tokenizer_;
    std::unique_ptr<Converter> converter_;
    std::vector<std::pair<size_t, size_t>> ranges_;  // analyse: each dictionary's entries of one notation
    std::vector<Token> tokens_;
    std::shared_ptr<std::vector<MorphRecord>> morphs_;  // the morphemes of the last analysis
    // analyse: the dictionaries' answer for a notation, code and reading (code 204 may become 45; the
    // matched dictionary and its entry's add-info), kept for one generation of the dictionaries.
    struct DictionaryMatch {
        int code = 0;
        int dicIndex = -1;
        std::shared_ptr<const std::vector<AddInfoBlock>> addInfo;  // the entry's, decoded once
    };
    std::unordered_map<std::u16string, DictionaryMatch> matches_;
    uint64_t matchesGeneration_ = static_cast<uint64_t>(-1);
    std::u16string matchKey_;  // the tokens of the sentence in analysis (room kept between sentences)
};

}  // namespace morvane
