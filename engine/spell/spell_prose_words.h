// Small closed word classes that tell an English slip from a name or an identifier: the words English
// always capitalises, and the function words whose run-together forms are missing spaces.
#pragma once

#include <string_view>

namespace zmprf::spell {

// Whether the capitalised word (Monday, January, Christmas) is one English always capitalises, so that it
// written in small letters is a slip rather than a name in lower case (data/spelling/capitalised-words.tsv).
bool isAlwaysCapitalised(std::string_view word);

// Whether the word (in small letters) is a function word: an article, pronoun, preposition, conjunction
// or auxiliary verb. Two of them run together (inthe, ofthe, thisis) miss a space; a content word run
// together with one (sizeof, nologin, swapon) names a command or an identifier.
bool isFunctionWord(std::string_view word);

}  // namespace zmprf::spell
