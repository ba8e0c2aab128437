// Fuzz target for the word-list reader: the input is a whole word-list file (any header, encoding, separators,
// quoting and columns). Every line is read as a word and as an ignore key; nothing may crash or read out of
// bounds, and a malformed file gives a code.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/proof_element.h"
#include "engine/userdic/word_list_file.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file =
        (ferro::platform::tempDirectory() / ("word-list-fuzz-" + std::to_string(getpid()) + ".txt")).string();
    if (!ferro::platform::writeFileAtomic(file, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    for (bool allowSpell : {false, true}) {
        zmprf::userdic::ZmProofDicUTFileTesmoV2Reader reader;
        if (reader.open(ferro::platform::fromUtf8(file), allowSpell)) {
            reader.countDataLines();
            while (reader.readLine()) {
                if (reader.isSkipLine()) continue;
                zmprf::DicWordRecord record;
                reader.readWord(record);
                zmprf::ProofElementKeyImpl key;
                reader.readIgnoreKey(key);
            }
        }
        reader.close();
    }
    return 0;
}
