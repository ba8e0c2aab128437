// The homophone rule through the host program: sentences sent to vantrel with the host's option
// "同音語誤り" (9: 0 off, 1 少なめ, 2 多め), answered through the checking service, the engine library and
// the co-occurrence library over the installed co-occurrence dictionary.
#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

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

class HomophoneThroughTheHost : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("homophone-host-" + std::to_string(::getpid()));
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

    // The findings of `text` with the host's option 9 set to `value`: [line, start, end, candidates] each.
    json findings(const std::string& text, int value) {
        const json request = {{"text", text}, {"options", {{{"id", 9}, {"value", value}}}}};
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
        const json answer = json::parse(body);
        EXPECT_EQ(answer["statusCode"], 200) << answer.dump();
        json out = json::array();
        for (const auto& f : answer["findings"]) {
            EXPECT_EQ(f["reason"], "同音語誤り");
            out.push_back(json::array({f["startLine"], f["startPos"], f["endPos"], f["candidates"]}));
        }
        return out;
    }

    fs::path root_;
};

TEST_F(HomophoneThroughTheHost, ReportsHomophonesThatDoNotFitTheirNeighbours) {
    const std::string text = "彼は意思が強い。\n意志が強い。\n意思を確認する。\n会議で意義を唱えた。\n意思は強い。\n";
    const json both = json::array({json::array({0, 2, 4, {"意志が"}}), json::array({3, 3, 5, {"異議を"}})});
    json more = both;
    more.push_back(json::array({4, 0, 2, {"意志は"}}));
    EXPECT_EQ(findings(text, 2), more) << "多め";
    EXPECT_EQ(findings(text, 1), both) << "少なめ";
    EXPECT_EQ(findings(text, 0), json::array()) << "off";
}

}  // namespace
