// The text sources of the co-occurrence dictionary.
// data/cooccurrence/examples.tsv: a header line naming the columns "first", "first_reading", "first_class",
// "particle", "second", "second_reading", "second_class" and (optional) "relation", then one example a line:
// two words in dictionary form as they follow each other in a sentence, with the particle between them ("-"
// for none). "#" starts a comment line. Each word becomes an example word under the key of its stem's
// reading. An example becomes a category relation when a word of it has a category (see below), else a
// direct example of both words; the relation column can ask for one kind (README.md of outside/kelvis).
// data/cooccurrence/categories.tsv: "word", "reading", "class", "groups", "fields" ("-" for none): the synonym groups a
// word belongs to (their numbers serve as category keys) and its subject fields (they become class codes).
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
    int relation = 0;  // 0: chosen by the words; else the relation kind asked for (1-8, 10)
};

struct CategoryWord {
    SourceWord word;
    std::vector<uint16_t> groups;
    std::vector<std::string> fields;
};

// Reads the categories; on the first fault false with `error`.
bool readCategories(std::istream& in, const std::string& fileName, std::vector<CategoryWord>& categories,
                    std::string& error);

// Reads the source; on the first fault false with `error` = "file:line: what".
bool readExamples(std::istream& in, const std::string& fileName, std::vector<Example>& examples, std::string& error);

// The stem of a word (the part the analyser gives as the clause head: 強 of 強い, 変え of 変える, 確認 of 確認する)
// and its key (the stem's reading in half-width katakana, CP932). False when the word or reading does not end
// the way its class needs, or the key is longer than 32 bytes.
bool stemOf(const SourceWord& word, std::u16string& stem, std::string& key);

// The condition value of an example (the particle's class bits; 0x80000 for two nouns side by side, 0x800 for
// a modifier before its word).
uint32_t conditionValue(const Example& example);

// The dictionary keys of the examples (every word with its fields); warnings (items left out because an
// entry is full) go to `warnings`; an example whose asked relation its words cannot carry is an error
// (false with `error`).
bool buildKeys(const std::vector<Example>& examples, const std::vector<CategoryWord>& categories,
               std::vector<kelvis::DictionaryKey>& keys, std::vector<std::string>& warnings, std::string& error);

// The whole compiler: kelvis-dic [--user] [--categories FILE] --out FILE SOURCE...; 0 on success, 1 with a
// message on `err`.
int compileMain(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace ferro::tools::kelvisdic
