// Reader of user-editable text files: UTF-16 of either byte order, UTF-8, Shift-JIS (CP932) and EUC-JP,
// with or without a byte order mark. The whole file is loaded, its encoding detected, converted to UTF-16
// and cut into lines at CR LF, CR and LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/counted_ptr.h"
#include "engine/foundation/dual_string.h"

namespace zmprf {

// Encodings the reader recognises.
enum TextEncoding : int {
    kTextEncodingNone = 0,
    kTextEncodingShiftJis = 1,
    kTextEncodingEucJp = 2,
    kTextEncodingUtf8 = 3,
    kTextEncodingUtf16Le = 4,
    kTextEncodingUtf16Be = 5,
};

// Reasons an open fails (errorCode()).
enum TextReaderError : uint32_t {
    kTextReaderOk = 0,
    kTextReaderOtherFailure = 1,
    kTextReaderBadPath = 2,          // "パス指定にエラーがあります。"
    kTextReaderCannotOpen = 3,       // "ファイルを開けません。"
    kTextReaderUnknownEncoding = 4,  // "エンコードが不明です。"
    kTextReaderOutOfMemory = 5,      // "メモリ不足です。"
    kTextReaderCannotRead = 6,       // "ファイルを読み込めません。"
};

// The number of leading bytes the encoding is detected from.
inline constexpr size_t kTextSampleBytes = 4096;

// Detects the encoding of a file from a sample of kTextSampleBytes bytes: its first bytes or, when those are
// ASCII alone and more follow, the bytes from the first one beyond ASCII. A byte order mark decides; a sample
// with NUL bytes mostly on one side of each 16-bit unit is UTF-16 of that order; a sample that is well-formed
// UTF-8 with a character beyond ASCII is UTF-8; otherwise the Shift-JIS, EUC-JP and UTF-8 scores decide (ties
// go to Shift-JIS, then EUC-JP). kTextEncodingNone when nothing scores above 0. Give it the whole file (or
// its first kTextSampleBytes bytes, which decide alone).
TextEncoding detectTextEncoding(std::string_view bytes);
// The three scores of a sample, for diagnostics and tests.
int scoreShiftJis(std::string_view sample);
int scoreEucJp(std::string_view sample);
int scoreUtf8(std::string_view sample);

// Converts a whole file's bytes to UTF-16 in the given encoding (kTextEncodingNone reads as CP932). A byte
// order mark is not removed here. Invalid sequences become U+FFFD; an odd last byte of UTF-16 is ignored.
std::u16string decodeTextBytes(std::string_view bytes, TextEncoding encoding);

// Drops a leading U+FEFF and turns CR LF and CR into LF.
std::u16string normalizeLineEnds(std::u16string_view text);

// Cuts text into lines: a leading U+FEFF is dropped; CR LF, CR and LF each end a line; a final line end
// opens no empty line; an empty text has no lines.
std::vector<std::u16string> splitTextLines(std::u16string_view text);

class UnicodeTextReader {
public:
    // The implementation; paths are UTF-8 file-system paths at this level.
    class Impl {
    public:
        virtual ~Impl() = default;
        virtual bool readRemainingLines(std::vector<std::u16string>& lines) = 0;
        virtual bool readLines(const std::string& path, std::vector<std::u16string>& lines) = 0;
        virtual bool readText(const std::string& path, std::u16string& text) = 0;
        virtual bool open(const std::string& path) = 0;
        virtual void close() = 0;
        virtual bool readLine(std::u16string& text, int& gotLine) = 0;
        virtual void rewind() = 0;
        virtual bool failed() const = 0;
        virtual uint32_t errorCode() const = 0;
        virtual TextEncoding encoding() const = 0;
        virtual const std::u16string& fullPath() const = 0;
    };

    UnicodeTextReader();

    // Loads the file; false on failure (errorCode() says why; the previous file is gone).
    bool open(const DualString& path);
    // open, then every line of the file.
    bool readLines(const DualString& path, std::vector<std::u16string>& lines);
    // open, then the whole text with LF line ends.
    bool readText(const DualString& path, std::u16string& text);
    // The current line without its line end into `text`; gotLine 1 when there was one, else 0. Returns
    // whether another line remains after it.
    bool readLine(std::u16string& text, int& gotLine);
    // The lines from the current one to the end; true when at least one remained.
    bool readRemainingLines(std::vector<std::u16string>& lines);
    void rewind();
    void close();
    bool failed() const;
    uint32_t errorCode() const;
    TextEncoding encoding() const;
    const std::u16string& fullPath() const;

private:
    counted_ptr<Impl> impl_;
};

}  // namespace zmprf
