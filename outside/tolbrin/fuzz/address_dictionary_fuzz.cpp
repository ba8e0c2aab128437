// libFuzzer target: arbitrary bytes as an address dictionary image, as they come (the seal refuses nearly every
// change) and with the seal made to fit (so that the checks behind it are reached); an image that opens is
// searched with each of its own names.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "outside/tolbrin/address_dictionary.h"
#include "platform/file_seal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string image(reinterpret_cast<const char*>(data), size);
    tolbrin::AddressDictionary dictionary;
    (void)dictionary.open(image);
    ferro::platform::sealImage(image, ferro::platform::kSealAtEnd);
    if (dictionary.open(image) != tolbrin::AddressStatus::ok) {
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
