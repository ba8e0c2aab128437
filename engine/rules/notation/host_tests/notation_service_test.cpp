// The notation rules through the checking service called directly, with the values the host never sends:
// the era-year rule (270) with each of its checks alone, and the handbook abbreviation rule (641), which the
// host never switches on. Real sentences, answered by the service and the engine library with the build's
// dictionaries.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/tests/direct_service.h"
#include "platform/codec.h"

namespace {

using ferro::platform::fromUtf8;
using ferro::testing::DirectService;

DirectService& service() {
    static DirectService& s = *new DirectService;
    return s;
}

class ServiceEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(service().open("notation-service", FERROLINT_LIBRARY_DIR, FERROLINT_DATA_DIR)); }
    void TearDown() override { service().remove(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ServiceEnvironment);

// The findings of one sentence, dumped, joined by "\n".
std::string check(const std::string& sentence, const std::vector<std::pair<int, int>>& properties) {
    std::string out;
    for (const std::string& f : service().check(fromUtf8(sentence), properties)) out += (out.empty() ? "" : "\n") + f;
    return out;
}

struct Row {
    const char* text;
    int value;
    const char* expected;
};

void checkRows(int property, const std::vector<Row>& rows) {
    for (const Row& row : rows) EXPECT_EQ(check(row.text, {{property, row.value}}), row.expected) << row.text;
}

// Era names the analyser used to cut (天暦 into 天 and 暦, 享保, 嘉永) and the letters of the modern eras with
// their full stop (Ｈ．, H.) are read as era names.
TEST(NotationThroughTheService, EraNamesAndLettersWithAStop) {
    checkRows(270, {
        // The numeral check of era years (2): each of these eras ended before its twelfth or 25th year.
        {"天暦12年の出来事だ。", 2, "2+2 «12» 不適切な和暦数字です |"},
        {"享保25年に改めた。", 2, "2+2 «25» 不適切な和暦数字です |"},
        {"嘉永10年の記録。", 2, "2+2 «10» 不適切な和暦数字です |"},
        {"天暦5年の出来事だ。", 2, ""},
        {"享保元年に改めた。", 2, ""},
        // The pair check (1): the era year in the style written, for the era the Western year falls in.
        {"2020年（Ｈ．3年）に始めた。", 1,
         "0+11 «2020年（Ｈ．3年）» 西暦和暦の対応が合っていません | 2020年（Ｒ．2年） / 1991年（Ｈ．3年）"},
        {"2020年（H.3年）に始めた。", 1,
         "0+11 «2020年（H.3年）» 西暦和暦の対応が合っていません | 2020年（R.2年） / 1991年（H.3年）"},
        {"2020年（Ｈ3年）に始めた。", 1,
         "0+10 «2020年（Ｈ3年）» 西暦和暦の対応が合っていません | 2020年（Ｒ2年） / 1991年（Ｈ3年）"},
        {"1991年（Ｈ．3年）に始めた。", 1, ""},
        {"1991年（H.3年）に始めた。", 1, ""},
        {"Ｈ．元年に始めた。", 0x12, ""},
        // A letter and a stop that are no era year stay apart (a name, a codec, a connector).
        {"作者は Richard M. Stallman です。", 7, ""},
        {"H.264で圧縮した。", 7, ""},
        {"M.2のSSDを挿す。", 7, ""},
    });
}

// Every era of the era table ended in its last year (the current one aside): the year after it is reported,
// so every era name is read as one word.
TEST(NotationThroughTheService, EveryEraNameIsOneWord) {
    std::ifstream in(std::string(FERROLINT_SOURCE_DIR) + "/data/rules/eras.tsv");
    ASSERT_TRUE(in);
    std::string line;
    bool header = false;
    int eras = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (!header) {
            header = true;
            continue;
        }
        std::istringstream cells(line);
        std::string name, first, last;
        std::getline(cells, name, '\t');
        std::getline(cells, first, '\t');
        std::getline(cells, last, '\t');
        if (last == "0") continue;
        const std::string beyond = std::to_string(std::stoi(last) - std::stoi(first) + 2);
        const std::string sentence = name + beyond + "年の出来事だ。";
        const std::string at = std::to_string(fromUtf8(name).size());
        EXPECT_EQ(check(sentence, {{270, 2}}),
                  at + "+" + std::to_string(beyond.size()) + " «" + beyond + "» 不適切な和暦数字です |")
            << sentence;
        ++eras;
    }
    EXPECT_EQ(eras, 253);
}

// Handbook notation (640) of na-adjectives: the word is replaced and its な or だ stays (no candidate that could
// not be inflected, marked ※).
TEST(NotationThroughTheService, HandbookNotationOfNaAdjectives) {
    const std::string reason = "ハンドブックの表記基準と異なっています | ";
    checkRows(640, {
        {"肝腎な点を述べる。", 1, ("0+2 «肝腎» " + reason + "肝心").c_str()},
        {"肝腎の点を述べる。", 1, ("0+2 «肝腎» " + reason + "肝心").c_str()},
        {"それが肝腎だ。", 1, ("3+2 «肝腎» " + reason + "肝心").c_str()},
        {"兇悪な事件が起きた。", 1, ("0+2 «兇悪» " + reason + "凶悪").c_str()},
    });
}

// The full form followed by the abbreviation in brackets of another shape, or in none, is not reported there and
// does not introduce the abbreviation: its next use alone is reported, with the first-use form as candidate.
TEST(NotationThroughTheService, HandbookAbbreviationsAndTheirFirstUse) {
    // The abbreviation's own notation is the text the finding covers, so the service leaves it out.
    const std::string reported = "略語です | 国内総生産（ＧＤＰ）";
    checkRows(641, {
        {"国内総生産（ＧＤＰ）が伸びた。ＧＤＰは重要だ。", 1, ""},
        {"国内総生産「ＧＤＰ」が伸びた。ＧＤＰは重要だ。", 1, ("15+3 «ＧＤＰ» " + reported).c_str()},
        {"国内総生産［ＧＤＰ］が伸びた。ＧＤＰは重要だ。", 1, ("15+3 «ＧＤＰ» " + reported).c_str()},
        {"国内総生産〔ＧＤＰ〕が伸びた。ＧＤＰは重要だ。", 1, ("15+3 «ＧＤＰ» " + reported).c_str()},
        {"国内総生産【ＧＤＰ】が伸びた。ＧＤＰは重要だ。", 1, ("15+3 «ＧＤＰ» " + reported).c_str()},
        {"国内総生産ＧＤＰが伸びた。ＧＤＰは重要だ。", 1, ("13+3 «ＧＤＰ» " + reported).c_str()},
        {"ＧＤＰが伸びた。ＧＤＰは重要だ。", 1, ("0+3 «ＧＤＰ» " + reported).c_str()},
        {"ＧＤＰ（国内総生産）が伸びた。ＧＤＰは重要だ。", 1,
         ("0+10 «ＧＤＰ（国内総生産）» " + reported).c_str()},
    });
}

}  // namespace
