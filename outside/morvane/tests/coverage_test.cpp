// Broad coverage: thousands of lines of real Japanese prose and odd inputs through the analyser, with
// invariants checked on every morpheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "analyser_fixture.h"
#include "engine/foundation/pos_table.h"

namespace morvane {
namespace {

bool hasJapanese(std::u16string_view s) {
    for (char16_t c : s) {
        if (isKana(c) || isKanji(c)) return true;
    }
    return false;
}

// Checks every invariant on one text; returns the failures as text (empty: none). With a system
// dictionary appended, every morpheme of a dictionary word must also be an entry of it.
std::string checkInvariants(CMorph& analyser, const std::u16string& text, bool withDictionary = false) {
    std::string failures;
    auto fail = [&](const std::string& what) { failures += what + " in: " + utf16ToUtf8(text) + "\n"; };
    const auto morphs = testing::analyse(analyser, text);
    int end = 0;
    for (size_t i = 0; i < morphs.size(); ++i) {
        const auto& m = morphs[i];
        const std::string at = "morph " + std::to_string(i) + " '" + utf16ToUtf8(m.surface) + "'";
        if (m.start != end || m.length <= 0) fail(at + ": does not tile the text");
        end = m.start + m.length;
        if (m.code < 1 || m.code > 836 ||
            (!zmprf::posCodeName(static_cast<uint32_t>(m.code), false) &&
             !zmprf::posCodeName(static_cast<uint32_t>(m.code), true))) {
            fail(at + ": code " + std::to_string(m.code) + " has no table row");
            continue;
        }
        if (hasJapanese(m.surface) && m.reading.empty()) fail(at + ": no reading");
        // Unknown words, symbols, numerals and place names joined with their suffix are not entries.
        const bool wordOfDictionary =
            !(m.code >= 667 && m.code <= 690) && !(m.code >= 57 && m.code <= 61) && m.code != 20;
        if (withDictionary && wordOfDictionary && m.dicIndex != 0) fail(at + ": not an entry of the system dictionary");
        const auto* row = zmprf::posCodeInfo(static_cast<uint32_t>(m.code));
        if (!(row->word[0] & zmprf::pos::kHasConjugableStem)) continue;
        // A stem's following ending shares its conjugation type; five-step, −スル and −ズル verb stems never
        // stand without one.
        const bool needsEnding =
            (row->word[2] & 0x8060) != 0 && !(row->word[0] & (zmprf::pos::kNounLike | zmprf::pos::kGroup43));
        const bool nextIsEnding =
            i + 1 < morphs.size() &&
            (zmprf::posCodeInfo(static_cast<uint32_t>(morphs[i + 1].code))->word[0] & zmprf::pos::kEnding);
        if (nextIsEnding) {
            const auto* next = zmprf::posCodeInfo(static_cast<uint32_t>(morphs[i + 1].code));
            if (!(next->word[2] & row->word[2])) {
                fail(at + ": ending code " + std::to_string(morphs[i + 1].code) + " does not match stem code " +
                     std::to_string(m.code));
            }
        } else if (needsEnding) {
            fail(at + ": stem " + std::to_string(m.code) + " without an ending");
        }
    }
    if (end != static_cast<int>(text.size())) fail("morphemes end at " + std::to_string(end));
    return failures;
}

TEST(Coverage, RealProseKeepsEveryInvariant) {
    const char* path = std::getenv("MORVANE_PROSE");
    ASSERT_NE(path, nullptr) << "MORVANE_PROSE is not set (run through ctest)";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path << " is missing: install debian-reference-ja (tools/debian-packages.txt)";
    const char* dataDir = std::getenv("FERROLINT_DATA_DIR");
    ASSERT_NE(dataDir, nullptr);
    CMorph analyser;
    analyser.bInit(7, 2);
    analyser.bAnalyzeInit(0x40631, 1);
    const std::u16string dic = utf8ToUtf16(std::string(dataDir) + "/ZMPRF4ST.DIC");
    ASSERT_TRUE(analyser.bAppendDic(dic.c_str(), static_cast<int>(dic.size())));
    std::string line;
    int lines = 0;
    std::string failures;
    int failed = 0;
    while (std::getline(in, line)) {
        const std::u16string text = utf8ToUtf16(line);
        if (!hasJapanese(text)) continue;
        ++lines;
        const std::string f = checkInvariants(analyser, text, true);
        if (!f.empty() && ++failed <= 20) failures += f;
    }
    EXPECT_GT(lines, 5000);
    EXPECT_EQ(failed, 0) << failures;
}

TEST(Coverage, OddInputsAreAnalysedWithoutCrashing) {
    const std::u16string cases[] = {
        u"\u0000途中にNUL\u0000",
        std::u16string(1, 0xD800) + u"孤立したサロゲート" + std::u16string(1, 0xDC00),
        u"\t\r\n  \u3000",
        u"絵文字😀と𠮷と🇯🇵",
        u"ｶﾞｷﾞｸﾞﾊﾟﾋﾟ、ﾞﾟ",
        u"Ｈｅｌｌｏ，　ｗｏｒｌｄ！　123,456.78円",
        u"ーーー、、、。。。…………",
        u"ぁぃぅぇぉゎゕゖ",
        u"書かさせられたくなかったろう",
        std::u16string(3000, u'あ'),
        std::u16string(2000, u'漢'),
    };
    for (const auto& text : cases) EXPECT_EQ(checkInvariants(testing::sharedAnalyser(), text), "");
}

}  // namespace
}  // namespace morvane
