/*
 * Loads a whole text file into memory, tells its encoding, converts it to UTF-16 and hands it out
 * as lines or as one text. UnicodeTextReader forwards each call to TextFileImpl, whose open resets
 * the state and runs load: detectText, decodeTextBytes, normalizeLineEnds, then splitTextLines.
 * readLine, readRemainingLines and rewind share one position in the loaded lines, so they need a
 * successful open first; readLines and readText open the file themselves. A failure while loading
 * becomes an error code, not an exception.
 */
#include "engine/foundation/text_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/text_reading.h"

namespace zmprf {

namespace {

// The longest path the reader accepts, in bytes of its CP932 form.
constexpr size_t kMaxPathBytes = 259;
// Files larger than this are refused as out of memory.
constexpr size_t kMaxFileBytes = size_t(1) << 30;

// EFBIG counts as out of memory, the code for files over kMaxFileBytes. Other failures to open are
// known only by the start of readFile's message, so rewording it there would turn them into
// kTextReaderCannotRead.
uint32_t readErrorCode(const ferro::platform::FileResult& result) {
    if (result.errorCode == EFBIG || result.errorCode == ENOMEM) return kTextReaderOutOfMemory;
    if (result.errorText.rfind("cannot open", 0) == 0 || result.errorCode == EISDIR) return kTextReaderCannotOpen;
    return kTextReaderCannotRead;
}

// current_ never exceeds lines_.size(). After a failed open there are no lines, so the reading
// methods report the end at once.
class TextFileImpl : public UnicodeTextReader::Impl {
public:
    bool readRemainingLines(std::vector<std::u16string>& lines) override {
        lines.clear();
        if (current_ >= lines_.size()) return false;
        lines.assign(lines_.begin() + static_cast<std::ptrdiff_t>(current_), lines_.end());
        current_ = lines_.size();
        return true;
    }

    // On failure the caller's lines stay untouched. On success they are a copy and current_ stays
    // 0, so readLine still begins at the first line.
    bool readLines(const std::string& path, std::vector<std::u16string>& lines) override {
        if (!open(path)) return false;
        lines = lines_;
        return true;
    }

    bool readText(const std::string& path, std::u16string& text) override {
        if (!open(path)) return false;
        text = text_;
        return true;
    }

    bool open(const std::string& path) override {
        error_ = kTextReaderOk;
        failed_ = false;
        current_ = 0;
        text_.clear();
        lines_.clear();
        fullPath_.clear();
        encoding_ = kTextEncodingNone;
        uint32_t code = kTextReaderOtherFailure;
        try {
            code = load(path);
        } catch (const std::bad_alloc&) {
            code = kTextReaderOutOfMemory;
        } catch (...) {
            code = kTextReaderOtherFailure;
        }
        if (code != kTextReaderOk) {
            error_ = code;
            failed_ = true;
            // load may throw after text_ is set, for instance while cutting the lines, so both are
            // emptied again. fullPath_ is kept if load got that far, so it can name the file that
            // failed.
            text_.clear();
            lines_.clear();
            return false;
        }
        return true;
    }

    // The file is not held open after load, so there is nothing to release; the loaded lines stay
    // readable.
    void close() override {}

    // The result tells whether more lines follow, not whether one was read. For two lines the
    // calls give true with gotLine 1, false with 1, then false with 0; a loop that stops on false
    // before using the text loses the last line.
    bool readLine(std::u16string& text, int& gotLine) override {
        text.clear();
        if (current_ >= lines_.size()) {
            gotLine = 0;
            return false;
        }
        gotLine = 1;
        text = lines_[current_++];
        return current_ < lines_.size();
    }

    void rewind() override { current_ = 0; }
    bool failed() const override { return failed_; }
    uint32_t errorCode() const override { return error_; }
    TextEncoding encoding() const override { return encoding_; }
    const std::u16string& fullPath() const override { return fullPath_; }

private:
    uint32_t load(const std::string& path) {
        namespace fs = std::filesystem;
        if (path.empty()) return kTextReaderBadPath;
        std::error_code ec;
        fs::path full = fs::absolute(fs::path(path), ec);
        if (ec) return kTextReaderBadPath;
        // Works on the path's text alone: /a/../b becomes /b without looking at the disk, even if
        // /a is a symbolic link.
        full = full.lexically_normal();
        std::u16string wideFull = ferro::platform::fromUtf8(full.string());
        // The limit applies to the absolute path, not to the path as given. Kanji take two bytes
        // each in CP932, so 130 of them (260 bytes) are already too many.
        if (ferro::platform::cp932ByteLength(wideFull) > kMaxPathBytes) return kTextReaderBadPath;
        fullPath_ = wideFull;

        std::string bytes;
        ferro::platform::FileResult result = ferro::platform::readFile(full, bytes, kMaxFileBytes);
        if (!result) return readErrorCode(result);

        const TextDetection detection = detectText(bytes);
        // Returns before encoding_ is set, so a refused file reports kTextEncodingNone.
        if (detection.ambiguous) return kTextReaderUnknownEncoding;
        encoding_ = detection.encoding;
        std::u16string text = decodeTextBytes(bytes, encoding_);
        bytes.clear();
        // clear alone would keep the buffer, up to 1 GiB, while the text is copied into text_ and
        // lines_.
        bytes.shrink_to_fit();

        text_ = normalizeLineEnds(text);
        lines_ = splitTextLines(text_);
        return kTextReaderOk;
    }

