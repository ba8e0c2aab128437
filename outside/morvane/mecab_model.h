// MeCab with the IPADIC dictionary: one model per dictionary folder and process, shared by every
// analyser; a tokenizer per analyser turns UTF-16 text into tokens with UTF-16 positions.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "outside/morvane/converter.h"

namespace MeCab {
class Model;
class Tagger;
class Lattice;
}  // namespace MeCab

namespace morvane {

// The IPADIC folder: $FERROLINT_IPADIC_DIR when set, else the folder chosen at build time.
std::string ipadicFolder();

class MecabModel {
public:
    // The shared model of a dictionary folder (with a compiled MeCab user dictionary when userDic is not
    // empty), loaded on first use. Throws CMorphException when MeCab cannot load it.
    static std::shared_ptr<MecabModel> get(const std::string& folder, const std::string& userDic = {});
    ~MecabModel();
    MeCab::Model* model() const { return model_; }

private:
    explicit MecabModel(MeCab::Model* model) : model_(model) {}
    MeCab::Model* model_;
};

class MecabTokenizer : public VerbOracle {
public:
    explicit MecabTokenizer(std::shared_ptr<MecabModel> model);
    ~MecabTokenizer() override;

    // A word to be taken as one token: UTF-16 range, code and reading (a user-dictionary word).
    struct ForcedWord {
        size_t begin = 0;
        size_t end = 0;
        int code = 0;
        std::u16string reading;
    };

    // Tokens of the text; characters MeCab skips (ASCII blanks, tabs, line ends) become blank tokens.
    // Forced words (non-overlapping, in order) come back as single tokens with forcedCode set.
    std::vector<Token> tokenize(std::u16string_view text, const std::vector<ForcedWord>& forced = {});
    // The same into tokens (replaced; its room is kept from call to call).
    void tokenize(std::u16string_view text, const std::vector<ForcedWord>& forced, std::vector<Token>& tokens);
    // Gives back the working buffers' room after a long text (the room of ordinary sentences is kept).
    void releaseLargeBuffers();
    // Positions (UTF-16 units) where every later tokenize must put a token boundary, until set again (empty:
    // none).
    void setBoundaries(std::vector<size_t> boundaries) { boundaries_ = std::move(boundaries); }

    bool isOneStepOrKuruVerb(std::u16string_view base) const override;
    bool isGodanVerb(std::u16string_view base, std::u16string_view reading) const override;
    // Whether MeCab reads the text as known words only (no unknown-word node).
    bool isKnownText(std::u16string_view text) const;
    bool isOneStepVerb(std::u16string_view base, std::u16string_view reading) const override;
    std::u16string oneStepVerbReading(std::u16string_view base) const override;
    // Looked up among every entry of the dictionary that spans the whole text, not only MeCab's best reading.
    bool isNounWord(std::u16string_view text, std::u16string_view reading) const override;
    bool isAdjective(std::u16string_view base) const override;
    bool isNaiAdjectiveStem(std::u16string_view noun) const override;
    std::u16string nounReading(std::u16string_view text) const override;

private:
    struct VerbInfo {
        std::u16string type;     // conjugation type; empty when base is not one verb or adjective in its dictionary form
        std::u16string reading;  // katakana
    };
    const VerbInfo& verbInfo(std::u16string_view base) const;
    mutable std::unordered_map<std::u16string, bool> naiStems_;  // isNaiAdjectiveStem's answers
    // Every word of the dictionary that spells the whole text, whichever MeCab chose, as its part of speech and
    // reading (cached).
    struct WordEntry {
        std::u16string pos, reading;
    };
    const std::vector<WordEntry>& wordsSpelling(std::u16string_view text) const;
    mutable std::unordered_map<std::u16string, std::vector<WordEntry>> wordsSpelling_;
    void makeLattices() const;

    std::shared_ptr<MecabModel> model_;
    MeCab::Tagger* tagger_ = nullptr;
    mutable MeCab::Lattice* lattice_ = nullptr;  // made on first use (makeLattices), as is probe_
    mutable MeCab::Lattice* probe_ = nullptr;
    mutable std::unordered_map<std::u16string, VerbInfo> verbTypes_;
    // Working buffers of tokenize, kept to spare their allocation per sentence.
    std::string utf8_;
    std::vector<int> unitOf_;
    std::vector<size_t> byteOf_;
    FeatureSplitter features_;
    std::vector<size_t> boundaries_;
};

}  // namespace morvane
