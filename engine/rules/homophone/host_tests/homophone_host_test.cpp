// The homophone rule through the host program: sentences sent to vantrel with the host's option
// "同音語誤り" (9: 0 off, 1 少なめ, 2 多め), answered through the checking service, the engine library and
// the co-occurrence library over the installed co-occurrence dictionary.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "host/tests/installed_host.h"
#include "host/tests/pipe_run.h"
#include "platform/codec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class HomophoneThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.install("homophone-host", FERROLINT_VANTREL, FERROLINT_LIBRARY_DIR)); }
    void TearDown() override { host_.remove(); }

    // The findings of `text` with the host's option 9 set to `value`: [line, start, end, candidates] each.
    json findings(const std::string& text, int value, json extraOptions = json::array()) {
        json hostOptions = extraOptions;
        hostOptions.push_back({{"id", 9}, {"value", value}});
        const json request = {{"text", text}, {"options", hostOptions}};
        ferro::testing::PipeRunOptions options;
        options.environment = host_.environment();
        auto result = ferro::testing::runWithPipes(host_.program(),
                                                   ferro::testing::frame(request.dump()), options);
        EXPECT_EQ(result.exitCode, 0);
        std::string body;
        if (!ferro::testing::unframe(result.output, body)) {
            ADD_FAILURE() << "no answer to " << request.dump();
            return json();
        }
        const json answer = json::parse(body);
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json out = json::array();
        for (const auto& f : answer["findings"]) {
            if (extraOptions.empty()) {
                EXPECT_EQ(f["reason"], "同音語誤り");
            }
            out.push_back(json::array({f["startLine"], f["startPos"], f["endPos"], f["candidates"]}));
        }
        return out;
    }

    ferro::testing::InstalledHost host_;
};

TEST_F(HomophoneThroughTheHost, ReportsHomophonesThatDoNotFitTheirNeighbours) {
    const std::string text = "彼は意思が強い。\n意志が強い。\n意思を確認する。\n会議で意義を唱えた。\n意思は強い。\n";
    const json both = json::array({json::array({0, 2, 4, {"意志が"}}), json::array({3, 3, 5, {"異議を"}})});
    json more = both;
    more.push_back(json::array({4, 0, 2, {"意志は"}}));
    EXPECT_EQ(findings(text, 2), more) << "多め";
    EXPECT_EQ(findings(text, 1), more) << "少なめ: は stands for が in both modes";
    EXPECT_EQ(findings(text, 0), json::array()) << "off";
}

// One sentence per relation kind of the co-occurrence dictionary that only that kind can find (the partner
// word is named by no direct example, or the example is stored as that kind only), each with its correct
// twin. In 少なめ only direct examples, the noun-predicate and class relations with a particle and
// relations through の count; the others are reported in 多め only.
TEST_F(HomophoneThroughTheHost, EveryRelationKindFindsItsSentence) {
    struct Case {
        const char* kind;
        const char* wrong;
        const char* candidate;
        const char* right;
        bool strictToo;
    };
    const Case cases[] = {
        {"1: a direct example of list 2b", "初診を忘れる。", "初心を", "初心を忘れる。", true},
        {"2: a direct example of list 2a", "初心の患者を診る。", "初診の", "初診の患者を診る。", true},
        {"3: a group key in items 0, through の", "収益の追及が続く。", "追求が", "収益の追求が続く。", true},
        {"4: a predicate's group in the noun's items 4", "意志を伺う。", "意思を", "意思を伺う。", true},
        {"5: a noun with する's group in items 2", "機会を修繕する。", "機械を", "機械を修繕する。", false},
        {"6: a noun's group in the predicate's items 3", "収益を追及する。", "追求する", "収益を追求する。", false},
        {"7: a subject field in the predicate's items 5", "演劇を診る。", "観る", "演劇を観る。", false},
        {"8: a subject field in the predicate's items 6", "上役に合う。", "会う", "上役に会う。", true},
        {"10: a な-word's key with the pattern ﾅ", "的確な候補者を選ぶ。", "適格な", "適格な候補者を選ぶ。", false},
    };
    for (const Case& c : cases) {
        for (int mode : {2, 1}) {
            const json found = findings(c.wrong, mode);
            if (mode == 2 || c.strictToo) {
                ASSERT_EQ(found.size(), 1u) << c.kind << " " << mode;
                EXPECT_EQ(found[0][3], json::array({c.candidate})) << c.kind << " " << mode;
            } else {
                EXPECT_EQ(found, json::array()) << c.kind << " " << mode;
            }
            EXPECT_EQ(findings(c.right, mode), json::array()) << c.kind << " " << mode;
        }
    }
}

// Two tests of the pair matcher keep correct sentences unflagged, each shown by a twin that differs only where
// the test applies and is flagged. The idiom exception: a relation with 欠かれ (the passive of 欠く) never
// counts, since that reading is 書かれ; without it 常識が書かれている would be read as the passive of 常識を
// 欠く. The far-pair test: a noun two clauses before a plain noun is no pair; 大学 and 専攻 (an example word of
// the class n) pair only side by side.
TEST_F(HomophoneThroughTheHost, TheIdiomExceptionAndTheFarPairTestKeepLookAlikesUnflagged) {
    struct Case {
        const char* test;
        const char* lookAlike;
        const char* twin;
        const char* candidate;
    };
    const Case cases[] = {
        {"idiom exception", "この本には常識が書かれている。", "常識を書いた行動だ。", "欠いた"},
        {"far-pair test", "この大学で毎年選考される。", "大学で選考した。", "専攻した"},
    };
    for (const Case& c : cases) {
        for (int mode : {2, 1}) {
            EXPECT_EQ(findings(c.lookAlike, mode), json::array()) << c.test << " " << mode;
            const json found = findings(c.twin, mode);
            ASSERT_EQ(found.size(), 1u) << c.test << " " << mode;
            EXPECT_EQ(found[0][3], json::array({c.candidate})) << c.test << " " << mode;
        }
    }
}

