/*
 * Models a desktop of windows shared by the processes of one user as a folder in the file system.
 * Each window is a subfolder with an info file (JSON), a lock file its owner keeps locked while it
 * lives, and a socket that receives messages. Desktop is the side that finds, creates and messages
 * windows; Window is the owner's side, which accepts one connection per message and runs a
 * handler. The info file marks a window as findable, so it is written last on creation and removed
 * first on destruction. Registered message names live in one file of the desktop folder, numbered
 * by line.
 */
#include "platform/desktop/desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/named_lock.h"
#include "platform/system.h"

namespace ferro::platform::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The quoted text is the byte order in little-endian memory: the low byte 0x46 is 'F'. Records
// travel in host byte order, which suits a socket that stays on one machine.
constexpr std::uint32_t kRequestMagic = 0x4D57'4C46;  // "FLWM"
constexpr std::uint32_t kReplyMagic = 0x5257'4C46;    // "FLWR"
constexpr std::uint32_t kKindPost = 1;
constexpr std::uint32_t kKindSend = 2;
constexpr std::size_t kMaxInfoBytes = 64 * 1024;
// How long the owner waits for the record of a peer that has connected.
constexpr int kRecordWaitMs = 200;

// Sent as raw memory in a single record, so the layout is the protocol: four 32-bit fields and two
// 64-bit ones make 4*4 + 2*8 = 32 bytes without padding. Changing a field breaks the exchange with
// processes built from the old layout.
struct Request {
  std::uint32_t magic;
  std::uint32_t kind;
  std::uint32_t message;
  std::uint32_t reserved;
  std::uint64_t wParam;
  std::int64_t lParam;
};
static_assert(sizeof(Request) == 32);

struct Reply {
  std::uint32_t magic;
  std::uint32_t reserved;
  std::int64_t result;
};
static_assert(sizeof(Reply) == 16);

// Sole owner of a descriptor, closed on every return path; copying is disabled because two owners
// would close the same number twice. release() hands the descriptor to the caller and leaves -1,
// which the destructor skips.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// A folder that is ours: a real folder owned by this user that nobody else may write to.
bool isPrivateFolder(const fs::path& path) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link to a suitable folder is refused too.
  if (::lstat(path.c_str(), &st) != 0) return false;
  // 022 covers the write bits of group and others: mode 0755 passes, 0775 does not.
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// A handle names a window folder of the desktop: "w-" and then letters, digits and '-' only.
bool isValidId(std::string_view id) {
  // Ids are joined to folder_ as a path component; without '/' and '.' in them the result stays
  // directly inside the desktop folder. The shortest accepted id has one character after "w-".
  if (id.size() < 3 || id.size() > 80 || id.substr(0, 2) != "w-") return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

bool fillAddress(const fs::path& socketPath, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string& text = socketPath.native();
  // The terminating null must fit as well, hence >=. With Linux's 108-byte sun_path the longest
  // usable path is 107 bytes.
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

// Wall-clock nanoseconds since the epoch; windows() compares the stamps of different processes to
// order their windows.
std::int64_t realTimeNs() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Milliseconds left until `deadline`, at least 0.
int remainingMs(Clock::time_point deadline) {
  // The cast drops fractions, so 0.9 ms left counts as 0. The upper cap keeps the value inside the
  // int that poll takes.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  if (left <= 0) return 0;
  return left > 1'000'000'000 ? 1'000'000'000 : static_cast<int>(left);
}

// Waits for `events` on fd until the deadline; true when they came.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  // The remaining time is computed anew on each turn, so signals that interrupt poll do not
  // lengthen the wait. True also covers a hang-up or an error on the descriptor; the caller's next
  // accept or recv finds out which.
  for (;;) {
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, remainingMs(deadline));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return false;
  }
}

// Connects to a window's socket without blocking; -1 when the window cannot take messages.
int connectTo(const fs::path& socketPath) {
  sockaddr_un address{};
  if (!fillAddress(socketPath, address)) return -1;
  // SOCK_SEQPACKET keeps record boundaries, so one send is matched by one recv. With
  // SOCK_NONBLOCK, connect fails at once when the owner's queue of waiting connections is full,
  // instead of blocking the sender.
  Fd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (fd.get() < 0) return -1;
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return -1;
  return fd.release();
}

