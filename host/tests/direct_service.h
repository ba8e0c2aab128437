// The checking service called directly, as the host calls it, for the rules the host never switches on (its
// properties are the rules' identifiers: 640, 641, 2060 …) and for values the host does not send. The service
// library is loaded into the test process from the build's library folder (tools/service-check's session),
// with a private settings store (the engine registered there), home, temporary folder and data folder: links to
// the build's data files, any of them replaced by a file of the test's. A test program holds one such service:
// the service keeps its engine, and the settings store and the data folder are read once per process.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/tests/engine_registration.h"
#include "platform/codec.h"
#include "tools/service-check/service_session.h"

namespace ferro::testing {

class DirectService {
public:
    // Prepares <temp>/<name>-<pid> and loads the service from libraryDir; dataDir's files are linked into the
    // private data folder, except those named in `replaced` (file name -> the test's file). Call once, before
    // anything reads the settings store.
    ::testing::AssertionResult open(const std::string& name, const char* libraryDir, const char* dataDir,
                                    const std::map<std::string, std::filesystem::path>& replaced = {}) {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        for (const char* sub : {"registry", "home", "data", "config", "tmp", "share"}) fs::create_directories(root_ / sub);
        for (const auto& entry : fs::directory_iterator(dataDir)) {
            const std::string file = entry.path().filename().string();
            if (!entry.is_regular_file() || replaced.count(file) != 0) continue;
            fs::create_symlink(entry.path(), root_ / "share" / file);
        }
        for (const auto& [file, path] : replaced) fs::copy_file(path, root_ / "share" / file);
        const std::pair<const char*, fs::path> environment[] = {
            {"FERROLINT_REGISTRY_DIR", root_ / "registry"}, {"HOME", root_ / "home"},
            {"XDG_DATA_HOME", root_ / "data"},              {"XDG_CONFIG_HOME", root_ / "config"},
            {"TMPDIR", root_ / "tmp"},                      {"FERROLINT_DATA_DIR", root_ / "share"}};
        for (const auto& [variable, value] : environment) ::setenv(variable, value.c_str(), 1);
        if (!registerEngineLibrary(libraryDir)) return ::testing::AssertionFailure() << "the engine could not be registered";
        std::string error;
        if (!ferrolint::service::loadService(libraryDir, error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }
    void remove() const { std::filesystem::remove_all(root_); }

    // The findings of text under the properties given, each dumped as "start+length «text» reason | candidate /
    // candidate". A failed check fails the test and gives none.
    std::vector<std::string> check(const std::u16string& text, const std::vector<std::pair<int, int>>& properties) {
        std::vector<ferrolint::service::Finding> findings;
        int error = 0;
        std::vector<std::string> out;
        if (!ferrolint::service::checkText(text, properties, findings, error)) {
            ADD_FAILURE() << "the check failed with " << error;
            return out;
        }
        for (const auto& f : findings) {
            std::u16string line = platform::fromUtf8(std::to_string(f.start) + "+" + std::to_string(f.length)) + u" «" +
                                  text.substr(static_cast<size_t>(f.start), static_cast<size_t>(f.length)) + u"» " +
                                  f.reason + u" |";
            for (size_t k = 0; k < f.candidates.size(); ++k) line += (k == 0 ? u" " : u" / ") + f.candidates[k];
            out.push_back(platform::toUtf8(line));
        }
        return out;
    }

private:
    std::filesystem::path root_;
};

}  // namespace ferro::testing
