// libFuzzer target: the user pattern file's line reader on arbitrary text (the bytes taken as UTF-16 units,
// as the decoder hands them over). It must not crash, and what it gives back must keep its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/rules/grammar/pattern_file_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    for (size_t i = 0; i + 1 < size; i += 2) text[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    zmprf::PatternFileLimits limits;
    limits.maxBytes = 8192;
    limits.maxPatterns = 16;
    limits.maxPatternUnits = 64;
    std::vector<std::u16string> patterns;
    const auto status = zmprf::splitPatternLines(text, limits, patterns);
    if (status != zmprf::PatternFileStatus::ok) {
        if (!patterns.empty()) std::abort();
        return 0;
    }
    if (patterns.size() > limits.maxPatterns) std::abort();
    for (const std::u16string& p : patterns) {
        if (p.empty() || p.size() > limits.maxPatternUnits || p.front() == u'#') std::abort();
        if (p.find(u'\r') != std::u16string::npos || p.find(u'\n') != std::u16string::npos) std::abort();
    }
    return 0;
}
