// The engine log: one UTF-16LE text file shared by every process that loads the engine.
//
// File: BOM FF FE and the header line "ZMPROOF LOG Ver.2.0" when new; then lines of the form
//   2026-06-30 14:05:09 ERR [P:00001a2c/T:00000f10] C0, text\r\n
// Levels 0 "SYS", 1 "FTL", 2 "ERR", 3 "WRN", 4 "INF"; lines above level 3 are not written. Writers of all
// processes share a named lock per file, waited at most 1000 ms: a writer that cannot get it drops its text.
// The size limit is applied when the log is opened, by rotating name.log to name1.log, name1.log to
// name2.log and so on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/foundation/format_string.h"

namespace ferro::platform {
class NamedLock;
}

namespace zmprf {

enum LogLevel : int { kLogSystem = 0, kLogFatal = 1, kLogError = 2, kLogWarning = 3, kLogInfo = 4 };

// The mask with which the engine's own lines are written (category masks start with every bit set).
inline constexpr uint32_t kLogMaskEngine = 0x80000000u;

class FormatStream;

// A stream manipulator.
class Format {
public:
    virtual ~Format() = default;
    virtual void apply(FormatStream& stream) const = 0;
};

// Writes "\r\n" and flushes.
class EndLine : public Format {
public:
    void apply(FormatStream& stream) const override;
};
extern const EndLine endLine;

// Writes a value as lower-case hexadecimal zero-filled to `width` digits.
class hexf : public Format {
public:
    hexf(uint32_t width, uint32_t value) : width_(width), value_(value) {}
    void apply(FormatStream& stream) const override;

private:
    uint32_t width_;
    uint32_t value_;
};

// A buffered text sink of 4096 UTF-16 units.
class FormatStream {
public:
    static constexpr uint32_t kBufferUnits = 4096;

    virtual ~FormatStream() = default;
    virtual void flush() = 0;

    // Appends units, flushing whenever the buffer is full.
    FormatStream& write(const char16_t* units, size_t count);
    FormatStream& operator<<(const char16_t* text);
    FormatStream& operator<<(std::u16string_view text);
    FormatStream& operator<<(const std::u16string& text) { return *this << std::u16string_view(text); }
    FormatStream& operator<<(int32_t value);
    FormatStream& operator<<(const Format& format);

    // Formats (formatString conventions) into at most 127 units of the buffer.
    template <class... Args>
    FormatStream& print(std::u16string_view format, const Args&... args) {
        const std::initializer_list<FormatArg> list{FormatArg(args)...};
        return printArgs(format, list.begin(), list.size());
    }
    // print, then "\r\n", then flush.
    template <class... Args>
    FormatStream& printLine(std::u16string_view format, const Args&... args) {
        print(format, args...);
        write(u"\r\n", 2);
        flush();
        return *this;
    }

    uint32_t bufferedUnits() const { return used_; }

protected:
    FormatStream& printArgs(std::u16string_view format, const FormatArg* args, size_t count);
    void ensureFree(uint32_t units);

    char16_t buffer_[kBufferUnits];
    uint32_t used_ = 0;
};

// A stream that appends to the log file under the log lock; a stream without a path discards its text.
class LogStream : public FormatStream {
public:
    LogStream() = default;
    LogStream(std::string path, ferro::platform::NamedLock* lock) : path_(std::move(path)), lock_(lock) {}
    ~LogStream() override = default;
    void flush() override;
    const std::string& path() const { return path_; }

private:
    std::string path_;                            // UTF-8 file path; empty for a null stream
    ferro::platform::NamedLock* lock_ = nullptr;  // owned by the Logger
};

class Logger {
public:
    static constexpr int kDefaultRotation = 8;
    static constexpr int kDefaultSizeLimit = 5242880;
    static constexpr size_t kPathLimit = 259;  // bytes of any path or lock name the log builds
    static constexpr uint32_t kLockWaitMs = 1000;

    Logger();
    // Writes the "END" line when the log is open.
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // The engine's one log, made on first use and closed when the library unloads.
    static Logger& instance();

    // Opens (or reopens) the log. An absolute UTF-8 path is used as it is; a relative one (or none, giving
    // "melka.log") lies in the folder "ZmProof2" of the temporary folder. Non-zero rotation and size limit
    // replace the current ones. False when the path is too long, the folder or lock cannot be made, the lock
    // is not obtained within 1000 ms or the file cannot be opened; a failed reopen keeps the earlier log.
    bool open(const std::string& path, int rotation = 0, int sizeLimit = 0);
    bool open(const std::u16string& path, int rotation = 0, int sizeLimit = 0);
    bool isOpen() const { return lock_ != nullptr; }
    // The file of the open log; empty when closed.
    std::string filePath() const;

    // Starts a line and returns the stream to write its text to; end it with endLine or printLine.
    LogStream& beginLine(int level, int category, uint32_t mask);
    LogStream& fatal(int category, uint32_t mask) { return beginLine(kLogFatal, category, mask); }
    LogStream& error(int category, uint32_t mask) { return beginLine(kLogError, category, mask); }
    LogStream& warning(int category, uint32_t mask) { return beginLine(kLogWarning, category, mask); }
    LogStream& info(int category, uint32_t mask) { return beginLine(kLogInfo, category, mask); }

    int rotation() const { return rotation_; }
    int sizeLimit() const { return sizeLimit_; }

    // Name of rotated generation `n` of a log file: the extension of the file name replaced by n + ".log".
    static std::string generationName(const std::string& path, int n);

private:
    void close();

    int threshold_ = kLogWarning;
    std::unique_ptr<LogStream> streams_[5];
    uint32_t categoryMasks_[5] = {~0u, ~0u, ~0u, ~0u, ~0u};
    int rotation_ = kDefaultRotation;
    int sizeLimit_ = kDefaultSizeLimit;
    std::unique_ptr<ferro::platform::NamedLock> lock_;
    LogStream rejected_;   // level, category or mask refused
    LogStream discarded_;  // above the threshold, or the log is closed
};

}  // namespace zmprf
