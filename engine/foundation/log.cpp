#include "engine/foundation/log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/named_lock.h"
#include "platform/system.h"

namespace zmprf {

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kLevelNames[5] = {u"SYS", u"FTL", u"ERR", u"WRN", u"INF"};
constexpr char kTempFolderName[] = "ZmProof2";
constexpr char kDefaultFileName[] = "melka.log";
constexpr char kLockPrefix[] = "ZMPRF_LOG_LOCK:";
constexpr char kHeaderLine[] = "ZMPROOF LOG Ver.2.0\r\n";

// Opens a log file for appending (made when missing). A link at its name is followed only where the user may
// follow it to write (never one another user could have planted, platform::linkWriteRefusal).
std::FILE* openForAppending(const std::string& path) {
    if (!ferro::platform::linkWriteRefusal(path).empty()) return nullptr;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "ab");
    if (file == nullptr) ::close(fd);
    return file;
}

// Appends UTF-16 units to a file, little-endian. False when the file cannot be opened or written.
bool appendUnits(const std::string& path, const char16_t* units, size_t count) {
    std::FILE* file = openForAppending(path);
    if (file == nullptr) return false;
    bool ok = true;
    unsigned char chunk[1024];
    size_t i = 0;
    while (i < count && ok) {
        size_t n = 0;
        for (; i < count && n + 2 <= sizeof chunk; ++i) {
            chunk[n++] = static_cast<unsigned char>(units[i] & 0xFF);
            chunk[n++] = static_cast<unsigned char>(units[i] >> 8);
        }
        ok = std::fwrite(chunk, 1, n, file) == n;
    }
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

// Opens the file for appending, writes BOM and header into an empty one. Size before that in `length`.
bool prepareFile(const std::string& path, uintmax_t& length) {
    std::FILE* file = openForAppending(path);
    if (file == nullptr) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    if (size < 0) {
        std::fclose(file);
        return false;
    }
    length = static_cast<uintmax_t>(size);
    if (size == 0) {
        std::u16string header = u"\uFEFF";
        for (const char* p = kHeaderLine; *p != '\0'; ++p) header.push_back(static_cast<char16_t>(*p));
        unsigned char bytes[64];
        size_t n = 0;
        for (char16_t u : header) {
            bytes[n++] = static_cast<unsigned char>(u & 0xFF);
            bytes[n++] = static_cast<unsigned char>(u >> 8);
        }
        ok = std::fwrite(bytes, 1, n, file) == n;
    }
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

// A relative log path stays inside the log folder: no ".." and no symbolic link on the way to the file
// (the file itself included), so that neither the log nor its rotation reaches files elsewhere.
bool staysInside(const fs::path& folder, const fs::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    fs::path walked = folder;
    for (const fs::path& part : relative) {
        if (part == ".." || part.empty()) return false;
        if (part == ".") continue;
        walked /= part;
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(walked, ec))) return false;
    }
    return true;
}

// The log folder in the shared temporary folder is used only when it is a folder (no link) of the user or of
// the superuser where not anyone may change names: in a folder of someone else, or one anyone may write (no
// sticky bit), the log's names could be swapped for links between the checks and the writes.
bool ownLogFolder(const fs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
    return (st.st_mode & S_IWOTH) == 0 || (st.st_mode & S_ISVTX) != 0;
}

// A rotated generation may be moved or removed only when it is the log's own plain file (or missing).
bool isOwnGeneration(const std::string& path) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    return status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

const EndLine endLine;

void EndLine::apply(FormatStream& stream) const {
    stream.write(u"\r\n", 2);
    stream.flush();
}

void hexf::apply(FormatStream& stream) const { stream.print(u"%0*x", width_ > 32 ? 32u : width_, value_); }

void FormatStream::ensureFree(uint32_t units) {
    if (kBufferUnits - used_ < units) flush();
}

FormatStream& FormatStream::write(const char16_t* units, size_t count) {
    while (count > 0) {
        if (used_ == kBufferUnits) {
            flush();
            if (used_ == kBufferUnits) used_ = 0;  // a sink that keeps its buffer must not loop forever
        }
        size_t take = std::min<size_t>(count, kBufferUnits - used_);
        std::memcpy(buffer_ + used_, units, take * sizeof(char16_t));
        used_ += static_cast<uint32_t>(take);
        units += take;
        count -= take;
    }
    return *this;
}

FormatStream& FormatStream::operator<<(const char16_t* text) {
    if (text == nullptr) return *this;
    return *this << std::u16string_view(text);
}

FormatStream& FormatStream::operator<<(std::u16string_view text) { return write(text.data(), text.size()); }

FormatStream& FormatStream::operator<<(int32_t value) {
    ensureFree(32);
    std::u16string text = formatString(u"%d", value);
    return write(text.data(), text.size());
}

FormatStream& FormatStream::operator<<(const Format& format) {
    format.apply(*this);
    return *this;
}

FormatStream& FormatStream::printArgs(std::u16string_view format, const FormatArg* args, size_t count) {
    ensureFree(128);
    std::u16string text = formatArgs(format, args, count, 127);
    return write(text.data(), text.size());
}

