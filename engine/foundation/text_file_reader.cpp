#include "engine/foundation/text_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "platform/codec.h"
#include "platform/fs.h"

namespace zmprf {

namespace {

// The longest path the reader accepts, in bytes of its CP932 form.
constexpr size_t kMaxPathBytes = 259;
// Files larger than this are refused as out of memory.
constexpr size_t kMaxFileBytes = size_t(1) << 30;

// Byte classes of the scorers: low four bits the class, bits 4-5 the trail kind.
enum : uint8_t { kControl = 0, kText = 1, kKana = 2, kLead = 3, kLead2 = 4, kSymbol = 5 };

uint8_t byteInfo(uint8_t b) {
    auto entry = [](uint8_t cls, uint8_t trail) { return static_cast<uint8_t>(cls | (trail << 4)); };
    if (b <= 0x08 || b == 0x0B || b == 0x0C || (b >= 0x0E && b <= 0x1F) || b == 0x7F) return entry(kControl, 0);
    if (b == 0x09 || b == 0x0A || b == 0x0D || (b >= 0x21 && b <= 0x26) || (b >= 0x28 && b <= 0x2B) || b == 0x2D ||
        b == 0x2F || (b >= 0x3A && b <= 0x3E))
        return entry(kSymbol, 0);
    if (b == 0x20 || b == 0x27 || b == 0x2C || b == 0x2E || (b >= 0x30 && b <= 0x39) || b == 0x3F)
        return entry(kText, 0);
    if ((b >= 0x40 && b <= 0x5A) || (b >= 0x60 && b <= 0x7A)) return entry(kText, 1);
    if ((b >= 0x5B && b <= 0x5F) || (b >= 0x7B && b <= 0x7E)) return entry(kSymbol, 1);
    if (b == 0x80) return entry(kControl, 1);
    if (b >= 0x81 && b <= 0x9E) return entry(kLead, 1);
    if (b == 0x9F) return entry(kLead, 2);
    if (b == 0xA0) return entry(kControl, 2);
    if (b >= 0xA1 && b <= 0xDF) return entry(kKana, 2);
    if (b >= 0xE0 && b <= 0xEF) return entry(kLead, 2);
    if (b >= 0xF0 && b <= 0xFC) return entry(kLead2, 2);
    return entry(kControl, 0);
}
uint8_t classOf(uint8_t b) { return byteInfo(b) & 0x0F; }
uint8_t trailOf(uint8_t b) { return static_cast<uint8_t>((byteInfo(b) >> 4) & 0x03); }

// Bytes below 0x80 for the EUC-JP and UTF-8 scorers.
int asciiScore(uint8_t b) {
    uint8_t cls = classOf(b);
    if (cls == kControl) return -2;
    if (cls == kText) return 1;
    return 0;
}

bool isContinuation(uint8_t b) { return b >= 0x80 && b <= 0xBF; }

// Whether the sample is well-formed UTF-8 (no overlong form, no surrogate, nothing above U+10FFFF) with at
// least one character beyond ASCII. A sequence cut off by the end of the sample counts as well-formed when
// what there is of it is and the sample was cut from a longer text (`cut`) or holds a whole character beyond
// ASCII before it.
bool isWellFormedUtf8(std::string_view sample, bool cut) {
    bool beyondAscii = false;
    const size_t n = sample.size();
    size_t i = 0;
    while (i < n) {
        const auto b = static_cast<uint8_t>(sample[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            if (i + k >= n) return beyondAscii || cut;  // cut off by the end of the sample
            const auto c = static_cast<uint8_t>(sample[i + k]);
            if (k == 1 ? (c < low || c > high) : !isContinuation(c)) return false;
        }
        beyondAscii = true;
        i += length;
    }
    return beyondAscii;
}

// Picks UTF-16 from a sample whose NUL bytes sit mostly on one side of each unit (ASCII, CR and LF in
// UTF-16 carry a NUL byte; no Shift-JIS, EUC-JP or UTF-8 text does).
TextEncoding detectUtf16WithoutBom(std::string_view sample) {
    size_t even = 0;
    size_t odd = 0;
    for (size_t i = 0; i + 1 < sample.size(); i += 2) {
        if (sample[i] == '\0') ++even;
        if (sample[i + 1] == '\0') ++odd;
    }
    if (odd > 0 && odd >= 4 * even) return kTextEncodingUtf16Le;
    if (even > 0 && even >= 4 * odd) return kTextEncodingUtf16Be;
    return kTextEncodingNone;
}

uint32_t readErrorCode(const ferro::platform::FileResult& result) {
    if (result.errorCode == EFBIG || result.errorCode == ENOMEM) return kTextReaderOutOfMemory;
    if (result.errorText.rfind("cannot open", 0) == 0 || result.errorCode == EISDIR) return kTextReaderCannotOpen;
    return kTextReaderCannotRead;
}

class TextFileImpl : public UnicodeTextReader::Impl {
public:
    bool readRemainingLines(std::vector<std::u16string>& lines) override {
        lines.clear();
        if (current_ >= lines_.size()) return false;
        lines.assign(lines_.begin() + static_cast<std::ptrdiff_t>(current_), lines_.end());
        current_ = lines_.size();
        return true;
    }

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
            text_.clear();
            lines_.clear();
            return false;
        }
        return true;
    }

