// Every verb of IPADIC that could be taken for a ら-less potential, through the analyser: one-step verbs
// ending in れる (流れる, 割れる, 恐れる) and the potentials of five-step verbs (帰れる, 走れる) stay one verb;
// only real ら-less forms (見れる, 来れる) are cut into a stem and the auxiliary れる.
#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "analyser_fixture.h"
#include "outside/morvane/text_util.h"

namespace morvane {
namespace {

using testing::analyse;
using testing::sharedAnalyser;

std::string eucToUtf8(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string out(bytes.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0 && iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) {}
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

// Base forms of IPADIC's verbs: one-step verbs ending in れる, and the potentials of five-step verbs (書ける,
// 帰れる) except those that are also the ら-less form of a one-step verb (駆けれる: 駆ける is both).
void readVerbs(std::set<std::u16string>& oneStepReru, std::set<std::u16string>& potentials) {
    std::set<std::u16string> oneStep;
    std::ifstream in(std::string(FERROLINT_IPADIC_SOURCE_DIR) + "/Verb.csv", std::ios::binary);
    std::stringstream raw;
    raw << in.rdbuf();
    std::stringstream text(eucToUtf8(raw.str()));
    static const std::u16string_view uRow = u"うくぐすつぬぶむる";
    static const std::u16string_view eRow = u"えけげせてねべめれ";
    for (std::string line; std::getline(text, line);) {
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');) cells.push_back(cell);
        if (cells.size() < 11 || cells[9] != "基本形") continue;
        const std::u16string base = utf8ToUtf16(cells[10]);
        if (cells[8] == "一段") oneStep.insert(base);
        if (cells[8] == "一段" && base.size() >= 3 && base.ends_with(u"れる")) oneStepReru.insert(base);
        if (cells[8].rfind("五段", 0) == 0 && !base.empty()) {
            const size_t k = uRow.find(base.back());
            if (k != std::u16string_view::npos) potentials.insert(base.substr(0, base.size() - 1) + eRow[k] + u"る");
        }
    }
    std::erase_if(potentials, [&](const std::u16string& p) {
        return p.ends_with(u"れる") && oneStep.count(p.substr(0, p.size() - 2) + u"る") != 0;
    });
}

TEST(VerbSweep, OnlyRealRaLessFormsAreCut) {
    std::set<std::u16string> oneStepReru, potentials;
    readVerbs(oneStepReru, potentials);
    ASSERT_GT(oneStepReru.size(), 1000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    ASSERT_GT(potentials.size(), 3000u);
    std::set<std::u16string> cut;
    for (const auto* verbs : {&oneStepReru, &potentials}) {
        for (const std::u16string& verb : *verbs) {
            const auto morphs = analyse(sharedAnalyser(), verb + u"。");
            for (size_t i = 0; i + 1 < morphs.size(); ++i) {
                const int stem = morphs[i].code;
                if ((stem == 147 || stem == 149 || stem == 158) && morphs[i + 1].code >= 336 &&
                    morphs[i + 1].code <= 341) {
                    cut.insert(verb);
                }
            }
        }
    }
    std::string names;
    for (const auto& verb : cut) names += utf16ToUtf8(verb) + " ";
    // The ら-less forms of 見る and 来る, and potentials of kana compounds that IPADIC lacks, which MeCab
    // reads as a short one-step verb and れる (くつが|え|れる: 得る; 読み|ふけ|れる: 更ける) — known limits.
    EXPECT_EQ(names,
              "くつがえれる これる そりくりかえれる とびかけれる にえくりかえれる はいいれる みれる よみがえれる "
              "よみふけれる 来れる 裏がえれる 見れる 読みふけれる 飛かけれる ");
}

}  // namespace
}  // namespace morvane
