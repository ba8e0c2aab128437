// Japanese texts saved in every encoding a user saves text in, for the tests of the readers that tell an unmarked
// file's encoding. The texts are generated with a fixed seed:
// - short texts of 1 to 10 characters: kana only, kanji of JIS X 0208 level 1 only, of level 2 only, and a mix of
//   the three with Japanese punctuation, drawn from the rows of JIS X 0208 as the EUC-JP converter decodes them;
// - lines of words of the lexicon: IPADIC's surfaces (nouns, verbs, adjectives, adverbs, conjunctions) joined by
//   its particles and auxiliaries, ended with 。.
// Each text is saved as UTF-8 with and without a byte order mark (and with a NUL after it), as UTF-16LE and
// UTF-16BE with and without a mark and with and without a line end, and as CP932 and EUC-JP with and without a
// line end (where the encoding holds the text).
#pragma once

#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codec.h"

namespace zmprf::samples {

struct Sample {
    std::string kind;  // "kana", "kanji1", "kanji2", "mixed", "lexicon"
    std::u16string text;
};

// The characters JIS X 0208 holds in rows [from, to], as EUC-JP decodes them.
inline std::vector<char16_t> jisRows(unsigned from, unsigned to) {
    std::vector<char16_t> characters;
    for (unsigned row = from; row <= to; ++row) {
        for (unsigned column = 1; column <= 94; ++column) {
            const char bytes[2] = {static_cast<char>(0xA0 + row), static_cast<char>(0xA0 + column)};
            const auto decoded = ferro::platform::decode(std::string_view(bytes, 2), ferro::platform::Encoding::eucJp);
            if (!decoded.hadErrors && decoded.text.size() == 1) characters.push_back(decoded.text[0]);
        }
    }
    return characters;
}

// `perKind` short texts of each kind.
inline std::vector<Sample> shortTexts(std::size_t perKind, std::uint32_t seed) {
    std::mt19937 random(seed);
    const auto pick = [&](const std::vector<char16_t>& from) { return from[random() % from.size()]; };
    const std::vector<char16_t> kana = [] {
        std::vector<char16_t> both = jisRows(4, 5);
        both.push_back(u'ー');
        return both;
    }();
    const std::vector<char16_t> kanji1 = jisRows(16, 47), kanji2 = jisRows(48, 84);
    const std::vector<char16_t> punctuation = {u'、', u'。', u'「', u'」', u'・', u'（', u'）', u'！', u'？'};
    std::vector<Sample> samples;
    for (const char* kind : {"kana", "kanji1", "kanji2", "mixed"}) {
        for (std::size_t n = 0; n < perKind; ++n) {
            const std::size_t length = 1 + random() % 10;
            std::u16string text;
            for (std::size_t i = 0; i < length; ++i) {
                const std::string k = kind;
                if (k == "kana") {
                    text += pick(kana);
                } else if (k == "kanji1") {
                    text += pick(kanji1);
                } else if (k == "kanji2") {
                    text += pick(kanji2);
                } else {
                    const unsigned which = random() % 10;
                    text += which < 4 ? pick(kana) : which < 7 ? pick(kanji1) : which < 9 ? pick(kanji2) : pick(punctuation);
                }
            }
            samples.push_back({kind, text});
        }
    }
    return samples;
}

// The surfaces of one IPADIC source file (EUC-JP CSV); empty when it cannot be read.
inline std::vector<std::u16string> lexiconSurfaces(const std::string& folder, const std::string& file) {
    std::ifstream in(folder + "/" + file, std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    const std::u16string text = ferro::platform::decode(raw.str(), ferro::platform::Encoding::eucJp).text;
    std::vector<std::u16string> surfaces;
    for (std::size_t from = 0; from < text.size();) {
        std::size_t end = text.find(u'\n', from);
        if (end == std::u16string::npos) end = text.size();
        const std::size_t comma = text.find(u',', from);
        if (comma != std::u16string::npos && comma > from && comma < end) surfaces.push_back(text.substr(from, comma - from));
        from = end + 1;
    }
    return surfaces;
}

// `count` lines of lexicon words: two to four words each followed by a particle, then a verb or an auxiliary and 。.
inline std::vector<Sample> lexiconLines(const std::string& folder, std::size_t count, std::uint32_t seed) {
    std::vector<std::u16string> words, particles, endings;
    for (const char* file : {"Noun.csv", "Noun.verbal.csv", "Noun.adjv.csv", "Adj.csv", "Adverb.csv", "Conjunction.csv"}) {
        for (std::u16string& w : lexiconSurfaces(folder, file)) words.push_back(std::move(w));
    }
    particles = lexiconSurfaces(folder, "Postp.csv");
    for (const char* file : {"Verb.csv", "Auxil.csv"}) {
        for (std::u16string& w : lexiconSurfaces(folder, file)) endings.push_back(std::move(w));
    }
    std::vector<Sample> samples;
    if (words.empty() || particles.empty() || endings.empty()) return samples;
    std::mt19937 random(seed);
    for (std::size_t n = 0; n < count; ++n) {
        std::u16string line;
        const std::size_t phrases = 2 + random() % 3;
        for (std::size_t i = 0; i < phrases; ++i) {
            line += words[random() % words.size()];
            line += particles[random() % particles.size()];
        }
        line += endings[random() % endings.size()];
        line += u'。';
        samples.push_back({"lexicon", line});
    }
    return samples;
}

// One way of saving a text: its bytes and the text a reader must give back (or refuse).
struct Form {
    std::string name;
    std::string bytes;
    std::u16string expected;  // the whole text, byte order mark left out, line end and NUL kept
    bool marked = false;
};

inline std::vector<Form> savedForms(const std::u16string& text) {
    using ferro::platform::Encoding;
    std::vector<Form> forms;
    const auto add = [&](const std::string& name, Encoding encoding, const std::string& mark, std::u16string written) {
        const ferro::platform::EncodeResult encoded = ferro::platform::encode(written, encoding);
        if (encoded.hadErrors) return;  // the encoding does not hold the text
        forms.push_back({name, mark + encoded.bytes, written, !mark.empty()});
    };
    add("UTF-8", Encoding::utf8, "", text);
    add("UTF-8 with BOM", Encoding::utf8, "\xEF\xBB\xBF", text);
    add("UTF-8 and a NUL", Encoding::utf8, "", text + u'\0');
    for (const bool line : {false, true}) {
        const std::u16string written = line ? text + u"\n" : text;
        const std::string end = line ? " and a line end" : "";
        add("UTF-16LE" + end, Encoding::utf16le, "", written);
        add("UTF-16LE with BOM" + end, Encoding::utf16le, "\xFF\xFE", written);
        add("UTF-16BE" + end, Encoding::utf16be, "", written);
        add("UTF-16BE with BOM" + end, Encoding::utf16be, "\xFE\xFF", written);
        add("CP932" + end, Encoding::cp932, "", written);
        add("EUC-JP" + end, Encoding::eucJp, "", written);
    }
    return forms;
}

}  // namespace zmprf::samples
