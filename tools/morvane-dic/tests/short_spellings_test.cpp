// The compound-verb nouns spelt with their kanji alone, derived from IPADIC's verbs by the compiler (問合 of
// 問い合わせ): which reading a spelling takes, and which spellings are left to IPADIC's own words.
#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/morvane-dic/mkdic.h"

namespace ferro::tools::mkdic {
namespace {

// UTF-8 to EUC-JP, the encoding of IPADIC's CSV sources.
std::string euc(const std::string& utf8) {
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    std::string in = utf8, out(utf8.size() * 2, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t left = in.size(), room = out.size();
    iconv(cd, &src, &left, &dst, &room);
    iconv_close(cd);
    out.resize(out.size() - room);
    return out;
}

std::string verb(const std::string& surface, const std::string& type, const std::string& form, const std::string& base,
                 const std::string& reading) {
    return surface + ",0,0,0,動詞,自立,*,*," + type + "," + form + "," + base + "," + reading + "," + reading + "\n";
}

std::string noun(const std::string& surface, const std::string& reading) {
    return surface + ",0,0,0,名詞,一般,*,*,*,*," + surface + "," + reading + "," + reading + "\n";
}

TEST(ShortSpellings, AFiledNounThenTheFiveStepVerbDecideAndSeveralReadingsStandSideBySide) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("short-spellings-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Verb.csv") << euc(
        // 問い合わせる and its five-step twin 問い合わす: IPADIC files 問合せ as a noun, read トイアワセ.
        verb("問い合わせ", "一段", "連用形", "問い合わせる", "トイアワセ") +
        verb("問い合わし", "五段・サ行", "連用形", "問い合わす", "トイアワシ") +
        // 読み取る and its potential 読み取れる: the five-step verb's continuative.
        verb("読み取り", "五段・ラ行", "連用形", "読み取る", "ヨミトリ") +
        verb("読み取れ", "一段", "連用形", "読み取れる", "ヨミトレ") +
        // 振り放す and 振り放つ: two readings, neither filed.
        verb("振り放し", "五段・サ行", "連用形", "振り放す", "フリハナシ") +
        verb("振り放ち", "五段・タ行", "連用形", "振り放つ", "フリハナチ") +
        // 付け加える: 付加 is a word of its own.
        verb("付け加え", "一段", "連用形", "付け加える", "ツケクワエ") +
        // 読取る: 読取 is only the stem without its ending, no word of its own.
        verb("読取", "五段・ラ行", "体言接続特殊２", "読取る", "ヨミト"));
    std::ofstream(folder / "Noun.csv") << euc(noun("問合せ", "トイアワセ") + noun("付加", "フカ"));
    std::ostringstream log;
    std::vector<AuthoredEntry> spelt;
    generateLexicon(folder.string(), log, nullptr, &spelt);
    std::filesystem::remove_all(folder);
    std::vector<std::pair<std::u16string, std::u16string>> got;
    for (const AuthoredEntry& a : spelt) {
        EXPECT_EQ(a.code, 6);
        got.emplace_back(a.surface, a.reading);
    }
    std::sort(got.begin(), got.end());
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"問合", u"トイアワセ"}, {u"振放", u"フリハナシ"}, {u"振放", u"フリハナチ"}, {u"読取", u"ヨミトリ"}};
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace ferro::tools::mkdic
