// A private home for tests of the programs that start the host: HOME, the XDG data and configuration folders,
// a temporary folder and a settings store of its own under <temp>/<name>-<pid>, with the engine registered in
// that store by the registration tool. The test's real home and settings are never touched.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/tests/pipe_run.h"

namespace ferro::testing {

class PrivateHome {
public:
    // Makes the folders and registers `engine` with `registerTool`; a failure says which step failed.
    ::testing::AssertionResult create(const std::string& name, const char* registerTool, const char* engine,
                                      const char* host) {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        host_ = host;
        fs::remove_all(root_);
        for (const char* folder : {"registry", "data", "config", "tmp"}) fs::create_directories(root_ / folder);
        PipeRunOptions options;
        options.args = {engine};
        options.environment = environment();
        const auto result = runWithPipes(registerTool, "", options);
        if (result.exitCode != 0) {
            return ::testing::AssertionFailure() << "the engine could not be registered: " << result.output;
        }
        return ::testing::AssertionSuccess();
    }
    void remove() const { std::filesystem::remove_all(root_); }

    const std::filesystem::path& root() const { return root_; }

    // The whole environment of a program run in this home.
    std::vector<std::string> environment() const {
        return {"FERROLINT_REGISTRY_DIR=" + (root_ / "registry").string(), "HOME=" + root_.string(),
                "XDG_DATA_HOME=" + (root_ / "data").string(),   "XDG_CONFIG_HOME=" + (root_ / "config").string(),
                "TMPDIR=" + (root_ / "tmp").string(),           "PATH=/usr/bin:/bin",
                "FERROLINT_HOST=" + host_};
    }

    // Runs `program` with `args` in this home.
    PipeRunResult run(const char* program, std::vector<std::string> args, const std::string& input = "",
                      int timeoutMs = 0) const {
        PipeRunOptions options;
        options.args = std::move(args);
        options.environment = environment();
        options.timeoutMs = timeoutMs;
        return runWithPipes(program, input, options);
    }

private:
    std::filesystem::path root_;
    std::string host_;
};

}  // namespace ferro::testing
