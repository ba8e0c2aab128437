// Every common noun of IPADIC before ごし and 越し through the analyser (R151): where MeCab keeps the noun whole, what
// follows it is the suffix ごし (越し), never the prefix ご and する's し or the verb ごする. And every compound IPADIC holds
// of a noun and a verb's continuative (値下げ, 肩入れ) before あり and なし (R150): no verb stands between the noun
// and ある or なし.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "analyser_fixture.h"
#include "ipadic_source.h"
#include "outside/morvane/text_util.h"

namespace morvane {
namespace {

using testing::analyse;
using testing::sharedAnalyser;

constexpr int kSuffix = 130;  // 名詞,接尾,一般

bool hasKanjiOrKatakana(char16_t c) { return isKanji(c) || (c >= u'ァ' && c <= u'ヺ'); }

bool nounCode(int code) {
    return (code >= 1 && code <= 46) || (code >= 105 && code <= 108) || (code >= 130 && code <= 134) || code == 204;
}

// Whether a noun ends right at `end` (MeCab kept the word before it whole, and read it as a noun, not as the adverb
// ある日, 今更 or 一杯 can be).
bool nounEndsAt(const std::vector<testing::Morph>& morphs, int end) {
    for (const auto& m : morphs) {
        if (m.start + m.length == end) return nounCode(m.code);
    }
    return false;
}

TEST(CompoundNounSweep, GoshiAfterEveryNounIsTheSuffix) {
    std::set<std::u16string> nouns;
    for (const auto& e : testing::ipadicEntries("Noun.csv")) {
        if (e.sub1 == u"一般" && hasKanjiOrKatakana(e.surface.back())) nouns.insert(e.surface);
    }
    ASSERT_GT(nouns.size(), 40000u) << "IPADIC's CSV sources are missing (package mecab-ipadic)";
    std::size_t checked = 0;
    std::vector<std::string> wrong;
    for (const std::u16string& noun : nouns) {
        for (const std::u16string& tail : {std::u16string(u"ごしに見る。"), std::u16string(u"越しに見る。")}) {
            const auto morphs = analyse(sharedAnalyser(), noun + tail);
            const int end = static_cast<int>(noun.size());
            if (!nounEndsAt(morphs, end)) continue;  // MeCab read the noun otherwise (序+次ご+し, 今更 the adverb)
            ++checked;
            bool suffix = false;
            for (const auto& m : morphs) suffix = suffix || (m.start == end && m.length == 2 && m.code == kSuffix);
            if (!suffix) wrong.push_back(utf16ToUtf8(noun + tail));
        }
    }
    std::cout << "nouns before ごし and 越し: " << checked << " analysed with the noun whole" << std::endl;
    EXPECT_GT(checked, 80000u);
    std::string all;
    for (const auto& w : wrong) all += w + " ";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " not read as the suffix: " << all;
}

TEST(CompoundNounSweep, ContinuativeEndingANounBeforeAruOrNashiIsNoVerb) {
    std::map<std::u16string, std::set<std::u16string>> continuatives, nouns;
    for (const auto& e : testing::ipadicEntries("Verb.csv")) {
        if (e.sub1 == u"自立" && e.cform == u"連用形" && (e.ctype == u"一段" || e.ctype.starts_with(u"五段")))
            continuatives[e.surface].insert(e.reading);
    }
    std::vector<testing::IpadicEntry> all = testing::ipadicEntries("Noun.csv");
    for (const auto& e : testing::ipadicEntries("Noun.verbal.csv")) all.push_back(e);
    for (const auto& e : all) nouns[e.surface].insert(e.reading);
    std::set<std::u16string> compounds;
    for (const auto& e : all) {
        for (std::size_t cut = 1; cut < e.surface.size(); ++cut) {
            const auto c = continuatives.find(e.surface.substr(cut));
            const auto n = nouns.find(e.surface.substr(0, cut));
            if (c == continuatives.end() || n == nouns.end() || !isKanji(e.surface.front())) continue;
            for (const auto& r : c->second) {
                if (e.reading.size() > r.size() && e.reading.ends_with(r) &&
                    n->second.count(e.reading.substr(0, e.reading.size() - r.size())) != 0) {
                    compounds.insert(e.surface);
                }
            }
        }
    }
    ASSERT_GT(compounds.size(), 1500u);
    std::vector<std::string> wrong;
    for (const std::u16string& noun : compounds) {
        for (const std::u16string& tail : {std::u16string(u"あり。"), std::u16string(u"ありを選ぶ。"), std::u16string(u"なし。")}) {
            const auto morphs = analyse(sharedAnalyser(), noun + tail);
            // A verb stem (one-step 147-149, five-step 695-721) right after a noun, in the compound.
            for (std::size_t i = 1; i < morphs.size(); ++i) {
                const auto& m = morphs[i];
                const bool verb = (m.code >= 147 && m.code <= 149) || (m.code >= 695 && m.code <= 721);
                if (verb && nounCode(morphs[i - 1].code) && m.start + m.length <= static_cast<int>(noun.size())) {
                    wrong.push_back(utf16ToUtf8(noun + tail));
                    break;
                }
            }
        }
    }
    std::cout << "compounds of a noun and a continuative: " << compounds.size() << std::endl;
    std::string list;
    for (const auto& w : wrong) list += w + " ";
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " with a verb after the noun: " << list;
}

}  // namespace
}  // namespace morvane
