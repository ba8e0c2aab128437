// Fuzz target for the manual-page reader of the corpus tool: any bytes as roff source. Besides crashes, it checks
// that the text has no blank line at its start and never two blank lines in a row.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/ferrolint-corpus/judged.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = ferro::corpus::manPageText(std::string(reinterpret_cast<const char*>(data), size));
    if (!text.empty() && text[0] == '\n') std::abort();
    if (text.find("\n\n\n") != std::string::npos) std::abort();
    return 0;
}
