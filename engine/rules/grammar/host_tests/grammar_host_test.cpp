// The grammar rules for missing and wrong particles, typos and punctuation through the host program: real
// sentences sent to vantrel with host option 0 on (the option that switches these rules), answered through the
// checking service and the engine library.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "host/tests/pipe_run.h"
#include "platform/codec.h"
#include "platform/registry.h"

namespace {

namespace fs = std::filesystem;
using ferro::platform::RegistryScope;
using ferro::platform::RegistryStatus;
using nlohmann::json;

constexpr char16_t kProofreadClsid[] = u"{E31F9B9C-3119-4461-B1D5-2991FF3E29DA}";

class GrammarThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("grammar-host-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* sub : {"bin", "lib", "registry", "tmp", "home"}) fs::create_directories(root_ / sub);
        fs::copy_file(FERROLINT_VANTREL, root_ / "bin" / "vantrel");
        for (const auto& entry : fs::directory_iterator(FERROLINT_LIBRARY_DIR)) {
            if (entry.is_regular_file()) fs::create_symlink(entry.path(), root_ / "lib" / entry.path().filename());
        }
        // The engine is registered with its build location, where the data folder lies beside it.
        ::setenv("FERROLINT_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        const std::u16string clsid = kProofreadClsid;
        ASSERT_EQ(ferro::platform::registryWrite(
                      RegistryScope::machine, u"Software\\Classes\\ZmProofReadCore5T.Proofread.3\\CLSID", u"", clsid),
                  RegistryStatus::ok);
        const std::u16string path =
            ferro::platform::fromUtf8((fs::path(FERROLINT_LIBRARY_DIR) / "liborvika.so").string());
        ASSERT_EQ(ferro::platform::registryWrite(
                      RegistryScope::machine, u"Software\\Classes\\CLSID\\" + clsid + u"\\InprocServer32", u"", path),
                  RegistryStatus::ok);
        ::unsetenv("FERROLINT_REGISTRY_DIR");
    }
    void TearDown() override { fs::remove_all(root_); }

    json ask(const json& request) {
        ferro::testing::PipeRunOptions options;
        options.environment = {"FERROLINT_REGISTRY_DIR=" + (root_ / "registry").string(),
                               "TMPDIR=" + (root_ / "tmp").string(), "HOME=" + (root_ / "home").string(),
                               "PATH=/usr/bin:/bin"};
        auto result = ferro::testing::runWithPipes((root_ / "bin" / "vantrel").string(),
                                                   ferro::testing::frame(request.dump()), options);
        EXPECT_EQ(result.exitCode, 0);
        std::string body;
        if (!ferro::testing::unframe(result.output, body)) {
            ADD_FAILURE() << "no answer to " << request.dump();
            return json();
        }
        return json::parse(body);
    }

    fs::path root_;
};

TEST_F(GrammarThroughTheHost, ParticlesTyposAndPunctuation) {
    const char* lines[] = {"学校行きます。",         "ミカンとを買った。",   "私のの本。",
                           "車でで行く。",           "田中さんさんが来た。", "、今日は晴れ。",
                           "ええ。。。。そうです。", "時間あれば行く。"};
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    const json answer = ask({{"text", text}, {"options", {{{"id", 0}, {"value", 1}}}}});
    ASSERT_EQ(answer["statusCode"], 200) << answer.dump();
    const std::set<std::string> rules = {"助詞抜け", "助詞誤り", "誤字脱字", "句読点誤り"};
    json actual = json::array();
    for (const auto& finding : answer["findings"]) {
        if (rules.count(finding["reason"].get<std::string>()) == 0) continue;
        actual.push_back(json::array(
            {finding["reason"], finding["startLine"], finding["startPos"], finding["endPos"], finding["candidates"]}));
    }
    // [rule, line, first, last (inclusive), candidates]
    const json expected = json::parse(R"([
        ["助詞抜け", 0, 0, 5, []],
        ["助詞誤り", 1, 0, 4, ["ミカンを"]],
        ["誤字脱字", 2, 2, 2, []],
        ["誤字脱字", 3, 2, 2, []],
        ["誤字脱字", 4, 4, 5, []],
        ["句読点誤り", 5, 0, 0, []]
    ])");
    EXPECT_EQ(actual, expected) << answer.dump();
}

// Misused idioms (host option 3) and agreement of expressions (host option 4): a candidate with the text's own
// ending and the ※ mark the host asks for, and an adverb without the ending it calls for.
TEST_F(GrammarThroughTheHost, IdiomsAndAgreement) {
    const char* lines[] = {"汚名挽回する。", "彼の意見は的を得た。", "決して行く。", "決して行かない。", "的を射た意見だ。"};
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    const json answer = ask({{"text", text}, {"options", {{{"id", 3}, {"value", 1}}, {{"id", 4}, {"value", 1}}}}});
    ASSERT_EQ(answer["statusCode"], 200) << answer.dump();
    json actual = json::array();
    for (const auto& finding : answer["findings"]) {
        actual.push_back(json::array(
            {finding["reason"], finding["startLine"], finding["startPos"], finding["endPos"], finding["candidates"]}));
    }
    // [rule, line, first, last (inclusive), candidates]
    const json expected = json::parse(R"([
        ["慣用表現", 0, 0, 3, ["汚名返上※", "名誉挽回※"]],
        ["慣用表現", 1, 5, 8, ["的を射た※"]],
        ["呼応表現", 2, 0, 2, []]
    ])");
    EXPECT_EQ(actual, expected) << answer.dump();
}

}  // namespace
