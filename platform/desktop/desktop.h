// Top-level windows and window messages between the programs of one user (the stand-in for the Windows
// desktop's window list, FindWindow, IsWindowVisible, RegisterWindowMessage, PostMessage and
// SendMessageTimeout).
//
// A desktop is a private folder (mode 0700, owned by the user). Every window is a sub-folder "w-..." holding
//   lock  - held with flock() by the owning process for the window's life (a window whose owner died is
//           recognised by its free lock and swept away),
//   info  - JSON {"title", "class", "visible", "pid", "created"}, replaced atomically when it changes,
//   sock  - a SOCK_SEQPACKET Unix socket on which the owner receives messages.
// Posting connects, writes one record and returns without waiting. Sending writes a record and waits for
// the answer at most the given time. The owner accepts only peers of its own user (SO_PEERCRED).
// Registered message numbers (0xC000-0xFFFF) are kept in "<desktop>/messages", one name per line; a name
// gets the same number in every process of the desktop.
//
// The desktop folder is $FERROLINT_DESKTOP_DIR when set (an absolute path), else "desktop" in the lock
// folder of named_lock.h ($XDG_RUNTIME_DIR/ferrolint or /tmp/ferrolint-<uid>).
//
// Window titles and classes are UTF-16 text, compared exactly. Nothing here throws.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ferro::platform::desktop {

// WM_CLOSE: asks a window to close.
inline constexpr std::uint32_t kWmClose = 0x0010;
// The first and last numbers handed out by registerMessage.
inline constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;
inline constexpr std::uint32_t kLastRegisteredMessage = 0xFFFF;

// Names a window; empty when no window.
struct WindowHandle {
  std::string id;
  explicit operator bool() const { return !id.empty(); }
  bool operator==(const WindowHandle&) const = default;
};

struct WindowInfo {
  WindowHandle handle;
  std::u16string title;
  std::u16string className;
  bool visible = false;
  std::uint32_t processId = 0;
};

// One message as the owning window receives it.
struct WindowMessage {
  std::uint32_t message = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  bool sent = false;  // true: the sender waits for the handler's answer; false: posted
};

// Answers a message; for posted messages the answer is dropped.
using MessageHandler = std::function<std::int64_t(const WindowMessage&)>;

class Window;

class Desktop {
 public:
  // The user's desktop (see above). Check isOpen().
  static Desktop current();
  // A desktop in a folder of the caller's choice (created with mode 0700 when missing).
  explicit Desktop(std::filesystem::path folder);

  bool isOpen() const { return open_; }
  const std::string& errorText() const { return error_; }
  const std::filesystem::path& folder() const { return folder_; }

  // Live top-level windows, newest first. Windows whose owner has gone are removed on the way.
  std::vector<WindowInfo> windows() const;
  // The newest window with this title and, when `className` is given, this class.
  std::optional<WindowInfo> findWindow(const std::optional<std::u16string>& className, std::u16string_view title) const;
  // Visibility of a window now; false when it is gone.
  bool isWindowVisible(const WindowHandle& window) const;

  // The number of a registered message (the same for every caller that names it); 0 on failure or for an
  // empty name or one holding a line break.
  std::uint32_t registerMessage(std::u16string_view name) const;

  // Queues a message for the window without waiting; false when it could not be delivered.
  bool postMessage(const WindowHandle& window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) const;
  // Delivers a message and waits at most `timeout` for the answer; nullopt when the window is gone, the
  // message could not be delivered or no answer came in time. The owner answers from its own message loop,
  // so a thread that sends to a window it serves itself gets no answer.
  std::optional<std::int64_t> sendMessage(const WindowHandle& window, std::uint32_t message, std::uint64_t wParam,
                                          std::int64_t lParam, std::chrono::milliseconds timeout) const;

  // Creates a window owned by the calling process; null on failure (`error` says why).
  std::unique_ptr<Window> createWindow(std::u16string_view title, std::u16string_view className, bool visible,
                                       std::string* error = nullptr) const;

 private:
  Desktop() = default;
  bool readInfo(const std::filesystem::path& windowFolder, WindowInfo& out, std::int64_t& created) const;

  std::filesystem::path folder_;
  bool open_ = false;
  std::string error_;
};

// A window owned by this process. Destroying the object removes the window from the desktop.
class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const WindowHandle& handle() const { return handle_; }
  std::u16string title() const { return title_; }
  bool visible() const { return visible_; }

  // Changes what other programs see; false when the information could not be written.
  bool setVisible(bool visible);
  bool setTitle(std::u16string_view title);

  // Descriptor that becomes readable when a message waits (for poll).
  int descriptor() const { return listenFd_; }

  // Waits at most `timeout` for one message and hands it to `handler`; for a sent message the handler's
  // answer goes back to the sender. False when no message came in time (or the window is destroyed).
  bool dispatchOne(std::chrono::milliseconds timeout, const MessageHandler& handler);
  // Handles every message already waiting, without waiting; returns how many were handled.
  int dispatchPending(const MessageHandler& handler);

  // Removes the window from the desktop now (the destructor does it otherwise).
  void destroy();
  bool destroyed() const { return listenFd_ < 0; }

 private:
  friend class Desktop;
  Window() = default;
  bool writeInfo();

  WindowHandle handle_;
  std::filesystem::path folder_;  // the window's own folder
  std::u16string title_;
  std::u16string className_;
  bool visible_ = false;
  std::int64_t created_ = 0;
  int lockFd_ = -1;
  int listenFd_ = -1;
};

}  // namespace ferro::platform::desktop
