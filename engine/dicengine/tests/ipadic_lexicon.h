// The entries of IPADIC's CSV sources (EUC-JP, the folder FERROLINT_IPADIC_SOURCE_DIR names), for tests that take a
// class of words from the lexicon itself: every noun of a kind, every verb of a conjugation type, every form.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec.h"

namespace zmprf::lexicon {

// One line of a CSV source: surface, the part of speech and its three subdivisions, conjugation type and form,
// base form and reading (katakana).
struct Entry {
    std::u16string surface, pos, sub1, sub2, sub3, ctype, cform, base, reading;
};

// Every entry of one source file ("Noun.csv", "Verb.csv"); empty when the file cannot be read.
inline std::vector<Entry> readEntries(std::string_view file) {
#ifdef FERROLINT_IPADIC_SOURCE_DIR
    const std::string folder = FERROLINT_IPADIC_SOURCE_DIR;
#else
    const std::string folder = "/usr/share/mecab/dic/ipadic";
#endif
    std::ifstream in(folder + "/" + std::string(file), std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    const ferro::platform::DecodeResult decoded = ferro::platform::decode(raw.str(), ferro::platform::Encoding::eucJp);
    std::vector<Entry> entries;
    std::u16string_view text = decoded.text;
    while (!text.empty()) {
        const size_t end = text.find(u'\n');
        std::u16string_view line = text.substr(0, end);
        text = end == std::u16string_view::npos ? std::u16string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        std::vector<std::u16string> cells;
        for (size_t from = 0;;) {
            const size_t comma = line.find(u',', from);
            cells.emplace_back(line.substr(from, comma == std::u16string_view::npos ? line.npos : comma - from));
            if (comma == std::u16string_view::npos) break;
            from = comma + 1;
        }
        // surface, left id, right id, cost, pos, sub1, sub2, sub3, ctype, cform, base, reading, pronunciation
        if (cells.size() < 12) continue;
        entries.push_back({cells[0], cells[4], cells[5], cells[6], cells[7], cells[8], cells[9], cells[10], cells[11]});
    }
    return entries;
}

}  // namespace zmprf::lexicon
