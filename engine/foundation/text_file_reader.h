// Reader of user-editable text files: UTF-16 of either byte order, UTF-8, Shift-JIS (CP932) and EUC-JP,
// with or without a byte order mark. The whole file is loaded, its encoding detected (detectText), converted to
// UTF-16 and cut into lines at CR LF, CR and LF. A file whose encoding cannot be told is refused
// (kTextReaderUnknownEncoding) rather than read as a text it may not hold.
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
    kTextReaderUnknownEncoding = 4,  // "エンコードが不明です。": two readings of the bytes stay plausible
    kTextReaderOutOfMemory = 5,      // "メモリ不足です。"
    kTextReaderCannotRead = 6,       // "ファイルを読み込めません。"
};

// The encoding of a file's bytes. A byte order mark decides. Without one the bytes are read in each encoding and
// the reading that reads as Japanese text is taken (ferro::platform::tellUnmarkedText): when two readings stay
// plausible the encoding is not told (`ambiguous`, with the readings named for a message), and NUL bytes alone
// never make a file UTF-16. Bytes that no encoding reads as a text but CP932 or EUC-JP or UTF-8 decodes are read
// in the first of those; bytes that none decodes give kTextEncodingNone (read as CP932, dropping what does not
// convert).
struct TextDetection {
    TextEncoding encoding = kTextEncodingNone;
    bool ambiguous = false;
    std::string readings;  // when ambiguous: "read as UTF-16LE it is 「…」 and as Shift_JIS (CP932) 「…」"
};
TextDetection detectText(std::string_view bytes);
// detectText's encoding (kTextEncodingNone also when ambiguous).
TextEncoding detectTextEncoding(std::string_view bytes);

// Converts a whole file's bytes to UTF-16 in the given encoding (kTextEncodingNone reads as CP932). A byte
// order mark is not removed here. Invalid sequences become U+FFFD; an odd last byte of UTF-16 is ignored. Zero
// characters at the end (the padding some tools write after a text) are dropped; a zero character within the
// text stays, as written.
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