    void close() override {}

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
        full = full.lexically_normal();
        std::u16string wideFull = ferro::platform::fromUtf8(full.string());
        if (ferro::platform::cp932ByteLength(wideFull) > kMaxPathBytes) return kTextReaderBadPath;
        fullPath_ = wideFull;

        std::string bytes;
        ferro::platform::FileResult result = ferro::platform::readFile(full, bytes, kMaxFileBytes);
        if (!result) return readErrorCode(result);

        encoding_ = detectTextEncoding(bytes);
        std::u16string text = decodeTextBytes(bytes, encoding_);
        bytes.clear();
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
    size_t current_ = 0;
    bool failed_ = false;
};

}  // namespace

int scoreShiftJis(std::string_view sample) {
    int score = 0;
    size_t i = 0;
    const size_t n = sample.size();
    while (i < n) {
        uint8_t b = static_cast<uint8_t>(sample[i]);
        uint8_t cls = classOf(b);
        if (cls == kControl) {
            score -= 2;
            ++i;
        } else if (cls == kText) {
            score += 1;
            ++i;
        } else if (cls == kKana || cls == kSymbol) {
            ++i;
        } else {
            if (i + 1 >= n) break;
            uint8_t trail = trailOf(static_cast<uint8_t>(sample[i + 1]));
            if (trail == 0) {
                score -= 100;
                ++i;
                continue;
            }
            int r = 2 * b - (trail == 2 ? 0x101 : 0x102);
            if (r == 3)
                score += 8;
            else if (r >= 0 && r <= 46)
                score += 2;
            i += 2;
        }
    }
    return score;
}

int scoreEucJp(std::string_view sample) {
    int score = 0;
    size_t i = 0;
    const size_t n = sample.size();
    while (i < n) {
        uint8_t b = static_cast<uint8_t>(sample[i]);
        if (b < 0x80) {
            score += asciiScore(b);
            ++i;
        } else if (b >= 0xA1 && b <= 0xFE) {
            if (i + 1 >= n) break;
            uint8_t next = static_cast<uint8_t>(sample[i + 1]);
            if (next >= 0xA1 && next <= 0xFE) {
                if (b == 0xA4)
                    score += 8;
                else if (b < 0xD0)
                    score += 2;
                i += 2;
            } else {
                score -= 100;
                ++i;
            }
        } else if (b == 0x8E) {
            if (i + 1 >= n) break;
            uint8_t next = static_cast<uint8_t>(sample[i + 1]);
            if (next >= 0xA1 && next <= 0xDF) {
                i += 2;
            } else {
                score -= 100;
                ++i;
            }
        } else {
            score -= 100;
            ++i;
        }
    }
    return score;
}

