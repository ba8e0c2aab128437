// The readability command's record and its rule function: characters counted by kind (kanji, hiragana,
// katakana, full stops, commas), sentences and paragraphs, and the four figures worked out at the end of a
// run (average sentence length, average length between punctuation marks, shares of kanji and katakana).
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/proof_command.h"
#include "engine/core/proof_function.h"

namespace zmprf {

class ReadabilityResult : public Resultable {
public:
    virtual uint32_t periodCount() const = 0;
    virtual uint32_t commaCount() const = 0;
    virtual uint32_t kanjiCount() const = 0;
    virtual uint32_t hiraganaCount() const = 0;
    virtual uint32_t katakanaCount() const = 0;
    virtual uint32_t totalCharCount() const = 0;
    virtual uint32_t sentenceCount() const = 0;
    virtual uint32_t paragraphCount() const = 0;
    virtual double averageLengthOfSentence() const = 0;
    virtual double averageLengthOfPunctuation() const = 0;
    virtual double rateOfKanji() const = 0;
    virtual double rateOfKatakana() const = 0;
    virtual bool isComputed() const = 0;
};

class ReadabilityResultImpl : public ReadabilityResult {
public:
    uint32_t periodCount() const override { return periods; }
    uint32_t commaCount() const override { return commas; }
    uint32_t kanjiCount() const override { return kanji; }
    uint32_t hiraganaCount() const override { return hiragana; }
    uint32_t katakanaCount() const override { return katakana; }
    uint32_t totalCharCount() const override { return total; }
    uint32_t sentenceCount() const override { return sentences; }
    uint32_t paragraphCount() const override { return paragraphs; }
    double averageLengthOfSentence() const override { return sentenceLength; }
    double averageLengthOfPunctuation() const override { return punctuationLength; }
    double rateOfKanji() const override { return kanjiRate; }
    double rateOfKatakana() const override { return katakanaRate; }
    bool isComputed() const override { return computed; }

    void reset() { *this = ReadabilityResultImpl(); }
    // Works out the four figures from the counts; a zero denominator gives 0.
    void compute();

    uint32_t periods = 0, commas = 0, kanji = 0, hiragana = 0, katakana = 0, total = 0;
    uint32_t sentences = 0, paragraphs = 0;
    double sentenceLength = 0, punctuationLength = 0, kanjiRate = 0, katakanaRate = 0;
    bool computed = false;
};

// Blank: every unit is white space (the C library's wide classes, U+0020, U+3000); the empty text too.
bool isBlankText(std::u16string_view text);

class ReadabilityFunc : public ProofFunctionImpl {
public:
    explicit ReadabilityFunc(ReadabilityResultImpl* record);
    // Zeroes the record, then enabled when "読みやすさ" is not 0.
    void configure(ProofCommand& command, const OptionMap& options) override;
    // Counts every character from the iterator to the end of the sentence and leaves the iterator there.
    bool checkChars(CharIterator& chars, EventManager& events) override;

private:
    ReadabilityResultImpl* record_;
};

}  // namespace zmprf
