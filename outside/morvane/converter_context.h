// The converter's working state over one sentence (private to the converter's sources).
#pragma once

#include <vector>

#include "outside/morvane/converter.h"
#include "outside/morvane/text_util.h"

namespace morvane {

struct Converter::Context {
    Context(const std::vector<Token>& all, std::vector<MorphRecord>& into) : tokens(all), out(into), first(into.size()) {}

    const std::vector<Token>& tokens;
    size_t i = 0;         // current token
    size_t consumed = 1;  // tokens the current step takes
    std::vector<MorphRecord>& out;
    size_t first;  // the first morpheme of this sentence in out

    const Token& tok() const { return tokens[i]; }
    const Token* prev() const { return i > 0 ? &tokens[i - 1] : nullptr; }
    const Token* prev2() const { return i > 1 ? &tokens[i - 2] : nullptr; }
    // The k-th token after the current one (k = 1: the next).
    const Token* next(size_t k = 1) const { return i + k < tokens.size() ? &tokens[i + k] : nullptr; }
    // The first token after those the current step takes.
    const Token* after() const { return next(consumed); }
    int lastCode() const { return out.size() == first ? 0 : out.back().code; }

    std::u16string readingOf(const Token& t) const {
        if (!t.reading.empty()) return t.reading;
        return isAllKana(t.surface) ? toKatakana(t.surface) : t.surface;
    }

    void emit(int start, std::u16string surface, std::u16string reading, int code, std::u16string number = {}) {
        MorphRecord& m = out.emplace_back();  // made in its place (the block's room is kept between sentences)
        m.start = start;
        m.length = static_cast<int>(surface.size());
        m.code = code;
        m.surface = std::move(surface);
        m.reading = std::move(reading);
        m.numberString = std::move(number);
    }
};

}  // namespace morvane
