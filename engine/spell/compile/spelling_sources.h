// Compiles the English word dictionary ("ZMENG2.DSS") and the Japanese name dictionary ("ZMJPNNM.DSS")
// from Debian's word lists, IPADIC's name entries and the reviewed tables in data/spelling/.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/spell/spell_dictionary_writer.h"

namespace zmprf::spell {

struct EnglishSources {
    std::string americanList;   // one word a line (Debian wamerican-large)
    std::string britishList;    // one word a line (Debian wbritish-large)
    std::string computingWords;  // TSV: word, packages (the computing vocabulary; may be empty)
    std::string variantRules;   // TSV: american, british
    std::string misspellings;   // TSV: misspelling, corrections ("|" between), class (the reviewed table)
    std::string commonMisspellings;  // TSV as misspellings, derived from a public list (may be empty)
    std::string phrases;        // TSV: first, second, class, correction
    std::string abbreviations;  // TSV: word
};

struct NameSources {
    std::string kanaTable;               // TSV: kana, romaji
    std::vector<std::string> ipadicCsv;  // IPADIC CSV files (EUC-JP) with place and person names
    std::string extraNames;              // TSV: name (authored additions)
};

struct CompileReport {
    std::size_t words = 0;
    std::size_t variantPairs = 0;
    std::size_t misspellings = 0;
    std::size_t phrases = 0;
    std::size_t blocks = 0;
};

// Fills the writer; false with `error` ("<file>:<line>: ...") on a bad source.
bool compileEnglish(const EnglishSources& sources, SpellDictionaryWriter& writer, CompileReport& report,
                    std::string& error);
bool compileNames(const NameSources& sources, SpellDictionaryWriter& writer, CompileReport& report, std::string& error);

// The romanised forms of a katakana reading (UTF-8), capitalised: the Hepburn form with long vowels
// folded ("Tokyo") and, when it differs, the form that keeps them ("Toukyou"). Empty when a character
// has no romanisation.
std::vector<std::string> romaniseReading(const std::string& reading,
                                         const std::vector<std::pair<std::string, std::string>>& table);

// The ASCII words of a word list (lines with other bytes are left out).
std::vector<std::string> asciiWords(const std::string& list);

}  // namespace zmprf::spell
