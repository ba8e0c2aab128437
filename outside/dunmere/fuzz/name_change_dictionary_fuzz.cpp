// libFuzzer target: arbitrary bytes as a name-change dictionary image, as they come (the seal refuses nearly
// every change) and with the seal made to fit (so that the checks behind it are reached); an image that opens
// is searched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "outside/dunmere/name_change_dictionary.h"
#include "platform/file_seal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string image(reinterpret_cast<const char*>(data), size);
    dunmere::NameChangeDictionary dictionary;
    (void)dictionary.open(image);
    ferro::platform::sealImage(image, ferro::platform::kSealAtEnd);
    if (dictionary.open(image) == dunmere::DictionaryStatus::ok) {
        for (const auto& entry : dictionary.entries()) {
            const dunmere::NameChangeEntry* found = nullptr;
            (void)dictionary.longestMatch(entry.oldName.c_str(), &found);
        }
    }
    return 0;
}
