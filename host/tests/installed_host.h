// A private installation of the host for tests: vantrel copied into a folder of its own under the temporary
// folder, the build's libraries linked beside it, the engine library registered with its build location (where
// the data folder lies beside it) in a private registry, and requests framed on the host's standard input.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/tests/engine_registration.h"
#include "host/tests/pipe_run.h"
#include "platform/codec.h"

namespace ferro::testing {

class InstalledHost {
public:
    // Installs into <temp>/<name>-<pid>; false (with the reason) when a step fails.
    ::testing::AssertionResult install(const std::string& name, const char* vantrel, const char* libraryDir) {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* sub : {"bin", "lib", "registry", "tmp", "home"}) fs::create_directories(root_ / sub);
        fs::copy_file(vantrel, root_ / "bin" / "vantrel");
        for (const auto& entry : fs::directory_iterator(libraryDir)) {
            if (entry.is_regular_file()) fs::create_symlink(entry.path(), root_ / "lib" / entry.path().filename());
        }
        ::setenv("FERROLINT_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        const bool registered = registerEngineLibrary(libraryDir);
        ::unsetenv("FERROLINT_REGISTRY_DIR");
        if (!registered) return ::testing::AssertionFailure() << "the engine could not be registered";
        return ::testing::AssertionSuccess();
    }
    void remove() { std::filesystem::remove_all(root_); }
    // The agent that stores the client identifier, beside the host where the host looks for it.
    void installAgent(const char* dravik) const {
        std::filesystem::create_symlink(dravik, root_ / "bin" / "dravik");
    }

    const std::filesystem::path& root() const { return root_; }

    std::string program() const { return (root_ / "bin" / "vantrel").string(); }
    std::vector<std::string> environment() const {
        return {"FERROLINT_REGISTRY_DIR=" + (root_ / "registry").string(), "TMPDIR=" + (root_ / "tmp").string(),
                "HOME=" + (root_ / "home").string(), "PATH=/usr/bin:/bin"};
    }

    // One request; the parsed answer (null with a test failure when none came).
    nlohmann::json ask(const nlohmann::json& request) const {
        PipeRunOptions options;
        options.environment = environment();
        auto result = runWithPipes(program(), frame(request.dump()), options);
        EXPECT_EQ(result.exitCode, 0);
        std::string body;
        if (!unframe(result.output, body)) {
            ADD_FAILURE() << "no answer to " << request.dump();
            return nlohmann::json();
        }
        return nlohmann::json::parse(body);
    }

private:
    std::filesystem::path root_;
};

}  // namespace ferro::testing
