// Fuzz target for the input-method dictionary reader: the input is a whole dictionary file, opened and listed
// to the end with the record buffers the engine uses. Nothing may crash or write past a buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "outside/sarvel/sarvel.h"
#include "platform/fs.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side from overwriting each other's input;
    // within one process the same file is written again for every input.
    static const std::string file =
        (ferro::platform::tempDirectory() / ("sarvel-fuzz-" + std::to_string(getpid()) + ".txt")).string();
    if (!ferro::platform::writeFileAtomic(file, std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    SarvelConstants constants{};
    sarvel_getDicConstant(&constants);
    SarvelDicRequest request{0, file.c_str(), 0, 0};
    void* dictionary = sarvel_getDicHandle(&request);
    if (dictionary == nullptr) return 0;
    // Buffer sizes come from the library's own constants, which leave out the terminating zero,
    // hence the + 1 on each.
    const uint32_t strings = constants.field[kSarvelStringsPerEntry];
    std::vector<char> reading(constants.field[kSarvelReadingBytes] + 1);
    std::vector<char16_t> notation(constants.field[kSarvelNotationUnits] + 1);
    std::vector<char16_t> text(constants.field[kSarvelEntryTextUnits] + 1);
    std::vector<std::vector<char16_t>> candidates(strings, std::vector<char16_t>(constants.field[kSarvelStringUnits] + 1));
    std::vector<char16_t*> pointers;
    // These pointers lead into the inner vectors, so candidates must not be resized from here on.
    for (auto& c : candidates) pointers.push_back(c.data());
    SarvelEntry entry{text.data(), pointers.data(), 0, 0};
    void* listing = sarvel_listTangoInit(dictionary, nullptr);
    // A malformed word ends the loop through the zero result, a finished listing through progress
    // 100; the count only bounds long inputs.
    for (int i = 0; i < 100000; ++i) {
        SarvelListWord word{reading.data(), notation.data(), 0, 0, &entry, 0, 0, 0, &entry, 1, strings};
        uint32_t progress = 0;
        if (sarvel_listTangoNext(listing, &word, &progress) == 0 || progress >= 100) break;
        if (word.partOfSpeech > 0) sarvel_convertHinsiNoToName(word.partOfSpeech);
    }
    // The listing points to the dictionary, so it is closed first.
    sarvel_listTangoEnd(listing);
    sarvel_releaseDicHandle(dictionary);
    return 0;
}
