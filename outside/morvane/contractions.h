// Colloquial contractions of a verb's te-form and an auxiliary verb (てる, てく, とく, とる, ちゃう and their voiced
// twins) in every form: MeCab knows some of their forms and cuts the others into whatever words their kana spell
// (待って+ろ, 持って+こう, 読ん+ど+らん, 書い+と+くっ+て). Here they are found from the verb's te-form on, with the
// auxiliary that a form of theirs takes (ない, ん, ます, う, ば), and given as the tokens MeCab gives the forms it
// knows (書い+てる: the verb てる in its basic form).
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "outside/morvane/converter.h"

namespace morvane {

struct ContractionSpan {
    size_t begin = 0;  // UTF-16 units: right after the verb's te-form (its continuative)
    size_t end = 0;
    std::vector<Token> pieces;  // the tokens that stand for [begin, end), in order
};

// A token of MeCab's kind (sub-classes 2 and 3 "*", the reading the katakana of the surface).
Token piece(std::u16string_view surface, size_t start, std::u16string_view pos, std::u16string_view sub1,
            std::u16string_view ctype, std::u16string_view cform, std::u16string_view base);

// The contractions of the sentence's tokens (the tokens tile the text; blanks and symbols end a search). One that
// MeCab already reads as the auxiliary verb is left as it is.
std::vector<ContractionSpan> findContractions(const std::vector<Token>& tokens);

// The tokens with every contraction whose ends fall on token boundaries replaced by its pieces; false when
// nothing changed.
bool rewriteContractions(const std::vector<Token>& tokens, std::vector<Token>& out);

}  // namespace morvane
