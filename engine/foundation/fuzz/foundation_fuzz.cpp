// Fuzz target for the foundation's readers of outside bytes. The first byte of an input chooses:
//   even: a text, read by the text-file reader's functions (telling the encoding, conversion, lines); one input in eight
//         (first byte a multiple of 16) also through the reader from a file, line by line and whole;
//   odd:  a byte archive, read as a script of typed reads (the rest of the first byte picks the order).
#include "engine/foundation/byte_archive.h"
#include "engine/foundation/text_file_reader.h"
#include "platform/text_reading.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void readText(std::string_view bytes, bool fromFile) {
    using namespace zmprf;
    // Telling the encoding: a verdict is one reading, or two or more different ones named in the message.
    const ferro::platform::UnmarkedText told = ferro::platform::tellUnmarkedText(bytes);
    using Verdict = ferro::platform::UnmarkedText::Verdict;
    if (told.verdict == Verdict::told && told.readings.size() != 1) std::abort();
    if (told.verdict == Verdict::none && !told.readings.empty()) std::abort();
    if (told.verdict == Verdict::ambiguous) {
        if (told.readings.size() < 2) std::abort();
        for (std::size_t i = 1; i < told.readings.size(); ++i) {
            if (told.readings[i].text == told.readings[0].text) std::abort();
        }
    }
    const TextDetection detection = detectText(bytes);
    if (detection.ambiguous != (told.verdict == Verdict::ambiguous && bytes.substr(0, 2) != "\xFF\xFE" &&
                                bytes.substr(0, 2) != "\xFE\xFF" && bytes.substr(0, 3) != "\xEF\xBB\xBF")) {
        std::abort();
    }
    if (detection.ambiguous && detection.readings.empty()) std::abort();
    TextEncoding detected = detection.encoding;
    for (TextEncoding encoding : {detected, kTextEncodingShiftJis, kTextEncodingUtf16Be}) {
        std::u16string text = decodeTextBytes(bytes, encoding);
        normalizeLineEnds(text);
        splitTextLines(text);
    }
    if (!fromFile) return;
    // The reader on a file of these bytes (a memory file: nothing touches the disk).
    int fd = memfd_create("foundation-fuzz", 0);
    if (fd < 0) return;
    if (!bytes.empty() && write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    UnicodeTextReader reader;
    std::vector<std::u16string> lines;
    reader.readLines(DualString(path), lines);
    UnicodeTextReader byLine;
    if (byLine.open(DualString(path))) {
        std::u16string line;
        int got = 0;
        for (int n = 0; n < 100000 && byLine.readLine(line, got); ++n) {}
    }
    close(fd);
}

void readArchive(std::uint8_t script, const std::uint8_t* data, std::size_t size) {
    zmprf::ByteArchive archive(data, size);
    std::u16string text;
    std::vector<std::uint8_t> bytes;
    for (int step = 0; step < 256 && archive.remaining() > 0; ++step) {
        std::uint32_t value32 = 0;
        std::uint16_t value16 = 0;
        std::uint8_t value8 = 0;
        switch ((script + step) % 6) {
            case 0:
                archive.readVarUInt(value32);
                break;
            case 1:
                archive.readString(text);
                break;
            case 2:
                archive.readUInt32(value32);
                break;
            case 3:
                archive.readUInt16(value16);
                break;
            case 4:
                archive.readUInt8(value8);
                archive.readChars(text, value8);
                break;
            default:
                archive.readUInt8(value8);
                archive.readBytes(bytes, value8);
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] % 2 == 0) {
        readText(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), data[0] % 16 == 0);
    } else {
        readArchive(static_cast<std::uint8_t>(data[0] >> 1), data + 1, size - 1);
    }
    return 0;
}
