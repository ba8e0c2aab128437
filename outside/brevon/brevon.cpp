// The older dictionary converter over dictionaries of our own text format (README.md).
#include "outside/brevon/brevon.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/codec.h"
#include "platform/fs.h"

namespace {

constexpr char kHeader[] = "!!POMEK-DIC\t1";
// Source files are read whole into memory, so this caps them at 64 MiB (64 << 20 = 67,108,864
// bytes).
constexpr std::size_t kMaxDictionaryBytes = std::size_t(64) << 20;
constexpr uint16_t kFormatError = 203, kWriteError = 218;

// State of the one conversion, kept between the exported calls. `next` indexes the word line the
// coming step takes, and `lastError` outlives the end of the conversion so that it can still be
// asked for.
struct Conversion {
    bool active = false;
    std::vector<std::string> lines;  // word lines of the source, UTF-8
    std::size_t next = 0;
    ferro::platform::File output;
    uint16_t lastError = 0;
};

Conversion& conversion() {
    static Conversion state;
    return state;
}

bool writeCp932(Conversion& c, const std::u16string& line) {
    std::string bytes = ferro::platform::toCp932(line);
    bytes += "\r\n";
    if (c.output.write(bytes.data(), bytes.size()) != 0) {
        c.lastError = kWriteError;
        return false;
    }
    return true;
}

// Cuts the text to size - 1 bytes so the terminating zero always fits: with a 65-byte buffer, at
// most 64 bytes of text are copied. A null buffer is skipped, so a caller may leave a text slot
// unset.
void copyInto(char* buffer, std::size_t size, const std::string& text) {
    if (buffer == nullptr || size == 0) return;
    std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) uint16_t brevon_beginConversion(const char* source, const char* output,
                                                                       uint32_t, BrevonWork* work, int16_t* status) {
    Conversion& c = conversion();
    if (status) *status = 0;
    // Beginning again while a conversion is active abandons it: its output is closed first, then
    // the word lines, position and error code are reset.
    if (c.active) c.output.close();
    c = Conversion();
    if (source == nullptr || output == nullptr || work == nullptr) {
        if (status) *status = kBrevonWrongKind;
        return 0;
    }
    std::string bytes;
    std::string sourcePath = source;
    if (!ferro::platform::readFile(sourcePath, bytes, kMaxDictionaryBytes) || bytes.rfind(kHeader, 0) != 0) {
        if (status) *status = kBrevonWrongKind;
        return 0;
    }
    std::size_t start = 0;
    bool header = true;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // A last line without a newline still counts: `start` moves to the end of the bytes and
        // the loop stops after it.
        start = end == std::string::npos ? bytes.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) {
            header = false;
            continue;
        }
        // Blank lines and # lines are dropped here, so they count neither as steps nor towards the
        // progress.
        if (!line.empty() && line[0] != '#') c.lines.push_back(std::move(line));
    }
    std::string outputPath = output;
    if (c.output.open(outputPath, ferro::platform::File::Mode::create) != 0 || !writeCp932(c, u"!!POMEK2") ||
        !writeCp932(c, u"")) {
        c.output.close();
        if (status) *status = kBrevonOutputFailed;
        return 0;
    }
    std::memset(work->number, 0, sizeof work->number);
    c.active = true;
    return 1;
}

__attribute__((visibility("default"))) int16_t brevon_convertStep(BrevonWork* work) {
    Conversion& c = conversion();
    if (!c.active || work == nullptr) {
        c.lastError = kFormatError;
        return 0;
    }
    // A dictionary with no word lines lands here on its first step and reports 100 at once,
    // without touching the texts.
    if (c.next >= c.lines.size()) {
        work->number[0] = 100;
        return 1;
    }
    // The position moves on before the line is checked, so a step after a failed one takes the
    // following line instead of repeating the bad one.
    const std::string& line = c.lines[c.next++];
    // Columns: notation, reading, part of speech, candidates; the same order as the short word list's.
    std::size_t tabs = 0;
    for (char ch : line) tabs += ch == '\t';
    // Two tabs mean at least three columns; a line with fewer fails the step and writes nothing to
    // the output.
    if (tabs < 2) {
        c.lastError = kFormatError;
        return 0;
    }
    std::size_t first = line.find('\t');
    copyInto(work->text[0], kBrevonLongBuffer, line.substr(0, first));
    if (!writeCp932(c, ferro::platform::fromUtf8(line))) return 0;
    // `next` already counts this line, so three words give 33, 66 and 100, and the last word
    // itself reports completion.
    work->number[0] = static_cast<uint32_t>(c.next * 100 / c.lines.size());
    return 1;
}

__attribute__((visibility("default"))) uint16_t brevon_endConversion() {
    Conversion& c = conversion();
    if (!c.active) return 0;
    c.active = false;
    if (c.output.close() != 0) {
        c.lastError = kWriteError;
        return 0;
    }
    return 1;
}

__attribute__((visibility("default"))) uint16_t brevon_lastError() { return conversion().lastError; }

}  // extern "C"
