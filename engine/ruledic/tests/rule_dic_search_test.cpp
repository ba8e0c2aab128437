// The direct key search (the dictionary picks the container block and searches its index itself) against the
// container's own key search: the same steps and the same longest keys for every place of every text, with block
// boundaries that make the block depend on the text after the key, and the same errors.
#include <gtest/gtest.h>

#include <random>

#include "engine/ruledic/rule_dic.h"
#include "ruledic_test_util.h"

using namespace zmprf;
using namespace ruledictest;

namespace {

// What one dictionary answers for the text from `at`: the steps of every key length under a few parts of
// speech, then the longest key; "error" where the lookup raised.
std::vector<std::string> answers(RuleDic& dic, const std::u16string& text, size_t at) {
    std::vector<std::string> out;
    const char16_t* start = text.c_str() + at;
    for (uint32_t length = 1; length <= text.size() - at; ++length) {
        for (uint16_t pos : {uint16_t{0xFFFF}, uint16_t{1}, uint16_t{57}}) {
            std::vector<R_LOCATION> found;
            std::string line = std::to_string(length) + "/" + std::to_string(pos) + ":";
            try {
                dic.findStepsByNotation(found, start, length, pos);
                for (const R_LOCATION& l : found) line += " " + std::to_string(l.rule) + "." + std::to_string(l.step);
            } catch (const RuleDicException&) {
                line += " error";
            }
            out.push_back(line);
        }
    }
    try {
        out.push_back("longest " + std::to_string(dic.searchLongest(start)));
    } catch (const RuleDicException&) {
        out.push_back("longest error");
    }
    return out;
}

class RuleDicSearch : public ::testing::Test {
protected:
    void TearDown() override { std::remove(narrow(path).c_str()); }

    // Builds the rules into a dictionary whose blocks begin at the keys given and opens it twice: once searching
    // directly, once through the container.
    void build(const std::vector<std::u16string>& blockKeys) {
        path = tempPath("search.dic");
        std::remove(narrow(path).c_str());
        RuleDic::createFile(path, "SEARCH TEST", blockKeys);
        std::vector<RRuleData> rules;
        const std::vector<std::vector<std::vector<std::u16string>>> steps = {
            {{u"こ"}},           {{u"こと"}, {u"が"}}, {{u"ことわざ"}},       {{u"ことを"}},
            {{u"さ"}, {u"ら"}},  {{u"さらに"}},        {{u"な"}, {u"お"}},   {{u"なお"}},
            {{u"一"}, {u"部"}},  {{u"一部"}},          {{u"心"}},            {{u"ア"}, {u"イ"}},
            {{u"A"}},            {{u"ことわ"}},        {{u"末"}, {u"尾"}},
        };
        for (size_t i = 0; i < steps.size(); ++i) rules.push_back(makeRule(steps[i], u"r" + std::u16string(1, static_cast<char16_t>(u'a' + i))));
        // A step under a part-of-speech condition and one filled by any morpheme of a part of speech.
        rules[1].notations[1]->front() = {u"が", 0x9000, 1};
        rules[3].unspecifics[0]->push_back({u"", 0xa001, 0});
        try {
            auto writer = RuleDic::create();
            ASSERT_TRUE(writer->openForUpdate(path));
            for (const auto& r : rules) ASSERT_TRUE(writer->addRule(r));
            writer->commit();
            writer->close();
        } catch (const RuleDicException& e) {
            std::u16string text;
            FAIL() << narrow(e.describe(text, -1));
        }
        direct = RuleDic::create();
        plain = RuleDic::create();
        plain->setDirectSearch(false);
        ASSERT_TRUE(direct->open(path));
        ASSERT_TRUE(plain->open(path));
    }

    void expectSameAnswers(const std::vector<std::u16string>& texts) {
        for (const std::u16string& text : texts)
            for (size_t at = 0; at < text.size(); ++at)
                ASSERT_EQ(answers(*direct, text, at), answers(*plain, text, at)) << narrow(text) << " at " << at;
    }

