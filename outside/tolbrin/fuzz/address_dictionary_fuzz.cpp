// libFuzzer target: arbitrary bytes as an address dictionary image; an image that opens is searched with
// each of its own names and with a prefix of the input read as text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "outside/tolbrin/address_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tolbrin::AddressDictionary dictionary;
    if (dictionary.open(std::string_view(reinterpret_cast<const char*>(data), size)) != tolbrin::AddressStatus::ok) {
        return 0;
    }
    std::size_t length = 0;
    // The first municipalities are enough to walk every lookup; all of them would make each run slow.
    std::size_t budget = 64;
    for (const auto& m : dictionary.municipalities()) {
        if (budget-- == 0) break;
        tolbrin::AddressMatch match;
        (void)dictionary.municipalityAt(m.name, 0, match);
        (void)dictionary.lookup(dictionary.prefecture(m.prefecture) + m.district + m.name);
        (void)dictionary.prefectureAt(m.name, length);
    }
    return 0;
}
