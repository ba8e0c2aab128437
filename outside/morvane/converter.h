// The converter from MeCab/IPADIC tokens to the engine's morphemes: conjugated words become a stem and
// an ending, auxiliaries and particles get one code per surface form, symbols and numerals one
// morpheme per character, unknown words a code by script, and the re-segmentations the rules need
// are applied (docs/ANALYSER.md lists each decision).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "outside/morvane/records.h"

namespace morvane {

// One MeCab token (IPADIC features), or a synthetic blank for characters MeCab skipped.
struct Token {
    std::u16string surface;
    int start = 0;  // UTF-16 units
    std::u16string pos, sub1, sub2, sub3, ctype, cform, base, reading;
    bool unknown = false;
    bool blank = false;
    int forcedCode = 0;  // a user word forced by the analyser: its code (feature tail "@zm,<code>")
};

// The negative auxiliary ない right after a verb (入らない, 見ない): a で after it is the te-form's particle.
inline bool negativeAfterVerb(const Token* nai, const Token* verb) {
    return nai && verb && !nai->blank && !verb->blank && nai->pos == u"助動詞" && nai->ctype == u"特殊・ナイ" &&
           verb->pos == u"動詞";
}

// Splits a feature string ("名詞,一般,*,...") into the token's fields.
void setFeatures(Token& token, std::u16string_view feature);
// The same from MeCab's UTF-8 feature string, each field converted straight into its place (no UTF-16 copy
// of the whole string; the pronunciation after the eighth field is never converted).
void setFeatures(Token& token, std::string_view utf8Feature);

// setFeatures from UTF-8 with the first six fields (part of speech to conjugation form), which take a few
// hundred values in IPADIC, kept converted by their bytes; the rest is converted each time.
class FeatureSplitter {
public:
    void split(Token& token, std::string_view utf8Feature);
    // The same from a NUL-terminated feature string that stays where it is, as MeCab's dictionary keeps
    // its features: the fields split from the string last seen at this address are given again when its
    // bytes are still the same (they are compared, never trusted), so a word met again costs no conversion.
    void split(Token& token, const char* utf8Feature);

private:
    std::unordered_map<std::string, std::array<std::u16string, 6>> heads_;
    std::string key_;  // the bytes of the six fields looked up (its room kept)
    struct Split {
        std::string bytes;                    // the feature string, without its NUL
        std::array<std::u16string, 8> fields;  // pos … cform, base, reading
        int forcedCode = 0;
    };
    std::unordered_map<const char*, Split> byAddress_;
};

// Questions about verbs that need a dictionary lookup.
class VerbOracle {
public:
    virtual ~VerbOracle() = default;
    // base is the dictionary form of a one-step or カ変 verb (見る, 来る).
    virtual bool isOneStepOrKuruVerb(std::u16string_view base) const = 0;
    // base is the dictionary form of a five-step verb (書く) read as reading (katakana).
    virtual bool isGodanVerb(std::u16string_view base, std::u16string_view reading) const = 0;
    // base is the dictionary form of a one-step verb (備える) read as reading (katakana).
    virtual bool isOneStepVerb(std::u16string_view base, std::u16string_view reading) const = 0;
    // The reading (katakana) of base as a one-step verb in its dictionary form (揃える: ソロエル); empty when it
    // is none.
    virtual std::u16string oneStepVerbReading(std::u16string_view base) const = 0;
    // The dictionary holds text as one noun read as reading (構え カマエ, 支え ササエ).
    virtual bool isNounWord(std::u16string_view text, std::u16string_view reading) const = 0;
    // base is the dictionary form of an adjective (つまらない).
    virtual bool isAdjective(std::u16string_view base) const = 0;
    // noun + ない is read as IPADIC's ナイ形容詞語幹 and ない (しょうがない, 仕方ない, 問題ない).
    virtual bool isNaiAdjectiveStem(std::u16string_view noun) const = 0;
    // The reading (katakana) of the text as a noun of the dictionary (戦い タタカイ, 恐れ, 突出し), whatever MeCab
    // reads there; empty when the dictionary holds no such noun.
    virtual std::u16string nounReading(std::u16string_view text) const = 0;
};

class Converter {
public:
    // oracle may be null: then no ら-less re-segmentation and no potential-verb code.
    explicit Converter(const VerbOracle* oracle);

    // Converts the tokens of one sentence. Morphemes tile the tokens' text exactly.
    std::vector<MorphRecord> convert(const std::vector<Token>& tokens) const;
    // The same appended to out (a buffer the caller keeps from sentence to sentence).
    void convert(const std::vector<Token>& tokens, std::vector<MorphRecord>& out) const;

    struct Context;  // working state over one sentence (converter_context.h)

private:
    void convertTokens(const std::vector<Token>& tokens, std::vector<MorphRecord>& out) const;
    void convertAfterContractions(const std::vector<Token>& tokens, std::vector<MorphRecord>& out) const;
    bool rereadKanaStemBeforeJau(const std::vector<Token>& tokens, std::vector<Token>& out) const;
    void convertToken(Context& ctx) const;
    void convertVerb(Context& ctx) const;
    void convertAdjective(Context& ctx) const;
    void convertAuxiliary(Context& ctx) const;
    void convertParticle(Context& ctx) const;
    bool rereadColloquialWords(const std::vector<Token>& tokens, std::vector<Token>& out) const;
    bool rereadNegativeNe(const std::vector<Token>& tokens, std::vector<Token>& out) const;
    std::u16string_view kanaIrrealisType(const Token& t, const Token* before) const;
    bool copulaJaBeforeDrawnOutNe(Context& ctx) const;
    bool colloquialAfterTeForm(Context& ctx) const;
    bool quotesRequest(const Context& ctx, size_t k) const;
    bool splitNJa(Context& ctx) const;
    bool drawnOutParticle(Context& ctx) const;
    bool colloquialAdjective(Context& ctx) const;
    void convertNoun(Context& ctx) const;
    void convertNumeral(Context& ctx) const;
    void convertSymbols(Context& ctx) const;
    void convertUnknown(Context& ctx) const;
    bool splitRaLess(Context& ctx) const;
    bool colloquialVerbForm(Context& ctx) const;
    bool isVerbContinuativeNoun(const Token& t) const;
    bool imperativeReadAsNoun(Context& ctx) const;
    bool continuativeReadAsImperative(Context& ctx) const;
    bool splitDigitsAndCounter(Context& ctx) const;

    const VerbOracle* oracle_;
};

}  // namespace morvane