// Folds A-Z only. Bytes of multi-byte UTF-8 characters must match exactly, so "É" and "é" count as
// different names.
bool asciiEqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Process id and counter keep ids apart among running processes of one system; the random part
// separates them from folders left by an earlier process with the same id. An example is
// "w-1234-1-0000beef", which isValidId accepts.
std::string newWindowId() {
  static std::atomic<std::uint64_t> counter{0};
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char text[80];
  std::snprintf(text, sizeof text, "w-%u-%llu-%08llx", processId(), static_cast<unsigned long long>(++counter),
                static_cast<unsigned long long>(random() & 0xFFFFFFFFull));
  return text;
}

}  // namespace

// A configured folder wins over the one below lockDirectory(). When neither can be used, the
// returned object carries the reason in error_, which createWindow passes on.
Desktop Desktop::current() {
  std::string configured = environmentVariable("FERROLINT_DESKTOP_DIR");
  if (!configured.empty()) {
    if (configured[0] != '/') {
      Desktop desktop;
      desktop.error_ = "FERROLINT_DESKTOP_DIR is not an absolute path";
      return desktop;
    }
    return Desktop(configured);
  }
  std::string locks = lockDirectory();
  if (locks.empty()) {
    Desktop desktop;
    desktop.error_ = "no private folder for the desktop";
    return desktop;
  }
  return Desktop(fs::path(locks) / "desktop");
}

Desktop::Desktop(fs::path folder) : folder_(std::move(folder)) {
  if (folder_.empty()) {
    error_ = "empty desktop folder";
    return;
  }
  // An existing folder is accepted here because the ownership and mode check below judges it
  // either way. mkdir makes one level only, so the parent must exist.
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
    error_ = "cannot create desktop folder " + folder_.string() + ": " + errnoText(errno);
    return;
  }
  if (!isPrivateFolder(folder_)) {
    error_ = "desktop folder " + folder_.string() + " is not a private folder of this user";
    return;
  }
  open_ = true;
}

bool Desktop::readInfo(const fs::path& windowFolder, WindowInfo& out, std::int64_t& created) const {
  std::string bytes;
  if (!readFile(windowFolder / "info", bytes, kMaxInfoBytes)) return false;
  // The last argument turns parse exceptions off; broken text gives a discarded value instead.
  nlohmann::json json = nlohmann::json::parse(bytes, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return false;
  auto title = json.find("title");
  auto cls = json.find("class");
  auto visible = json.find("visible");
  auto pid = json.find("pid");
  auto when = json.find("created");
  // All five fields are checked before any is converted: get() throws on a wrong type, and `out`
  // stays untouched when the file is refused.
  if (title == json.end() || !title->is_string() || cls == json.end() || !cls->is_string() || visible == json.end() ||
      !visible->is_boolean() || pid == json.end() || !pid->is_number_unsigned() || when == json.end() ||
      !when->is_number_integer()) {
    return false;
  }
  out.title = fromUtf8(title->get<std::string>());
  out.className = fromUtf8(cls->get<std::string>());
  out.visible = visible->get<bool>();
  out.processId = pid->get<std::uint32_t>();
  created = when->get<std::int64_t>();
  return true;
}

// Lists the living windows, newest first, and deletes the folders of owners that have gone, so
// even a lookup can change the disk.
std::vector<WindowInfo> Desktop::windows() const {
  std::vector<std::pair<std::int64_t, WindowInfo>> found;
  if (!open_) return {};
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string id = it->path().filename().string();
    if (!isValidId(id)) continue;
    std::error_code kindError;
    // is_directory follows links, so a symbolic link to a folder needs its own test.
    if (!it->is_directory(kindError) || it->is_symlink(kindError)) continue;
    WindowInfo info;
    std::int64_t created = 0;
    if (!readInfo(it->path(), info, created)) continue;  // being created or being destroyed
    Fd lock(::open((it->path() / "lock").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (lock.get() < 0) continue;
    // The owner locks before it writes the information, so a window whose information was read had
    // a locked file already. The kernel drops the lock when the owner's descriptor closes, by a
    // crash as well. The probe is shared so that two processes listing at once do not take each
    // other for an owner. flock belongs to the open file, so this process's own windows also show
    // as locked.
    if (::flock(lock.get(), LOCK_SH | LOCK_NB) == 0) {
      // Nobody holds the window's lock while its information exists: the owner has gone.
      std::error_code removeError;
      fs::remove_all(it->path(), removeError);
      continue;
    }
    info.handle.id = id;
    found.emplace_back(created, std::move(info));
  }
  // Equal stamps fall back to the id, compared as text, so the order does not depend on how the
  // directory is read.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first > b.first;
    return a.second.handle.id > b.second.handle.id;
  });
  std::vector<WindowInfo> out;
  out.reserve(found.size());
  for (auto& entry : found) out.push_back(std::move(entry.second));
  return out;
}