    // Fixed texts around the keys, then random ones over the keys' units and a few others.
    std::vector<std::u16string> texts() const {
        std::vector<std::u16string> out = {u"ことが", u"ことを", u"ことわざ", u"ことわ", u"こ", u"さらに", u"なお",
                                           u"一部の", u"心", u"アイ", u"A", u"末尾", u"あい", u"ゝ", u"ことわざを"};
        const std::u16string alphabet = u"ことわざをがさらになお一部心アイA末尾あ。\u0001\uFFFF";
        std::mt19937 random(20261215);
        for (int i = 0; i < 400; ++i) {
            std::u16string text;
            const size_t length = 1 + random() % 7;
            for (size_t j = 0; j < length; ++j) text.push_back(alphabet[random() % alphabet.size()]);
            out.push_back(text);
        }
        return out;
    }

    std::u16string path;
    std::shared_ptr<RuleDic> direct, plain;
};

// Blocks that begin inside keys: the container searches the block of the text from the key to the end, so a key
// is found before one continuation and not before another. The direct search keeps that.
TEST_F(RuleDicSearch, BlocksThatBeginInsideKeysGiveTheContainersAnswers) {
    build({u"", u"こと", u"ことわ", u"さら", u"な", u"一", u"末"});
    const auto first = [](RuleDic& dic, const std::u16string& text, uint32_t length) {
        std::vector<R_LOCATION> out;
        dic.findStepsByNotation(out, text.c_str(), length, 0xFFFF);
        return out;
    };
    for (RuleDic* dic : {direct.get(), plain.get()}) {
        EXPECT_EQ(first(*dic, u"ことが", 2), (std::vector<R_LOCATION>{{1, 0}}));
        EXPECT_TRUE(first(*dic, u"ことを", 2).empty()) << "the text's block begins after the key";
        EXPECT_EQ(dic->searchLongest(u"ことわざを"), 4);
    }
    expectSameAnswers(texts());
}

TEST_F(RuleDicSearch, TheBuiltInBlocksAndASingleBlockGiveTheContainersAnswers) {
    build({u"", u"ぁ", u"さ", u"な", u"ァ", u"一", u"心", u"末"});
    expectSameAnswers(texts());
    TearDown();
    build({u""});
    expectSameAnswers(texts());
}

// The rule matcher searches a notation's key only when the longest key that begins the text is not shorter, and
// asks findStepsOfNoKey otherwise: for every place, length and part of speech where it would, both lookups give
// the same steps, searching directly or through the container, whatever block the text falls in.
TEST_F(RuleDicSearch, ANotationLongerThanTheLongestKeyFindsNoKey) {
    for (const std::vector<std::u16string>& blocks :
         {std::vector<std::u16string>{u"", u"こと", u"ことわ", u"さら", u"な", u"一", u"末"},
          std::vector<std::u16string>{u""}}) {
        build(blocks);
        size_t compared = 0;
        for (const std::u16string& text : texts()) {
            for (size_t at = 0; at < text.size(); ++at) {
                const char16_t* start = text.c_str() + at;
                for (RuleDic* dic : {direct.get(), plain.get()}) {
                    const int32_t longest = dic->searchLongest(start);
                    for (uint32_t length = static_cast<uint32_t>(std::max(longest, 0)) + 1; length <= text.size() - at;
                         ++length) {
                        for (uint16_t pos : {uint16_t{0xFFFF}, uint16_t{1}, uint16_t{57}}) {
                            std::vector<R_LOCATION> searched, bounded;
                            const bool a = dic->findStepsByNotation(searched, start, length, pos);
                            const bool b = dic->findStepsOfNoKey(bounded, start, length, pos);
                            ASSERT_EQ(a, b) << narrow(text) << " at " << at << " length " << length;
                            ASSERT_EQ(searched, bounded) << narrow(text) << " at " << at << " length " << length;
                            ++compared;
                        }
                    }
                }
            }
        }
        EXPECT_GT(compared, 1000u);
        TearDown();
    }
}

// A text that begins with NUL makes the container's block search fail; the direct search raises the same error.
TEST_F(RuleDicSearch, ATextBeginningWithNulRaisesAsTheContainerDoes) {
    build({u"", u"こと", u"さ"});
    const std::u16string text(u"\0こと", 3);
    EXPECT_EQ(answers(*direct, text, 0), answers(*plain, text, 0));
    std::vector<R_LOCATION> out;
    EXPECT_THROW(direct->findStepsByNotation(out, text.c_str(), 2, 0xFFFF), RuleDicException);
    EXPECT_EQ(direct->searchLongest(text.c_str()), 0);
}

}  // namespace
