/*
 * Exercises the desktop through real folders, sockets, threads and forked processes, with nothing
 * mocked. The fixture tests run on a desktop of their own in a temporary folder; the last test
 * picks its folder through the environment instead. Changes are made through a Window and read
 * back through a Desktop, as another program would see them. Messages need an owner that
 * dispatches, so the messaging tests run one in a thread or child process, or leave it idle on
 * purpose to see the timeout.
 */
#include "platform/desktop/desktop.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tests/temp_folder.h"

namespace ferro::platform::desktop {
namespace {

using namespace std::chrono_literals;
using ferro::platform::testing::TempFolder;

class DesktopTest : public ::testing::Test {
 protected:
  // Declared before desktop_ because members are initialised in declaration order and desktop_
  // builds its folder from this path. Destruction runs the other way, so the desktop object goes
  // first.
  TempFolder temp_;
  Desktop desktop_{temp_.path() / "desktop"};
};

TEST_F(DesktopTest, WindowsAreListedFoundAndRemoved) {
  ASSERT_TRUE(desktop_.isOpen()) << desktop_.errorText();
  std::string error;
  auto first = desktop_.createWindow(u"ベルモラ Launcher", u"LauncherClass", true, &error);
  ASSERT_TRUE(first) << error;
  auto second = desktop_.createWindow(u"Helper", u"HelperClass", false, &error);
  ASSERT_TRUE(second) << error;

  std::vector<WindowInfo> all = desktop_.windows();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].handle, second->handle());  // newest first
  EXPECT_EQ(all[1].title, u"ベルモラ Launcher");
  EXPECT_EQ(all[1].className, u"LauncherClass");
  EXPECT_TRUE(all[1].visible);
  EXPECT_EQ(all[1].processId, static_cast<std::uint32_t>(::getpid()));

  EXPECT_EQ(desktop_.findWindow(std::nullopt, u"Helper")->handle, second->handle());
  EXPECT_EQ(desktop_.findWindow(u"HelperClass", u"Helper")->handle, second->handle());
  EXPECT_FALSE(desktop_.findWindow(u"OtherClass", u"Helper"));
  // Differs from the real title only in the case of the first letter.
  EXPECT_FALSE(desktop_.findWindow(std::nullopt, u"helper"));  // titles compare exactly

  EXPECT_FALSE(desktop_.isWindowVisible(second->handle()));
  ASSERT_TRUE(second->setVisible(true));
  EXPECT_TRUE(desktop_.isWindowVisible(second->handle()));
  ASSERT_TRUE(second->setTitle(u"Helper - user"));
  EXPECT_TRUE(desktop_.findWindow(std::nullopt, u"Helper - user"));

  // A copy, because handle() returns a reference into the window that the next line destroys.
  WindowHandle gone = first->handle();
  first.reset();
  EXPECT_EQ(desktop_.windows().size(), 1u);
  EXPECT_FALSE(desktop_.postMessage(gone, kWmClose, 0, 0));
  EXPECT_FALSE(desktop_.sendMessage(gone, kWmClose, 0, 0, 1000ms));
}

// Posts and then sends to a window served by another thread. The owner has to be a separate
// thread, since sendMessage blocks until the window's own loop answers.
TEST_F(DesktopTest, PostedAndSentMessagesReachTheOwner) {
  auto window = desktop_.createWindow(u"Resident", u"ResidentClass", false);
  ASSERT_TRUE(window);
  // Filled by the owner thread and read here only after join(), which is what makes the unlocked
  // access sound.
  std::vector<WindowMessage> received;
  std::thread owner([&] {
    // Two messages: one posted, one sent; the sent one is answered with wParam * 10.
    for (int handled = 0; handled < 2;) {
      // A timeout returns false and is not counted, so the loop goes round again until two
      // messages were really handled.
      if (window->dispatchOne(5000ms, [&](const WindowMessage& m) {
            received.push_back(m);
            return static_cast<std::int64_t>(m.wParam) * 10;
          })) {
        ++handled;
      }
    }
  });
  // Posted before the send starts, so it must arrive as received[0]. The negative lParam checks
  // that the sign survives the trip.
  EXPECT_TRUE(desktop_.postMessage(window->handle(), kWmClose, 4, -2));
  std::optional<std::int64_t> answer = desktop_.sendMessage(window->handle(), 0xC001, 7, 0, 5000ms);
  owner.join();
  ASSERT_TRUE(answer);
  // The handler multiplies wParam by ten: 7 gives 70. The answer 40 for the posted message is
  // dropped and must not turn up here.
  EXPECT_EQ(*answer, 70);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].message, kWmClose);
  EXPECT_EQ(received[0].wParam, 4u);
  EXPECT_EQ(received[0].lParam, -2);
  EXPECT_FALSE(received[0].sent);
  EXPECT_EQ(received[1].message, 0xC001u);
  EXPECT_TRUE(received[1].sent);
}

// Nobody dispatches while the send waits, so only the timeout can end it.
TEST_F(DesktopTest, SendingToAWindowThatNeverAnswersIsBounded) {
  auto window = desktop_.createWindow(u"Busy", u"BusyClass", true);
  ASSERT_TRUE(window);
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(desktop_.sendMessage(window->handle(), 0xC000, 3, 0, 50ms));
  // Far above the 50 ms asked for, so a slow machine passes while a send that ignores its timeout
  // fails.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  // The owner still sees the message later; answering a sender that has gone does no harm.
  EXPECT_EQ(window->dispatchPending([](const WindowMessage&) { return 1; }), 1);
}

