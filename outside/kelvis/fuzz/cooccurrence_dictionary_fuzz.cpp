// libFuzzer target: arbitrary bytes as a co-occurrence dictionary image; an image that opens is searched.
// The same bytes, cut in two by their first byte, are also read as the two parts of one entry, so that the
// category fields, the direct-example lists and the class codes are walked without a sound header first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "outside/kelvis/cooccurrence_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    kelvis::CooccurrenceDictionary dictionary;
    if (dictionary.open(bytes) == kelvis::DictionaryStatus::ok) {
        for (const auto& key : dictionary.keys()) (void)dictionary.find(key.key);
    }
    if (!bytes.empty()) {
        const std::size_t cut = std::min<std::size_t>(static_cast<uint8_t>(bytes[0]) * 4u, bytes.size() - 1);
        kelvis::DictionaryEntry entry;
        entry.part1 = std::string(bytes.substr(1, cut));
        entry.part2 = std::string(bytes.substr(1 + cut));
        (void)kelvis::entryPartsSound(entry);
    }
    return 0;
}
