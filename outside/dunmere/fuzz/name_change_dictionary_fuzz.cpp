// libFuzzer target: arbitrary bytes as a name-change dictionary image; an image that opens is searched.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "outside/dunmere/name_change_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    dunmere::NameChangeDictionary dictionary;
    if (dictionary.open(std::string_view(reinterpret_cast<const char*>(data), size)) == dunmere::DictionaryStatus::ok) {
        for (const auto& entry : dictionary.entries()) {
            const dunmere::NameChangeEntry* found = nullptr;
            (void)dictionary.longestMatch(entry.oldName.c_str(), &found);
        }
    }
    return 0;
}