TEST_F(DesktopTest, RegisteredMessagesKeepTheirNumbers) {
  std::uint32_t metro = desktop_.registerMessage(u"WM_METROPROCESS");
  std::uint32_t resident = desktop_.registerMessage(u"QRX_WM_TSR_PROCESS");
  EXPECT_GE(metro, kFirstRegisteredMessage);
  EXPECT_NE(metro, resident);
  // Message names match without regard to case, unlike window titles.
  EXPECT_EQ(desktop_.registerMessage(u"wm_metroprocess"), metro);
  // A second object on the same folder shares no memory with the first, so equal numbers must come
  // from what the folder stores.
  Desktop other(desktop_.folder());  // another program on the same desktop
  EXPECT_EQ(other.registerMessage(u"QRX_WM_TSR_PROCESS"), resident);
  EXPECT_EQ(desktop_.registerMessage(u""), 0u);
  EXPECT_EQ(desktop_.registerMessage(u"two\nlines"), 0u);
}

// The child leaves through _exit, which runs no destructors: neither its window nor its copy of
// the fixture cleans up the shared temporary folder.
TEST_F(DesktopTest, WindowsOfAProgramThatDiedAreSweptAway) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto window = desktop_.createWindow(u"Crashed", u"CrashedClass", true);
    window.release();  // leaves its files behind, as a program that dies does
    ::_exit(0);
  }
  int status = 0;
  // Waits for the child to end first; until then it still holds the window's lock and the window
  // counts as live.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_FALSE(desktop_.findWindow(std::nullopt, u"Crashed"));
  // Not being found is not enough: the lookup must also have deleted the dead window's folder from
  // disk.
  for (const auto& entry : std::filesystem::directory_iterator(desktop_.folder())) {
    EXPECT_NE(entry.path().filename().string().substr(0, 2), "w-") << "left behind: " << entry.path();
  }
}

// The child owns the window and the parent talks to it, with a pipe telling the parent when the
// window exists.
TEST_F(DesktopTest, AnotherProcessAnswersSentMessages) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    auto window = desktop_.createWindow(u"Other", u"OtherClass", false);
    char byte = window ? 1 : 0;
    if (::write(ready[1], &byte, 1) != 1 || !window) ::_exit(1);
    // Answers one sent message with its wParam plus one, then ends on WM_CLOSE.
    for (;;) {
      bool close = false;
      // The result is ignored: after a timeout `close` is still false and the loop simply waits
      // again.
      window->dispatchOne(std::chrono::seconds(10), [&](const WindowMessage& m) -> std::int64_t {
        close = m.message == kWmClose;
        return static_cast<std::int64_t>(m.wParam) + 1;
      });
      if (close) ::_exit(0);
    }
  }
  ::close(ready[1]);
  char byte = 0;
  // Blocks until the child reports. The parent has closed its own write end, so a child that dies
  // early gives end of file, a result of 0, instead of a hang.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(byte, 1);
  std::optional<WindowInfo> other = desktop_.findWindow(u"OtherClass", u"Other");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->processId, static_cast<std::uint32_t>(child));
  // Compares the optional itself, so a missing answer fails the check too; 41 comes back as 42.
  EXPECT_EQ(desktop_.sendMessage(other->handle, 0xC000, 41, 0, 10s), 42);
  EXPECT_TRUE(desktop_.postMessage(other->handle, kWmClose, 0, 0));
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child ended by _exit without destroying its window, so this lookup finds a dead owner.
  EXPECT_FALSE(desktop_.findWindow(std::nullopt, u"Other"));  // its files are swept away
}

TEST_F(DesktopTest, HandlesCannotNameFilesOutsideTheDesktop) {
  // Two of these begin with the proper "w-" prefix, so checking the prefix alone would not pass;
  // the path separators must be refused as well.
  for (const char* id : {"", "../x", "w-../../etc", "w-a/b", "sock"}) {
    EXPECT_FALSE(desktop_.postMessage(WindowHandle{id}, kWmClose, 0, 0)) << id;
    EXPECT_FALSE(desktop_.isWindowVisible(WindowHandle{id})) << id;
  }
}

TEST_F(DesktopTest, AFolderOthersMayWriteIsRefused) {
  std::filesystem::path open = temp_.path() / "shared";
  ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
  // Set by chmod because the mode given to mkdir is cut down by the umask, which would usually
  // remove the write permission this test needs.
  ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
  Desktop desktop(open);
  EXPECT_FALSE(desktop.isOpen());
  // Creating a window on a desktop that did not open must give null.
  EXPECT_FALSE(desktop.createWindow(u"x", u"y", true));
}

TEST(DesktopCurrent, FollowsTheEnvironment) {
  TempFolder temp;
  ferro::platform::testing::ScopedEnv env("FERROLINT_DESKTOP_DIR", (temp.path() / "d").string());
  Desktop desktop = Desktop::current();
  ASSERT_TRUE(desktop.isOpen()) << desktop.errorText();
  EXPECT_EQ(desktop.folder(), temp.path() / "d");
  ferro::platform::testing::ScopedEnv relative("FERROLINT_DESKTOP_DIR", "relative/d");
  // A relative path leaves the desktop closed; it does not fall back to the default folder.
  EXPECT_FALSE(Desktop::current().isOpen());
}

}  // namespace
}  // namespace ferro::platform::desktop
