// MeCab's feature strings split straight from UTF-8 give the fields the UTF-16 split gives, the
// tokenizer's reused buffers give the tokens of a fresh tokenizer, sentence after sentence, and the indexed
// word-class table answers what a scan of its rows answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "outside/morvane/converter.h"
#include "outside/morvane/mapping_tables.h"
#include "outside/morvane/mecab_model.h"
#include "outside/morvane/text_util.h"

namespace morvane {
namespace {

std::string fields(const Token& t) {
    std::string out;
    for (const std::u16string* f : {&t.surface, &t.pos, &t.sub1, &t.sub2, &t.sub3, &t.ctype, &t.cform, &t.base,
                                    &t.reading}) {
        out += utf16ToUtf8(*f) + "|";
    }
    return out + std::to_string(t.start) + (t.unknown ? "u" : "") + (t.blank ? "b" : "") + "@" +
           std::to_string(t.forcedCode);
}

TEST(Features, Utf8SplitEqualsTheUtf16Split) {
    const std::string longField(200, 'x');
    const std::string cases[] = {
        "名詞,形容動詞語幹,*,*,*,*,静か,シズカ,シズカ",
        "動詞,自立,*,*,五段・ラ行アル,連用タ接続,ある,アッ,アッ",
        "名詞,一般,*,*,*,*,*",                   // an unknown word: seven fields
        "名詞,一般,*,*,*,*,ググ,*,*,@zm,123",      // a forced user word with its code
        "名詞,一般,*,*,*,*,語,ゴ,ゴ,@zm,999",      // a code out of range
        "名詞,一般,*,*,*,*,語,ゴ,ゴ,@zm,12x",      // digits up to the first other character
        "動詞,自立,*,*,一段,基本形,\xF0\xA0\xAE\x9F" "る,シカル",  // a character outside the BMP
        "記号,\xE5,\x80\x80,*,\xFF,*,*,*",         // malformed bytes around commas
        "名詞," + longField + ",*,*,*,*," + longField + ",ヨミ",  // fields longer than the buffer
        "",
        "a,b,c,d,e,f,g,h,",
        "a,b,c,d,e,f,g,h",
        "a,b,c,d,e,f,",       // six fields and an empty seventh
        "a,b,c,d,e,f",        // six fields only
        "a,b,c,d,e,f,*,*",    // the same six fields, base and reading marks
        "a,b,c,,,",           // empty fields
    };
    FeatureSplitter splitter;
    for (int round = 0; round < 2; ++round) {  // the second round takes the six first fields kept
        for (const std::string& feature : cases) {
            Token fromUtf8;
            Token kept;
            Token fromUtf16;
            Token byAddress;
            setFeatures(fromUtf8, std::string_view(feature));
            splitter.split(kept, feature);
            splitter.split(byAddress, feature.c_str());
            setFeatures(fromUtf16, std::u16string_view(utf8ToUtf16(feature)));
            EXPECT_EQ(fields(fromUtf8), fields(fromUtf16)) << feature;
            EXPECT_EQ(fields(kept), fields(fromUtf16)) << feature;
            EXPECT_EQ(fields(byAddress), fields(fromUtf16)) << feature;
        }
    }
}

TEST(Features, AFeatureKeptByAddressIsGivenAgainOnlyWhileItsBytesStayTheSame) {
    // One buffer rewritten in place: a longer, a shorter and a same-length text at the same address.
    const std::string texts[] = {
        "名詞,一般,*,*,*,*,語,ゴ,ゴ",
        "名詞,一般,*,*,*,*,語,ゴ,ゴ,@zm,123",
        "名詞,一般,*,*,*,*,語",
        "名詞,一般,*,*,*,*,誤,ゴ,ゴ",
        "名詞,一般,*,*,*,*,語,ゴ,ゴ",
    };
    char buffer[128] = {};
    FeatureSplitter splitter;
    for (const std::string& text : texts) {
        for (int again = 0; again < 2; ++again) {
            std::copy(text.begin(), text.end(), buffer);
            buffer[text.size()] = '\0';
            Token byAddress;
            Token expected;
            splitter.split(byAddress, buffer);
            setFeatures(expected, std::string_view(text));
            EXPECT_EQ(fields(byAddress), fields(expected)) << text;
        }
    }
}

TEST(Features, ReusedBuffersGiveTheTokensOfAFreshTokenizer) {
    auto model = MecabModel::get(ipadicFolder());
    MecabTokenizer reused(model);
    const std::u16string sentences[] = {
        u"パッケージ管理システムを使って、ソフトウェアを入れる。",
        u"𠮟られた頰が剝ける。",  // older kanji forms MeCab sees in their place
        u"a  b\tc",
        u"短い。",
        u"",
        u"東京都新宿区で3月に1,234円を払った。",
    };
    std::vector<Token> tokens;
    for (int round = 0; round < 2; ++round) {
        for (const std::u16string& s : sentences) {
            MecabTokenizer fresh(model);
            reused.tokenize(s, {}, tokens);
            const std::vector<Token> expected = fresh.tokenize(s);
            ASSERT_EQ(tokens.size(), expected.size()) << utf16ToUtf8(s);
            for (size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(fields(tokens[i]), fields(expected[i]));
        }
    }
}

TEST(WordClasses, IndexedLookupEqualsAScanOfTheRows) {
    const auto rows = MappingTables::parseRows(embedded::k_word_classes, 6);
    ASSERT_GT(rows.size(), 100u);
    auto scan = [&](const std::vector<std::u16string>& q) {
        for (const auto& r : rows) {
            bool all = true;
            for (size_t c = 0; c < 5; ++c) all = all && (r[c] == u"*" || r[c] == q[c]);
            if (all) return r[5] == u"-" ? 0 : std::stoi(utf16ToUtf8(r[5]));
        }
        return 0;
    };
    // Every row's own values, its "*" cells filled with values of other rows, and surfaces no row names.
    std::vector<std::u16string> values[5];
    for (const auto& r : rows) {
        for (size_t c = 0; c < 5; ++c) values[c].push_back(r[c]);
    }
    for (size_t c = 0; c < 5; ++c) values[c].insert(values[c].end(), {u"", u"未知", u"。", u"x"});
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t k = 0; k < 6; ++k) {
            std::vector<std::u16string> q(rows[i].begin(), rows[i].begin() + 5);
            for (size_t c = 0; c < 5; ++c) {
                if (q[c] == u"*" || (k < 5 && c == k)) q[c] = values[c][(i * 7 + k * 13 + c) % values[c].size()];
            }
            EXPECT_EQ(MappingTables::instance().wordClass(q[0], q[1], q[2], q[3], q[4]), scan(q))
                << utf16ToUtf8(q[0] + u"," + q[1] + u"," + q[2] + u"," + q[3] + u"," + q[4]);
        }
    }
}

}  // namespace
}  // namespace morvane
