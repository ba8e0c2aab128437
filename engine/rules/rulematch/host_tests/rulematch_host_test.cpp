// The rule-dictionary rules through the host program: sentences sent to vantrel with an option list that
// enables one rule, answered through the checking service, the engine library and the built rule
// dictionaries that the checking service finds in the data folder.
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

class RuleMatchThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("rulematch-host-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* sub : {"bin", "lib", "registry", "tmp", "home"}) fs::create_directories(root_ / sub);
        fs::copy_file(FERROLINT_VANTREL, root_ / "bin" / "vantrel");
        for (const auto& entry : fs::directory_iterator(FERROLINT_LIBRARY_DIR)) {
            if (entry.is_regular_file()) fs::create_symlink(entry.path(), root_ / "lib" / entry.path().filename());
        }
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

    // [line, start, line, last, candidates] of every finding.
    json findings(const std::string& text, int option) {
        const json answer = ask({{"text", text}, {"options", {{{"id", option}, {"value", 1}}}}});
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json out = json::array();
        for (const auto& f : answer["findings"])
            out.push_back(json::array({f["startLine"], f["startPos"], f["endLine"], f["endPos"], f["candidates"]}));
        return out;
    }

    fs::path root_;
};

TEST_F(RuleMatchThroughTheHost, RoundaboutBusinessAndVagueExpressions) {
    // 28 回りくどい表現, 31 ビジネス文, 38 あいまいな文末表現 (the host's option numbers).
    EXPECT_EQ(findings("検討することができる。\n", 28), json::parse(R"([[0, 2, 0, 9, ["できる"]]])"));
    EXPECT_EQ(findings("ご説明させていただきます。\n", 31), json::parse(R"([[0, 3, 0, 11, ["いたします"]]])"));
    EXPECT_EQ(findings("原因は設定の誤りと思われる。\n", 38), json::parse(R"([[0, 8, 0, 12, []]])"));
    EXPECT_EQ(findings("検討できる。\n", 28), json::array());
}

}  // namespace