    uint32_t error_ = kTextReaderOk;
    std::u16string text_;
    std::vector<std::u16string> lines_;
    std::u16string fullPath_;
    TextEncoding encoding_ = kTextEncodingNone;
    // Index of the line readLine gives next; equal to lines_.size() at the end.
    size_t current_ = 0;
    bool failed_ = false;
};

}  // namespace

// A byte order mark settles the matter before any reading is tried. A verdict that is neither told
// nor ambiguous leaves the defaults: kTextEncodingNone, not ambiguous.
TextDetection detectText(std::string_view bytes) {
    using ferro::platform::Encoding;
    const auto ours = [](Encoding encoding) {
        switch (encoding) {
            case Encoding::cp932:
                return kTextEncodingShiftJis;
            case Encoding::eucJp:
                return kTextEncodingEucJp;
            case Encoding::utf8:
                return kTextEncodingUtf8;
            case Encoding::utf16le:
                return kTextEncodingUtf16Le;
            case Encoding::utf16be:
                return kTextEncodingUtf16Be;
        }
        return kTextEncodingNone;
    };
    TextDetection detection;
    Encoding marked = Encoding::utf8;
    if (ferro::platform::byteOrderMark(bytes, marked) != 0) {
        detection.encoding = ours(marked);
        return detection;
    }
    const ferro::platform::UnmarkedText told = ferro::platform::tellUnmarkedText(bytes);
    if (told.verdict == ferro::platform::UnmarkedText::Verdict::told) {
        detection.encoding = ours(told.readings.front().encoding);
    } else if (told.verdict == ferro::platform::UnmarkedText::Verdict::ambiguous) {
        detection.ambiguous = true;
        detection.readings = ferro::platform::describeReadings(told.readings);
    }
    return detection;
}

TextEncoding detectTextEncoding(std::string_view bytes) { return detectText(bytes).encoding; }

namespace {

std::u16string decodeWhole(std::string_view bytes, TextEncoding encoding) {
    using ferro::platform::Encoding;
    switch (encoding) {
        case kTextEncodingUtf16Le:
            // Clearing the lowest bit rounds the size down to whole UTF-16 units: 7 bytes become
            // 6.
            return ferro::platform::decode(bytes.substr(0, bytes.size() & ~size_t(1)), Encoding::utf16le).text;
        case kTextEncodingUtf16Be:
            return ferro::platform::decode(bytes.substr(0, bytes.size() & ~size_t(1)), Encoding::utf16be).text;
        case kTextEncodingUtf8:
            return ferro::platform::decode(bytes, Encoding::utf8).text;
        case kTextEncodingEucJp:
            return ferro::platform::decode(bytes, Encoding::eucJp).text;
        default: {
            // CP932: a sequence that does not convert (or a lead byte cut off at the end) yields nothing.
            std::u16string text = ferro::platform::decode(bytes, Encoding::cp932).text;
            std::erase(text, u'\uFFFD');
            return text;
        }
    }
}

}  // namespace

std::u16string decodeTextBytes(std::string_view bytes, TextEncoding encoding) {
    // The NULs are dropped after decoding because in UTF-16 a zero byte may be half a character: a
    // line feed in UTF-16LE is 0A 00, and trimming bytes would break it.
    std::u16string text = decodeWhole(bytes, encoding);
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return text;
}

std::u16string normalizeLineEnds(std::u16string_view text) {
    if (!text.empty() && text[0] == 0xFEFF) text.remove_prefix(1);
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out.push_back(u'\n');
            // Skips the LF of a CR LF already written as one LF. A CR before another CR stands
            // alone, so CR CR LF gives two LFs.
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::vector<std::u16string> splitTextLines(std::u16string_view text) {
    if (!text.empty() && text[0] == 0xFEFF) text.remove_prefix(1);
    std::vector<std::u16string> lines;
    size_t start = 0;
    size_t i = 0;
    while (i < text.size()) {
        char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            // An empty piece is kept as an empty line: in "a\n\nb" the second LF is met with start
            // equal to i, giving "a", "" and "b".
            lines.emplace_back(text.substr(start, i - start));
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    // After "X\r\n" start is 3, the text's size, so no empty line is added.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// impl_ is set from construction on, so the methods below forward without a null check.
UnicodeTextReader::UnicodeTextReader() : impl_(new TextFileImpl) {}

// Impl takes UTF-8 paths, so the wide form is converted here.
static std::string osPath(const DualString& path) { return ferro::platform::toUtf8(path.wide()); }

bool UnicodeTextReader::open(const DualString& path) { return impl_->open(osPath(path)); }
bool UnicodeTextReader::readLines(const DualString& path, std::vector<std::u16string>& lines) {
    return impl_->readLines(osPath(path), lines);
}
bool UnicodeTextReader::readText(const DualString& path, std::u16string& text) {
    return impl_->readText(osPath(path), text);
}
bool UnicodeTextReader::readLine(std::u16string& text, int& gotLine) { return impl_->readLine(text, gotLine); }
bool UnicodeTextReader::readRemainingLines(std::vector<std::u16string>& lines) {
    return impl_->readRemainingLines(lines);
}
// Goes back within the loaded lines; the file is not read again, so later changes on disk are not
// seen.
void UnicodeTextReader::rewind() { impl_->rewind(); }
void UnicodeTextReader::close() { impl_->close(); }
bool UnicodeTextReader::failed() const { return impl_->failed(); }
uint32_t UnicodeTextReader::errorCode() const { return impl_->errorCode(); }
TextEncoding UnicodeTextReader::encoding() const { return impl_->encoding(); }
const std::u16string& UnicodeTextReader::fullPath() const { return impl_->fullPath(); }

}  // namespace zmprf
