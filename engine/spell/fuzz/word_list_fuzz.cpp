// libFuzzer target for the outside bytes that the dictionary jobs read: English word-list text files (the
// first input byte even) and dictionary images as the edit jobs decode their blocks (odd).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/spell/spell_dictionary_writer.h"
#include "engine/spell/spell_edit_store.h"
#include "engine/spell/spell_format.h"
#include "engine/spell/spell_text.h"
#include "engine/spell/spell_word_list_file.h"

namespace {

using namespace zmprf::spell;

const std::string& soundUserImage() {
    static const std::string image = [] {
        SpellDictionaryWriter writer(DictionaryKind::user, "fuzz");
        std::string error, out;
        for (const char* word : {"hello", "help", "Paris", "dog's", "e.g.", "don't", "Don't"})
            writer.add(NewEntry{word, kEntryUserValid, 0, {}, {}}, error);
        writer.add(NewEntry{"colour", kEntryUserInvalid, 0, {}, {}}, error);
        writer.build(out, error);
        return out;
    }();
    return image;
}

void readWordList(const std::string& bytes) {
    SpellWordListReader reader;
    if (reader.openBytes(bytes) != 0) return;
    std::string word;
    bool end = false;
    for (int guard = 0; guard < 100000; ++guard) {
        const int code = reader.readWord(word, end);
        if (end) break;
        if (word.size() > 254) __builtin_trap();  // 127 characters of at most two bytes
        WordForm form;
        if (code == 0) normaliseSpellWord(2, word, form);
        failureReasonText(code);
    }
}

void decodeBlocks(std::string image) {
    EditableDictionary dictionary;
    if (dictionary.openImage(std::move(image)) != 0) return;
    for (std::size_t b = 0; b < dictionary.blockCount(); ++b) {
        const std::vector<BlockRecord>* records = dictionary.blockRecords(b);
        if (records == nullptr) continue;
        for (const BlockRecord& record : *records) {
            std::vector<RawEntry> entries;
            splitEntries(record.entries, record.key, entries);
        }
        dictionary.findBlock("hello");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        readWordList(input);
    } else {
        // A sound user dictionary with the input patched over its data area.
        std::string image = soundUserImage();
        const std::size_t at = kDataStart + (size > 1 ? data[1] : 0);
        for (std::size_t i = 0; i < input.size() && at + i < image.size(); ++i) image[at + i] = input[i];
        decodeBlocks(std::move(image));
    }
    return 0;
}