// Each candidate put back into its sentence reads right, and the mended sentence is not flagged again.
// Examples are matched by the readings of both words: 意思は堅い is 意志が固い's reading, so it offers 意志. A
// candidate of unrelated meaning beside one of related meaning (石 of 石が硬い beside 意志 for 意思) is not
// offered, nor one whose example's partner is unrelated to the neighbour as written (硬い of 石が硬い for the 堅い
// of 意思は堅い). An adverb, an adverbial phrase or a quantity between a partner and its verb is looked past. Two
// nouns side by side are read as their example with の (保証期間, 保証の期間).
TEST_F(HomophoneThroughTheHost, EveryCandidateMendsItsSentence) {
    struct Case {
        const char* wrong;
        std::vector<std::string> candidates;
        const char* mended;
    };
    const Case cases[] = {
        {"社長の意思は固い。", {"意志は"}, "社長の意志は固い。"},
        {"社長の意思は硬い。", {"意志は"}, "社長の意志は硬い。"},
        {"政府の責任を徹底的に追求した。", {"追及した"}, "政府の責任を徹底的に追及した。"},
        {"候補者を強く指示する。", {"支持する"}, "候補者を強く支持する。"},
        {"予算を大きく越えた。", {"超えた"}, "予算を大きく超えた。"},
        {"スープがすっかり覚めた。", {"冷めた"}, "スープがすっかり冷めた。"},
        {"人口が急激に現象している。", {"減少"}, "人口が急激に減少している。"},
        {"製品の品質を一年間保障します。", {"保証します"}, "製品の品質を一年間保証します。"},
        {"購入前に製品の保障期間を確認した。", {"保証"}, "購入前に製品の保証期間を確認した。"},
    };
    for (const Case& c : cases) {
        for (int mode : {2, 1}) {
            const json found = findings(c.wrong, mode);
            ASSERT_EQ(found.size(), 1u) << c.wrong << " " << mode;
            EXPECT_EQ(found[0][3], json(c.candidates)) << c.wrong << " " << mode;
            const std::u16string text = ferro::platform::fromUtf8(c.wrong);
            const std::size_t start = found[0][1].get<std::size_t>();
            const std::size_t end = found[0][2].get<std::size_t>();  // the last unit of the finding
            for (const std::string& candidate : c.candidates) {
                std::u16string mended = text;
                mended.replace(start, end + 1 - start, ferro::platform::fromUtf8(candidate));
                EXPECT_EQ(ferro::platform::toUtf8(mended), c.mended) << c.wrong << " " << mode;
                EXPECT_EQ(findings(c.mended, mode), json::array()) << c.mended << " " << mode;
            }
        }
    }
}

// 意思 of 意思は堅い is 意志 (意志が固い, 意志が堅い); 堅い stays, 意志が堅い being the standard pairing. Clauses
// two apart with a noun and its particle between, or further apart, are no pair: the verb after 国会で or 国会の場で
// is not matched with 責任を, nor 写して with 鏡に across フォームを, nor 聞く with 薬は four clauses before it.
TEST_F(HomophoneThroughTheHost, ReadingMatchesAndAdjacency) {
    EXPECT_EQ(findings("社長の意思は堅い。", 2), json::array({json::array({0, 3, 5, {"意志は"}})}));
    EXPECT_EQ(findings("記者たちは大臣の責任を国会で追求した。", 2), json::array());
    EXPECT_EQ(findings("責任を国会の場で追求した。", 2), json::array());
    EXPECT_EQ(findings("選手は鏡にフォームを写して確かめた。", 2), json::array());
    EXPECT_EQ(findings("その薬は喉の痛みによく聞く。", 2), json::array());
    EXPECT_EQ(findings("その石は硬い。", 2), json::array());
    // The written word's evidence through a homophone of its neighbour (会う with 自己, a person) does not hide a
    // homophone's stronger evidence on the same side (事故に遭う).
    EXPECT_EQ(findings("旅行先で事故に会った。", 2), json::array({json::array({0, 7, 9, {"遭った"}})}));
}

// A homophone whose clause is a potential form without its ら would offer that form (観れる): the clause is
// left to the potential-form rule and its candidate 見られる.
TEST_F(HomophoneThroughTheHost, APotentialFormWithoutRaIsLeftToItsRule) {
    const json ranuki = json::array({{{"id", 5}, {"value", 1}}});
    EXPECT_EQ(findings("映画を見れる。", 2, ranuki), json::array({json::array({0, 3, 5, {"見られる"}})}));
    EXPECT_EQ(findings("映画を見れる。", 2), json::array());
    EXPECT_EQ(findings("演劇を診る。", 2, ranuki), json::array({json::array({0, 3, 4, {"観る"}})}));
}

}  // namespace