int scoreUtf8(std::string_view sample) {
    int score = 0;
    size_t i = 0;
    const size_t n = sample.size();
    auto at = [&](size_t k) { return static_cast<uint8_t>(sample[k]); };
    while (i < n) {
        uint8_t b = at(i);
        if (b < 0x80) {
            score += asciiScore(b);
            ++i;
        } else if (b <= 0xBF) {
            score -= 100;
            ++i;
        } else if (b <= 0xDF) {
            if (i + 1 >= n) break;
            if (isContinuation(at(i + 1))) {
                score += (b == 0xC0 || b == 0xC1) ? -200 : 2;
                i += 2;
            } else {
                score -= 100;
                ++i;
            }
        } else if (b <= 0xEF) {
            if (i + 2 >= n) break;
            if (isContinuation(at(i + 1)) && isContinuation(at(i + 2))) {
                uint32_t value = ((b & 0x0Fu) << 12) | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu);
                if (b == 0xE0 && at(i + 1) < 0xA0)
                    score -= 300;
                else if (value >= 0x3041 && value <= 0x3094)
                    score += 12;
                else if (value >= 0xD800 && value <= 0xDFFF)
                    score -= 300;
                else
                    score += 3;
                i += 3;
            } else {
                score -= 100;
                ++i;
            }
        } else if (b <= 0xF7) {
            if (i + 3 >= n) break;
            if (isContinuation(at(i + 1)) && isContinuation(at(i + 2)) && isContinuation(at(i + 3))) {
                if ((b == 0xF0 && at(i + 1) < 0x90) || b >= 0xF5) score -= 400;
                i += 4;
            } else {
                score -= 100;
                ++i;
            }
        } else {
            score -= 100;
            ++i;
        }
    }
    return score;
}

TextEncoding detectTextEncoding(std::string_view bytes) {
    // The sample: the first bytes, or, when those are ASCII alone (every encoding reads them alike), the
    // bytes from the first one beyond ASCII, which is where the encodings differ.
    std::string_view sample = bytes.substr(0, kTextSampleBytes);
    if (sample.size() < bytes.size() &&
        std::all_of(sample.begin(), sample.end(), [](char c) { return static_cast<uint8_t>(c) < 0x80 && c != '\0'; })) {
        const auto beyond = std::find_if(bytes.begin(), bytes.end(),
                                         [](char c) { return static_cast<uint8_t>(c) >= 0x80 || c == '\0'; });
        if (beyond != bytes.end() && *beyond != '\0')
            sample = bytes.substr(static_cast<size_t>(beyond - bytes.begin()), kTextSampleBytes);
    }
    const bool cut = sample.data() + sample.size() < bytes.data() + bytes.size();
    auto starts = [&](std::string_view prefix) { return sample.substr(0, prefix.size()) == prefix; };
    if (starts("\xFF\xFE")) return kTextEncodingUtf16Le;
    if (starts("\xFE\xFF")) return kTextEncodingUtf16Be;
    if (starts("\xEF\xBB\xBF")) return kTextEncodingUtf8;
    TextEncoding utf16 = detectUtf16WithoutBom(sample);
    if (utf16 != kTextEncodingNone) return utf16;
    // Bytes that are well-formed UTF-8 are UTF-8, whatever the scores say: Latin letters and symbols score
    // as much in EUC-JP (or Shift-JIS) as in UTF-8, and a few of them would be read as kanji.
    if (isWellFormedUtf8(sample, cut)) return kTextEncodingUtf8;

    TextEncoding winner = kTextEncodingNone;
    int best = 0;
    int sjis = scoreShiftJis(sample);
    if (sjis > 0) {
        best = sjis;
        winner = kTextEncodingShiftJis;
    }
    int euc = scoreEucJp(sample);
    if (euc > best) {
        best = euc;
        winner = kTextEncodingEucJp;
    }
    if (scoreUtf8(sample) > best) winner = kTextEncodingUtf8;
    return winner;
}

std::u16string decodeTextBytes(std::string_view bytes, TextEncoding encoding) {
    using ferro::platform::Encoding;
    switch (encoding) {
        case kTextEncodingUtf16Le:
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

std::u16string normalizeLineEnds(std::u16string_view text) {
    if (!text.empty() && text[0] == 0xFEFF) text.remove_prefix(1);
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out.push_back(u'\n');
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
            lines.emplace_back(text.substr(start, i - start));
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

UnicodeTextReader::UnicodeTextReader() : impl_(new TextFileImpl) {}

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
void UnicodeTextReader::rewind() { impl_->rewind(); }
void UnicodeTextReader::close() { impl_->close(); }
bool UnicodeTextReader::failed() const { return impl_->failed(); }
uint32_t UnicodeTextReader::errorCode() const { return impl_->errorCode(); }
TextEncoding UnicodeTextReader::encoding() const { return impl_->encoding(); }
const std::u16string& UnicodeTextReader::fullPath() const { return impl_->fullPath(); }

}  // namespace zmprf
