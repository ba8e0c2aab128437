// The text source of the co-occurrence dictionary (data/cooccurrence/examples.tsv): a header line naming the
// columns "first", "first_reading", "first_class", "particle", "second", "second_reading", "second_class", then
// one example a line: two words in dictionary form as they follow each other in a sentence, with the particle
// between them ("-" for none). "#" starts a comment line. Each word becomes an example word under the key of
// its stem's reading; each example becomes a direct-example item of both words (README.md of outside/kelvis).
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "outside/kelvis/cooccurrence_dictionary.h"

namespace ferro::tools::kelvisdic {

// Word classes of the source.
enum class WordClass { noun, suruNoun, oneStepVerb, fiveStepVerb, adjective };

struct SourceWord {
    std::u16string word;     // dictionary form
    std::u16string reading;  // katakana
    WordClass wordClass = WordClass::noun;
};

struct Example {
    SourceWord first;
    std::u16string particle;  // empty for none
    SourceWord second;
};

// Reads the source; on the first fault false with `error` = "file:line: what".
bool readExamples(std::istream& in, const std::string& fileName, std::vector<Example>& examples, std::string& error);

// The stem of a word (the part the analyser gives as the clause head: 強 of 強い, 変え of 変える, 確認 of 確認する)
// and its key (the stem's reading in half-width katakana, CP932). False when the word or reading does not end
// the way its class needs, or the key is longer than 32 bytes.
bool stemOf(const SourceWord& word, std::u16string& stem, std::string& key);

// The condition value of an example (the particle's class bits; 0x80000 for two nouns side by side, 0x800 for
// a modifier before its word).
uint32_t conditionValue(const Example& example);

// The dictionary keys of the examples (every word with its items); warnings (items left out because an
// entry is full) go to `warnings`.
std::vector<kelvis::DictionaryKey> buildKeys(const std::vector<Example>& examples, std::vector<std::string>& warnings);

// The whole compiler: kelvis-dic [--user] --out FILE SOURCE...; 0 on success, 1 with a message on `err`.
int compileMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace ferro::tools::kelvisdic