std::optional<WindowInfo> Desktop::findWindow(const std::optional<std::u16string>& className,
                                              std::u16string_view title) const {
  // windows() lists the newest first, so of several matches the latest created wins. An absent
  // class name matches any class; the title must match exactly.
  for (WindowInfo& info : windows()) {
    if (info.title != title) continue;
    if (className && info.className != *className) continue;
    return std::move(info);
  }
  return std::nullopt;
}

bool Desktop::isWindowVisible(const WindowHandle& window) const {
  if (!open_ || !isValidId(window.id)) return false;
  WindowInfo info;
  std::int64_t created = 0;
  // Reads the information file without probing the lock; a window whose information cannot be read
  // counts as not visible.
  return readInfo(folder_ / window.id, info, created) && info.visible;
}

// The number of a name is its line index in the shared "messages" file plus
// kFirstRegisteredMessage, so the third line gets first + 2. Processes that use the same desktop
// folder thus agree on it. Lines must never be removed or reordered, or numbers already handed out
// would change meaning. 0 means failure.
std::uint32_t Desktop::registerMessage(std::u16string_view name) const {
  if (!open_ || name.empty()) return 0;
  std::string utf8 = toUtf8(name);
  // A line break inside a name would split it into two lines and shift the numbers of the names
  // after it.
  if (utf8.find_first_of("\r\n") != std::string::npos) return 0;
  Fd fd(::open((folder_ / "messages").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (fd.get() < 0) return 0;
  // Held by others only while they add a name; one that keeps it (stopped, or a script's flock) is waited for
  // 10 seconds at most: the message is then not registered (0), as when the file cannot be had.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The lock covers reading and appending together; otherwise two processes could give the same
  // number to different names. It ends when `fd` closes on return.
  while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string content;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n > 0) {
      content.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return 0;
    }
  }
  // After the loop `index` counts the complete lines and `start` is the offset just behind the
  // last of them. For "Foo\nBar\nBa" that is 2 and 8: "Ba" is dropped and a new name becomes the
  // third line.
  std::uint32_t index = 0;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) break;  // a line cut short by a failed write is not counted
    if (asciiEqualIgnoringCase(std::string_view(content).substr(start, end - start), utf8)) {
      return kFirstRegisteredMessage + index;
    }
    ++index;
    start = end + 1;
  }
  if (kFirstRegisteredMessage + index > kLastRegisteredMessage) return 0;
  // Drop a cut line before appending, so numbers stay one per complete line.
  if (start < content.size() && ::ftruncate(fd.get(), static_cast<off_t>(start)) != 0) return 0;
  std::string line = utf8 + "\n";
  // Written at `start`, the end of the complete lines. A short write leaves a line without its
  // line break, which the next registration discards.
  if (::pwrite(fd.get(), line.data(), line.size(), static_cast<off_t>(start)) != static_cast<ssize_t>(line.size())) {
    return 0;
  }
  return kFirstRegisteredMessage + index;
}

