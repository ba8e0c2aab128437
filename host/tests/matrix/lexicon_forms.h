// The lexicon the generated rule matrices draw their forms from: IPADIC's CSV entries (the package mecab-ipadic,
// EUC-JP) and the project's own tables in data/ (TSV with a header line after the comment lines).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace ferro::matrix {

// One IPADIC entry: surface, part of speech and its three sub-classes, conjugation type and form, base form and
// reading (katakana).
struct IpadicEntry {
    std::u16string surface, pos, sub1, sub2, sub3, ctype, cform, base, reading;
};

// The entries of one CSV file of IPADIC ("Noun.adjv.csv"); empty when the file cannot be read.
std::vector<IpadicEntry> ipadicEntries(const std::string& file);

// The entries of every CSV file of IPADIC, files in name order.
std::vector<IpadicEntry> allIpadicEntries();

// The rows of a TSV file of the source tree (relative to it, "data/lexicon.tsv"), each as its cells; comment lines
// ("#") and the header are left out.
std::vector<std::vector<std::string>> sourceTableRows(const std::string& relativePath);

// The hiragana of a katakana text (other characters as they are).
std::u16string hiragana(const std::u16string& katakana);

// Whether the text holds a kanji (CJK unified ideographs, 々) or a katakana letter.
bool hasKanjiOrKatakana(const std::u16string& text);

}  // namespace ferro::matrix
