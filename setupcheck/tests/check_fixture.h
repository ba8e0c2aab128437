// Test helpers of the setup check: a private registry, desktop and folder tree per test, and fake
// applications of the product family that own windows and answer messages on a thread of their own.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/codec.h"
#include "platform/desktop/desktop.h"
#include "platform/registry.h"
#include "platform/tests/temp_folder.h"
#include "setupcheck/setup_check.h"

namespace ferro::setupcheck::testing {

using namespace std::chrono_literals;
using platform::desktop::Desktop;
using platform::desktop::WindowMessage;

// How a fake application answers the two quit messages.
struct FakeAnswers {
  std::int64_t resident = 1;  // QRX_WM_TSR_PROCESS, wParam 3
  std::int64_t mayQuit = 1;   // WM_METROPROCESS, wParam 7
  std::int64_t quit = 1;      // WM_METROPROCESS, wParam 3
};

// A program of the family with one window. It logs what it receives ("TSR 3", "METRO 7", "METRO 3",
// "CLOSE") and closes its window on WM_CLOSE. A hung one never takes a message.
class FakeApp {
 public:
  FakeApp(const Desktop& desktop, std::u16string title, std::u16string className, bool visible,
          FakeAnswers answers = {}, bool hung = false)
      : desktop_(desktop), answers_(answers), hung_(hung) {
    std::string error;
    window_ = desktop.createWindow(title, className, visible, &error);
    EXPECT_TRUE(window_) << error;
    if (!window_) return;
    handle_ = window_->handle();
    metro_ = desktop.registerMessage(kMetroProcessMessage);
    resident_ = desktop.registerMessage(kResidentProcessMessage);
    if (!hung_) thread_ = std::thread([this] { run(); });
  }
  ~FakeApp() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  FakeApp(const FakeApp&) = delete;
  FakeApp& operator=(const FakeApp&) = delete;

  // Returns once every message delivered before the call has been handled (or the window has closed):
  // connections are accepted in order, so the answer to this one comes after all of them.
  void sync() const {
    if (hung_ || closed_) return;
    if (desktop_.sendMessage(handle_, kSyncMessage, 0, 0, 10s)) return;
    // No answer: the window is being taken down; wait until it is gone.
    std::unique_lock<std::mutex> lock(mutex_);
    closedChanged_.wait_for(lock, 10s, [this] { return closed_.load(); });
  }
  bool closed() const { return closed_; }
  std::vector<std::string> log() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return log_;
  }

 private:
  static constexpr std::uint32_t kSyncMessage = 0x0400;

  void run() {
    bool closeRequested = false;
    auto handler = [&](const WindowMessage& m) -> std::int64_t {
      if (m.message == kSyncMessage) return 0;
      std::string entry;
      std::int64_t answer = 0;
      if (m.message == platform::desktop::kWmClose) {
        entry = "CLOSE";
        closeRequested = true;
      } else if (m.message == resident_) {
        entry = "TSR " + std::to_string(m.wParam);
        answer = m.wParam == kAskQuit ? answers_.resident : 0;
      } else if (m.message == metro_) {
        entry = "METRO " + std::to_string(m.wParam);
        answer = m.wParam == kAskMayQuit ? answers_.mayQuit : m.wParam == kAskQuit ? answers_.quit : 0;
      } else {
        entry = "MESSAGE " + std::to_string(m.message);
      }
      std::lock_guard<std::mutex> guard(mutex_);
      log_.push_back(entry);
      return answer;
    };
    while (!stop_) {
      window_->dispatchOne(20ms, handler);
      if (closeRequested) {
        window_->destroy();
        std::lock_guard<std::mutex> guard(mutex_);
        closed_ = true;
        closedChanged_.notify_all();
        return;
      }
    }
  }

  const Desktop& desktop_;
  FakeAnswers answers_;
  bool hung_;
  std::unique_ptr<platform::desktop::Window> window_;
  platform::desktop::WindowHandle handle_;
  std::uint32_t metro_ = 0;
  std::uint32_t resident_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> closed_{false};
  mutable std::mutex mutex_;
  mutable std::condition_variable closedChanged_;
  std::vector<std::string> log_;
};

// A private registry, desktop and folder tree. The check's waits are recorded instead of slept, and every
// fake application handles its messages before the check goes on.
class CheckFixture : public ::testing::Test {
 protected:
  const ProductFamily& family = defaultProductFamily();
  platform::testing::TempFolder temp;
  platform::testing::ScopedEnv registryDir{"FERROLINT_REGISTRY_DIR", temp.path().string()};
  Desktop desktop{temp.path() / "desktop"};
  std::vector<std::chrono::milliseconds> waits;
  std::vector<FakeApp*> apps;

  CheckContext context(std::chrono::milliseconds answerTimeout = 10s) {
    CheckTiming timing;
    timing.answerTimeout = answerTimeout;
    timing.wait = [this](std::chrono::milliseconds interval) {
      waits.push_back(interval);
      syncApps();
    };
    return CheckContext{family, desktop, temp.path() / "root", timing};
  }

  FakeApp& app(std::u16string title, std::u16string className, bool visible, FakeAnswers answers = {},
               bool hung = false) {
    owned_.push_back(
        std::make_unique<FakeApp>(desktop, std::move(title), std::move(className), visible, answers, hung));
    apps.push_back(owned_.back().get());
    return *owned_.back();
  }
  void syncApps() {
    for (FakeApp* a : apps) a->sync();
  }

  void setString(const std::u16string& key, const std::u16string& name, const std::u16string& value) {
    ASSERT_EQ(platform::registryWrite(platform::RegistryScope::machine, key, name, value),
              platform::RegistryStatus::ok);
  }
  void setNumber(const std::u16string& key, const std::u16string& name, std::uint32_t value) {
    ASSERT_EQ(platform::registryWrite(platform::RegistryScope::machine, key, name, value),
              platform::RegistryStatus::ok);
  }
  // A folder of the tree (created), as registry text.
  std::u16string folder(const std::string& name) {
    std::filesystem::create_directories(temp.path() / name);
    return platform::fromUtf8((temp.path() / name).string());
  }
  // Creates a file in a folder of the tree and returns its path.
  std::filesystem::path makeFile(const std::string& folderName, const std::u16string& file) {
    std::filesystem::path path = temp.path() / folderName / platform::toUtf8(file);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return path;
  }

 private:
  std::vector<std::unique_ptr<FakeApp>> owned_;
};

}  // namespace ferro::setupcheck::testing
