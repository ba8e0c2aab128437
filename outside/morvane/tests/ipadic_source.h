// IPADIC's CSV sources (package mecab-ipadic, EUC-JP) for the tests that sweep the analyser over the dictionary.
#pragma once

#include <iconv.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "outside/morvane/text_util.h"

namespace morvane::testing {

// Turns one EUC-JP dictionary CSV into UTF-16 entries for tests to loop over. The file is read
// whole, converted to UTF-8 in one buffer, then cut into lines and cells. An unreadable file
// leaves no bytes, so no rows follow.
struct IpadicEntry {
    std::u16string surface, pos, sub1, ctype, cform, base, reading;
};

// The entries of one CSV file ("Noun.csv"); empty when it cannot be read.
inline std::vector<IpadicEntry> ipadicEntries(const std::string& file) {
    std::ifstream in(std::string(FERROLINT_IPADIC_SOURCE_DIR) + "/" + file, std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    const std::string bytes = raw.str();
    // Two-byte EUC-JP characters become three bytes in UTF-8, so twice the input is room enough.
    std::string utf8(bytes.size() * 2 + 16, '\0');
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    char* inPtr = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = utf8.data();
    size_t outLeft = utf8.size();
    // A byte sequence iconv rejects ends the loop; the text converted before it is kept.
    while (inLeft > 0 && iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {}
    iconv_close(cd);
    utf8.resize(utf8.size() - outLeft);
    std::vector<IpadicEntry> out;
    std::stringstream lines(utf8);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) f.push_back(cell);
        // surface,left,right,cost,pos,sub1,sub2,sub3,ctype,cform,base,reading,pronunciation
        if (f.size() < 12 || f[0].empty()) continue;
        // Filled by position, so the order must follow the struct's fields. Cell 11, the reading,
        // is the last one needed, hence the minimum of 12 cells.
        out.push_back({utf8ToUtf16(f[0]), utf8ToUtf16(f[4]), utf8ToUtf16(f[5]), utf8ToUtf16(f[8]), utf8ToUtf16(f[9]),
                       utf8ToUtf16(f[10]), utf8ToUtf16(f[11])});
    }
    return out;
}

}  // namespace morvane::testing