// True means that the record was queued on the window's socket, not that a handler has seen it.
// The connection closes on return, but the queued record stays readable for the owner.
bool Desktop::postMessage(const WindowHandle& window, std::uint32_t message, std::uint64_t wParam,
                          std::int64_t lParam) const {
  if (!open_ || !isValidId(window.id)) return false;
  Fd fd(connectTo(folder_ / window.id / "sock"));
  if (fd.get() < 0) return false;
  Request request{kRequestMagic, kKindPost, message, 0, wParam, lParam};
  // MSG_NOSIGNAL turns a closed peer into an error result instead of a SIGPIPE that would end the
  // process.
  return ::send(fd.get(), &request, sizeof request, MSG_NOSIGNAL | MSG_DONTWAIT) ==
         static_cast<ssize_t>(sizeof request);
}

// Waits for the handler's result; one deadline covers the whole call. No value means failure or
// timeout, and after a timeout the owner may still handle the message. A thread that sends to a
// window it dispatches itself gets no answer, since the handler cannot run while it waits here.
std::optional<std::int64_t> Desktop::sendMessage(const WindowHandle& window, std::uint32_t message,
                                                 std::uint64_t wParam, std::int64_t lParam,
                                                 std::chrono::milliseconds timeout) const {
  if (!open_ || !isValidId(window.id)) return std::nullopt;
  Clock::time_point deadline = Clock::now() + timeout;
  Fd fd(connectTo(folder_ / window.id / "sock"));
  if (fd.get() < 0) return std::nullopt;
  Request request{kRequestMagic, kKindSend, message, 0, wParam, lParam};
  if (::send(fd.get(), &request, sizeof request, MSG_NOSIGNAL | MSG_DONTWAIT) != static_cast<ssize_t>(sizeof request)) {
    return std::nullopt;
  }
  for (;;) {
    if (!waitFor(fd.get(), POLLIN, deadline)) return std::nullopt;
    Reply reply{};
    ssize_t n = ::recv(fd.get(), &reply, sizeof reply, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // An owner that rejects the request closes the connection without a reply; recv then returns 0
    // and the call ends here before the deadline.
    if (n != static_cast<ssize_t>(sizeof reply) || reply.magic != kReplyMagic) return std::nullopt;
    return reply.result;
  }
}

// Builds the window in the order folder, lock, socket, information. Others can find it after the
// last step, when it is already locked and able to take messages. Each failure after the folder
// exists goes through destroy(), which copes with a half-built window.
std::unique_ptr<Window> Desktop::createWindow(std::u16string_view title, std::u16string_view className, bool visible,
                                              std::string* error) const {
  auto fail = [error](std::string text) -> std::unique_ptr<Window> {
    if (error) *error = std::move(text);
    return nullptr;
  };
  if (!open_) return fail(error_.empty() ? "desktop is not open" : error_);
  std::unique_ptr<Window> window(new Window());
  window->handle_.id = newWindowId();
  window->folder_ = folder_ / window->handle_.id;
  window->title_ = title;
  window->className_ = className;
  window->visible_ = visible;
  window->created_ = realTimeNs();
  if (::mkdir(window->folder_.c_str(), 0700) != 0) {
    int code = errno;
    fs::path folder = window->folder_;
    // With an empty folder_ the destructor does nothing. Otherwise it would delete a folder that
    // another window may own. errno is saved around this because the copying may change it.
    window->folder_.clear();  // not ours: leave it alone
    errno = code;
    return fail("cannot create window folder " + folder.string() + ": " + errnoText(errno));
  }
  window->lockFd_ =
      ::open((window->folder_ / "lock").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (window->lockFd_ < 0 || ::flock(window->lockFd_, LOCK_EX | LOCK_NB) != 0) {
    // The text is built before destroy(), whose system calls overwrite errno.
    std::string text = "cannot lock window " + window->handle_.id + ": " + errnoText(errno);
    window->destroy();
    return fail(text);
  }
  sockaddr_un address{};
  fs::path socketPath = window->folder_ / "sock";
  if (!fillAddress(socketPath, address)) {
    window->destroy();
    return fail("desktop folder path too long for a socket: " + socketPath.string());
  }
  window->listenFd_ = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (window->listenFd_ < 0 ||
      ::bind(window->listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(window->listenFd_, 128) != 0) {
    std::string text = "cannot open the message socket of " + window->handle_.id + ": " + errnoText(errno);
    window->destroy();
    return fail(text);
  }
  if (!window->writeInfo()) {
    window->destroy();
    return fail("cannot write the information of window " + window->handle_.id);
  }
  return window;
}

Window::~Window() { destroy(); }

bool Window::writeInfo() {
  // created_ is written unchanged each time, so a new title or visibility does not move the window
  // in the order of windows().
  nlohmann::json json = {{"title", toUtf8(title_)},
                         {"class", toUtf8(className_)},
                         {"visible", visible_},
                         {"pid", processId()},
                         {"created", created_}};
  return static_cast<bool>(writeFileAtomic(folder_ / "info", json.dump(), 0600));
}

bool Window::setVisible(bool visible) {
  if (destroyed()) return false;
  // The member changes before the file is written; on false, other processes may still read the
  // old state.
  visible_ = visible;
  return writeInfo();
}

bool Window::setTitle(std::u16string_view title) {
  if (destroyed()) return false;
  title_ = title;
  return writeInfo();
}

// Handles at most one message and returns true if it did. Connections that bring no valid request
// are dropped and the loop goes on to the next one. False means timeout, a socket error or a
// destroyed window.
bool Window::dispatchOne(std::chrono::milliseconds timeout, const MessageHandler& handler) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (!destroyed()) {
    int peer = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      // With a timeout of 0 this returns as soon as accept finds nothing waiting, which
      // dispatchPending relies on.
      if (remainingMs(deadline) == 0 || !waitFor(listenFd_, POLLIN, deadline)) return false;
      continue;
    }
    // Closes the peer at the end of each turn, on every `continue` too; a waiting sendMessage sees
    // that as the end of the exchange.
    Fd connection(peer);
    ucred credentials{};
    socklen_t length = sizeof credentials;
    // The kernel supplies these credentials, taken when the peer connected, so the sender cannot
    // state them itself.
    if (::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || credentials.uid != ::geteuid()) {
      continue;  // only programs of this user may talk to the window
    }
    // This wait has its own limit, apart from `timeout`: a peer that connects and stays silent can
    // hold even a zero-timeout call for 200 ms.
    if (!waitFor(peer, POLLIN, Clock::now() + std::chrono::milliseconds(kRecordWaitMs))) continue;
    Request request{};
    ssize_t n = ::recv(peer, &request, sizeof request, MSG_DONTWAIT);
    if (n != static_cast<ssize_t>(sizeof request) || request.magic != kRequestMagic ||
        (request.kind != kKindPost && request.kind != kKindSend)) {
      continue;
    }
    WindowMessage message{request.message, request.wParam, request.lParam, request.kind == kKindSend};
    // Without a handler the result is 0, and a sent message is still answered. No member is used
    // after the handler returns, so the handler may destroy the window.
    std::int64_t result = handler ? handler(message) : 0;
    if (message.sent) {
      Reply reply{kReplyMagic, 0, result};
      (void)::send(peer, &reply, sizeof reply, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    return true;
  }
  return false;
}

// Messages that arrive while earlier ones are handled are taken as well, so a handler that keeps
// posting to its own window keeps this loop running.
int Window::dispatchPending(const MessageHandler& handler) {
  int handled = 0;
  while (dispatchOne(std::chrono::milliseconds(0), handler)) ++handled;
  return handled;
}

void Window::destroy() {
  // An empty folder_ marks a window already destroyed or one whose folder was not created, so
  // repeated calls do nothing.
  if (folder_.empty()) return;
  // The information goes first so that nobody finds the window while it is taken apart.
  ::unlink((folder_ / "info").c_str());
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
  }
  ::unlink((folder_ / "sock").c_str());
  ::unlink((folder_ / "lock").c_str());
  std::error_code ec;
  fs::remove_all(folder_, ec);  // leftovers such as an interrupted information file
  // The lock is given up after the folder is gone; released earlier, windows() in another process
  // could take the window for abandoned and delete the same folder at the same time.
  if (lockFd_ >= 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
  folder_.clear();
}

}  // namespace ferro::platform::desktop
