/*
 * Reads dictionary entries and table rows into plain structures and answers simple questions about
 * kana and kanji. A dictionary file is decoded from EUC-JP as a whole, then cut into lines and
 * each line into fields; reading the whole dictionary runs that on each CSV file and joins the
 * results. Tables are cut at tabs without any decoding. No state is kept between calls.
 */
#include "host/tests/matrix/lexicon_forms.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/codec.h"

namespace ferro::matrix {

namespace {

// Cuts at each comma and knows no quoting. Empty fields are kept: "a,,b" gives three fields and an
// empty line gives one empty field.
std::vector<std::u16string> splitFields(const std::u16string& line) {
    std::vector<std::u16string> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = line.find(u',', from);
        out.push_back(line.substr(from, comma == std::u16string::npos ? std::u16string::npos : comma - from));
        if (comma == std::u16string::npos) return out;
        from = comma + 1;
    }
}

}  // namespace

std::vector<IpadicEntry> ipadicEntries(const std::string& file) {
    std::ifstream in(std::string(FERROLINT_IPADIC_SOURCE_DIR) + "/" + file, std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    const std::u16string text = platform::decode(raw.str(), platform::Encoding::eucJp).text;
    std::vector<IpadicEntry> out;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find(u'\n', from);
        if (end == std::u16string::npos) end = text.size();
        std::u16string line = text.substr(from, end - from);
        from = end + 1;
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        const std::vector<std::u16string> f = splitFields(line);
        // surface,left,right,cost,pos,sub1,sub2,sub3,ctype,cform,base,reading,pronunciation
        if (f.size() < 12 || f[0].empty()) continue;
        // Fields 1 to 3 (left, right, cost) are passed over. Field 11 is the last one read, so
        // twelve fields are enough and the pronunciation may be missing.
        out.push_back({f[0], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11]});
    }
    return out;
}

std::vector<IpadicEntry> allIpadicEntries() {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(FERROLINT_IPADIC_SOURCE_DIR, ec)) {
        if (e.path().extension() == ".csv") files.push_back(e.path().filename().string());
    }
    // Directory order is unspecified; sorting keeps the entries in the same order from run to run.
    std::sort(files.begin(), files.end());
    std::vector<IpadicEntry> out;
    for (const std::string& f : files) {
        std::vector<IpadicEntry> some = ipadicEntries(f);
        out.insert(out.end(), std::make_move_iterator(some.begin()), std::make_move_iterator(some.end()));
    }
    return out;
}

std::vector<std::vector<std::string>> sourceTableRows(const std::string& relativePath) {
    std::ifstream in(std::string(FERROLINT_SOURCE_DIR) + "/" + relativePath);
    std::vector<std::vector<std::string>> rows;
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        // The header is the first line that is neither empty nor a comment, wherever it stands.
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::size_t from = 0;
        while (true) {
            const std::size_t tab = line.find('\t', from);
            cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
            if (tab == std::string::npos) break;
            from = tab + 1;
        }
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::u16string hiragana(const std::u16string& katakana) {
    std::u16string out = katakana;
    for (char16_t& c : out) {
        // The two kana blocks lie 0x60 apart: ア (0x30A2) becomes あ (0x3042). The long vowel mark ー
        // lies past ヶ and stays.
        if (c >= u'ァ' && c <= u'ヶ') c = static_cast<char16_t>(c - 0x60);
    }
    return out;
}

bool hasKanjiOrKatakana(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) {
        return (c >= 0x4E00 && c <= 0x9FFF) || c == u'々' || (c >= u'ァ' && c <= u'ヺ');
    });
}

}  // namespace ferro::matrix
