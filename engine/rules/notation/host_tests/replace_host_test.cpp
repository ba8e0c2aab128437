// The replacement notation rules through the host program: sentences sent to vantrel with one host option
// each (難しい語の言い換え 18, 商標・商品名 20, 法人等略語 22), answered through the checking service and the engine
// library.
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

class ReplaceThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("replace-host-" + std::to_string(::getpid()));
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

TEST_F(ReplaceThroughTheHost, OneSentenceForEachSetting) {
    const struct {
        int option;
        int value;
        const char* text;
        json expected;  // [start, end (inclusive), candidates] of each finding on line 0
    } cases[] = {
        {18, 1, "斟酌する。", json::array({json::array({0, 3, {"考慮する", "参酌する"}})})},
        {20, 1, "ホッチキスで留める。", json::array({json::array({0, 4, {"ステープラー"}})})},
        {22, 1, "㈱山田商店に行く。", json::array({json::array({0, 0, {"株式会社"}})})},
        {22, 2, "株式会社山田に行く。", json::array({json::array({0, 3, {"（株）", "(株)", "㈱"}})})},
        {22, 2, "財団法人日本協会", json::array({json::array({0, 3, {"（一財）", "(一財)", "（公財）", "(公財)"}})})},
        {22, 1, "株式会社山田に行く。", json::array()},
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
