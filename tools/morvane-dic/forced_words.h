// Forced words of a compiled dictionary: the words of replacement records that the analyser does not
// produce whole, so that it takes them as single tokens and the rules find their records.
#pragma once

#include <iosfwd>
#include <vector>

#include "outside/morvane/dic_file.h"
#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {

// Marks in dic.forced the entries of the rows' words (surface, code and the row's reading when given)
// that the analyser, given the notation alone, does not return as one morpheme of the entry's code and
// that can be forced (morvane::forcibleWord). A marked entry without a real reading (an added entry's
// reading is its notation) takes the readings the analyser gives its pieces. Logs the count to log and
// returns it.
size_t markForcedWords(morvane::DicContents& dic, const std::vector<SystemReplaceRow>& rows, std::ostream& log);

// A name the analyser is to take whole: notation, reading, code, and a text after which it is tried too
// (the era names before a year: 天暦12年).
struct ForcedName {
    std::u16string surface;
    std::u16string reading;
    int code = 0;
    std::vector<std::u16string> probes;  // texts the name is also tried before
};

// The era names (data/rules/eras.tsv: name, first, last, line, reading) and the era letters with their stop
// (data/rules/era-abbreviations.tsv, the letter_stop column, in full and in half width: Ｈ． and H.), as
// proper nouns (17) with the era's reading, each tried before 12年 and before 元年 and the 年 words after it
// (元年末, 元年始め, 元年生まれ: 建久元年末 is 建 + 久元 + 年末 to MeCab). Throws std::runtime_error "file:line:
// message" on a malformed line.
std::vector<ForcedName> readEraNames(const std::string& eras, const std::string& abbreviations);

// Adds an entry (notation, reading, code) for every name that the analyser cuts into pieces, alone or before
// one of its probe texts, and marks it forced; a name the analyser keeps whole in both (文化, 平成) is left as the
// analyser gives it. Logs the count to log and returns it.
size_t markForcedNames(morvane::DicContents& dic, const std::vector<ForcedName>& names, std::ostream& log);

}  // namespace ferro::tools::mkdic