void LogStream::flush() {
    if (path_.empty() || lock_ == nullptr) {
        used_ = 0;
        return;
    }
    ferro::platform::NamedLockGuard guard(*lock_, Logger::kLockWaitMs);
    if (guard.owns()) appendUnits(path_, buffer_, used_);
    used_ = 0;
}

Logger::Logger() = default;

Logger::~Logger() {
    if (lock_ != nullptr) {
        beginLine(kLogSystem, 0, kLogMaskEngine) << u"END" << endLine;
    }
    close();
}

Logger& Logger::instance() {
    static Logger logger;
    return logger;
}

void Logger::close() {
    for (auto& stream : streams_) stream.reset();
    lock_.reset();
}

std::string Logger::filePath() const { return streams_[0] ? streams_[0]->path() : std::string(); }

std::string Logger::generationName(const std::string& path, int n) {
    fs::path p(path);
    fs::path name = p.filename();
    std::string stem = name.has_extension() ? name.stem().string() : name.string();
    return (p.parent_path() / (stem + std::to_string(n) + ".log")).string();
}

bool Logger::open(const std::u16string& path, int rotation, int sizeLimit) {
    return open(ferro::platform::toUtf8(path), rotation, sizeLimit);
}

bool Logger::open(const std::string& givenPath, int rotation, int sizeLimit) {
    if (rotation != 0) rotation_ = rotation;
    if (sizeLimit != 0) sizeLimit_ = sizeLimit;

    // 1. The file path.
    std::string path;
    if (!givenPath.empty() && fs::path(givenPath).is_absolute()) {
        if (givenPath.size() > kPathLimit) return false;
        path = givenPath;
    } else {
        fs::path folder = ferro::platform::tempDirectory();
        if (folder.empty()) return false;
        folder /= kTempFolderName;
        std::error_code ec;
        fs::create_directory(folder, ec);
        if (!ferro::platform::isDirectory(folder) || !ownLogFolder(folder)) return false;
        // A relative path written with Windows separators names the same sub-folders.
        std::string relative = givenPath.empty() ? std::string(kDefaultFileName) : givenPath;
        std::replace(relative.begin(), relative.end(), '\\', '/');
        path = (folder / relative).string();
        if (path.size() > kPathLimit) return false;
        if (!staysInside(folder, fs::path(relative))) return false;
    }

    // 2-4. The lock of this file. The earlier lock stays in use until the new one is held, so a failed
    // reopen leaves the earlier log working.
    std::string lockName = std::string(kLockPrefix) + fs::path(path).filename().string();
    if (lockName.size() > kPathLimit) return false;
    auto lock = std::make_unique<ferro::platform::NamedLock>(upper(lockName));
    if (!lock->isOpen()) return false;
    if (!lock->lockFor(kLockWaitMs)) return false;

    // 5. Prepare the file.
    uintmax_t length = 0;
    if (!prepareFile(path, length)) {
        lock->unlock();
        return false;
    }

    // 6. Rotate when the file is over the size limit.
    if (length > static_cast<uintmax_t>(sizeLimit_)) {
        std::error_code ec;
        if (rotation_ <= 1) {
            fs::remove(path, ec);
            prepareFile(path, length);
        } else {
            bool namesFit = generationName(path, rotation_ - 1).size() <= kPathLimit;
            bool ownFiles = true;
            for (int i = 1; i < rotation_ && namesFit && ownFiles; ++i) ownFiles = isOwnGeneration(generationName(path, i));
            if (namesFit && ownFiles) {
                fs::remove(generationName(path, rotation_ - 1), ec);
                for (int i = rotation_ - 2; i >= 1; --i) {
                    fs::rename(generationName(path, i), generationName(path, i + 1), ec);
                }
                fs::rename(path, generationName(path, 1), ec);
                if (!ec) prepareFile(path, length);
            }
        }
    }

    // 7. New level streams with the new lock; then the earlier streams and lock go.
    std::unique_ptr<LogStream> fresh[5];
    try {
        for (auto& stream : fresh) stream = std::make_unique<LogStream>(path, lock.get());
    } catch (...) {
        lock->unlock();
        throw;
    }
    for (int i = 0; i < 5; ++i) {
        if (streams_[i]) streams_[i]->flush();
        streams_[i] = std::move(fresh[i]);
    }
    std::swap(lock_, lock);
    lock.reset();

    // 8. The START line, still under the lock.
    beginLine(kLogSystem, 0, kLogMaskEngine) << u"START" << endLine;
    lock_->unlock();
    return true;
}

LogStream& Logger::beginLine(int level, int category, uint32_t mask) {
    if (level < 0 || level > 4 || category < 0 || category > 4 || (categoryMasks_[category] & mask) == 0)
        return rejected_;
    if (level > threshold_ || !streams_[level]) return discarded_;
    LogStream& stream = *streams_[level];
    ferro::platform::LocalTime t = ferro::platform::localTimeNow();
    stream.print(u"%d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    stream << u" " << kLevelNames[level] << u" [P:" << hexf(8, ferro::platform::processId()) << u"/T:"
           << hexf(8, ferro::platform::threadId()) << u"] C" << static_cast<int32_t>(category) << u", ";
    return stream;
}

}  // namespace zmprf
