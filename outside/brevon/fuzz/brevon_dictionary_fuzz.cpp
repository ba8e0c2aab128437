// Fuzz target for the older dictionary converter: the input is a whole dictionary file, converted to the end
// into a word list. Nothing may crash or write past the work record's buffers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "outside/brevon/brevon.h"
#include "platform/fs.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string base =
        (ferro::platform::tempDirectory() / ("brevon-fuzz-" + std::to_string(getpid()))).string();
    static const std::string source = base + ".dic", output = base + ".txt";
    if (!ferro::platform::writeFileAtomic(source, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    char buffers[7][kBrevonLongBuffer] = {};
    BrevonWork work{};
    for (int i = 0; i < 7; ++i) work.text[i] = buffers[i];
    int16_t status = 0;
    if (brevon_beginConversion(source.c_str(), output.c_str(), 0, &work, &status) == 0) return 0;
    for (int i = 0; i < 100000; ++i) {
        if (brevon_convertStep(&work) == 0 || (work.number[0] & 0xFFFF) >= 100) break;
    }
    brevon_endConversion();
    return 0;
}
