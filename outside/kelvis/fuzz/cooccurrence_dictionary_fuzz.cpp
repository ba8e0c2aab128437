// libFuzzer target: arbitrary bytes as a co-occurrence dictionary image; an image that opens is searched.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "outside/kelvis/cooccurrence_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kelvis::CooccurrenceDictionary dictionary;
    if (dictionary.open(std::string_view(reinterpret_cast<const char*>(data), size)) == kelvis::DictionaryStatus::ok) {
        for (const auto& key : dictionary.keys()) (void)dictionary.find(key.key);
    }
    return 0;
}
