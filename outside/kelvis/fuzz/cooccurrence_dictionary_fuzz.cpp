// libFuzzer target: arbitrary bytes as a co-occurrence dictionary image; an image that opens is searched.
// A mutated image almost never keeps its digest, so the same bytes are also opened with the digest made
// right: the key table, the entries' words, features and part lengths are then read from mutated bytes too.
// The same bytes, cut in two by their first byte, are also read as the two parts of one entry, so that the
// category fields, the direct-example lists and the class codes are walked without a sound header first.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "outside/kelvis/cooccurrence_dictionary.h"

namespace {

void openAndSearch(std::string_view image) {
    kelvis::CooccurrenceDictionary dictionary;
    if (dictionary.open(image) != kelvis::DictionaryStatus::ok) return;
    for (const auto& key : dictionary.keys()) (void)dictionary.find(key.key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    openAndSearch(bytes);
    if (bytes.size() >= kelvis::kHeaderSize) {
        std::string sealed(bytes);
        const uint32_t digest = kelvis::dictionaryChecksum(bytes.substr(kelvis::kHeaderSize));
        for (int i = 0; i < 4; ++i) sealed[24 + i] = static_cast<char>(digest >> (8 * i) & 0xFF);
        openAndSearch(sealed);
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
