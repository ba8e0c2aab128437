// The kanji and notation rules through the host program: sentences sent to vantrel with one host option each
// (漢字基準 14, 送り仮名 13, 公用文 16, 旧字体 19), answered through the checking service and the engine library.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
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

class KanjiThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kanji-host-" + std::to_string(::getpid()));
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

TEST_F(KanjiThroughTheHost, OneSentenceForEachRule) {
    const struct {
        int option;
        int value;
        const char* text;
        json expected;  // [start, end (inclusive), candidates] of each finding on line 0
    } cases[] = {
        {19, 1, "學校に通う。", json::array({json::array({0, 0, {"学"}})})},
        {13, 1, "調査を行なう。", json::array({json::array({3, 5, {"行う"}})})},
        {16, 1, "御ゆっくりどうぞ。", json::array({json::array({0, 4, {"ごゆっくり"}})})},
        {14, 6, "日曜日に図書館へ行く。", json::array({json::array({6, 6, {"かん", "やかた", "たて"}})})},
        {14, 1, "人々が集まる。", json::array()},
    };
    for (const auto& c : cases) {
        const json answer =
            ask({{"text", std::string(c.text) + "\n"}, {"options", {{{"id", c.option}, {"value", c.value}}}}});
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json actual = json::array();
        for (const auto& finding : answer["findings"]) {
            actual.push_back(json::array({finding["startPos"], finding["endPos"], finding["candidates"]}));
        }
        EXPECT_EQ(actual, c.expected) << c.text;
    }
}

}  // namespace
