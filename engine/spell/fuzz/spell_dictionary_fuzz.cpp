// libFuzzer target for the spell engine's readers of outside bytes: dictionary files (whole images, and a
// sound image with patched bytes), record entries, stored word lists and Shift-JIS texts under the check.
// The first input byte picks the mode.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/spell/compile/spelling_sources.h"
#include "engine/spell/spell_dictionary.h"
#include "engine/spell/spell_dictionary_writer.h"
#include "engine/spell/spell_engine.h"
#include "engine/spell/spell_format.h"
#include "engine/spell/spell_state.h"
#include "platform/file_seal.h"

namespace {

using namespace zmprf::spell;

// Built at the first call by the lambda and shared by later runs, so callers that patch bytes must
// work on a copy. The entries cover plain words, a misspelling with its correction, a word that
// carries a phrase item and one that exists only as the start of a phrase.
const std::string& soundImage() {
    static const std::string image = [] {
        SpellDictionaryWriter writer(DictionaryKind::user, "fuzz");
        std::string error, out;
        for (const char* word : {"hello", "help", "Paris", "dog's", "e.g.", "color", "colour"})
            writer.add(NewEntry{word, kEntryValid, 0, {}, {}}, error);
        writer.add(NewEntry{"recieve", kEntryMisspelling, 2, {"receive"}, {}}, error);
        writer.add(NewEntry{"could", kEntryValidWithItems, 0, {}, {PhraseItem{4, "of", {"could have"}}}}, error);
        writer.add(NewEntry{"et", kEntryPhraseOnly, 0, {}, {PhraseItem{0, "al", {}}}}, error);
        writer.build(out, error);
        return out;
    }();
    return image;
}

// Results are thrown away, because the lookups themselves are the test. The keys mix words that
// soundImage() holds, such as "recieve", with some it lacks, such as "zz" and "!", so both hits
// and misses run. One record serves all lookups and is refilled over old contents.
void exercise(SpellDictionary& dictionary) {
    SpellRecord record;
    for (const char* key : {"hello", "paris", "dog", "recieve", "could", "et", "zz", "!", "e.g."})
        dictionary.findRecord(key, record);
    StoredWordLists lists;
    dictionary.loadWordLists(lists);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    // Remainder 3 has no case of its own and falls to the default: a first byte of 8 runs the text
    // check, while 9 gives 4 and runs the compiler.
    switch (data[0] % 5) {
        case 0: {  // a whole image, as it comes and with a system dictionary's seal made to fit
            SpellDictionary dictionary;
            for (unsigned slot : {0u, 6u, 7u}) SpellDictionary::checkHeaderForSlot(input, slot);
            if (dictionary.openImage(input, SpellDictionary::Mode::read) == 0) exercise(dictionary);
            // Sealing changes the bytes, so it is done on a copy after the input has been tried as
            // it came.
            std::string sealed = input;
            if (ferro::platform::sealImage(sealed, kSealOffset) &&
                dictionary.openImage(sealed, SpellDictionary::Mode::read) == 0) {
                exercise(dictionary);
            }
            break;
        }
        case 1: {  // a sound image with patches: (offset u16 big-endian, byte) triples
            std::string image = soundImage();
            // A leftover of one or two bytes at the end is ignored. Triples apply in order, so a
            // later one wins where two hit the same offset.
            for (std::size_t i = 0; i + 3 <= input.size(); i += 3) {
                // The remainder keeps the offset between kLayoutOffset and the end of the image,
                // so the bytes before kLayoutOffset stay intact. The factor 7 stretches the 16-bit
                // value over larger images: bytes 01 02 give 258, then 1806 before the remainder
                // is taken.
                const std::size_t offset =
                    kLayoutOffset +
                    ((static_cast<unsigned char>(input[i]) << 8 | static_cast<unsigned char>(input[i + 1])) * 7) %
                        (image.size() - kLayoutOffset);
                image[offset] = input[i + 2];
            }
            SpellDictionary dictionary;
            if (dictionary.openImage(image, SpellDictionary::Mode::read) == 0) exercise(dictionary);
            break;
        }
        case 2: {  // the entries of one record
            std::vector<SpellEntry> entries;
            decodeEntries(input, "could", entries);
            break;
        }
        case 4: {  // the compiler's word-list and table readers
            EnglishSources sources;
            // The fixed lines give the rules real pairs to find, color/colour for "or" to "our"
            // and center/centre for "er" to "re", whatever the input adds. The same input also
            // follows the heading rows of the misspelling and phrase tables below.
            sources.americanList = "color\ncenter\nhello\n" + input;
            sources.britishList = "colour\ncentre\nhello\n";
            sources.variantRules = "american\tbritish\nor\tour\ner\tre\n";
            sources.misspellings = "misspelling\tcorrections\tclass\n" + input;
            sources.phrases = "first\tsecond\tclass\tcorrection\n" + input;
            sources.abbreviations = "word\n";
            SpellDictionaryWriter writer(DictionaryKind::english, "fuzz");
            CompileReport report;
            std::string error, image;
            // A rejected source is an ordinary outcome here. The image is built and opened only
            // after a successful compile.
            if (compileEnglish(sources, writer, report, error) && writer.build(image, error)) {
                SpellDictionary dictionary;
                if (dictionary.openImage(image, SpellDictionary::Mode::read) == 0) exercise(dictionary);
            }
            // Runs whether or not the compile succeeded. The small table has a two-character kana
            // beside single ones.
            romaniseReading(input, {{"ト", "to"}, {"ウ", "u"}, {"ッ", "?"}, {"キョ", "kyo"}});
            break;
        }
        default: {  // a text under the check, with the sound image as the user dictionary
            static SplState* state = nullptr;
            static uint16_t options[kSplOptionCount] = {};
            // The state is set up once and kept for later runs, with the sound image in slot 0 and
            // bit 0 set in the mask.
            if (state == nullptr) {
                state = new SplState;
                state->dictionaries[0].openImage(soundImage(), SpellDictionary::Mode::read);
                state->userSlot = 0;
                state->useMask = 1;
            }
            if (!input.empty()) {
                std::memcpy(options, input.data(), std::min(input.size(), sizeof options));
                // Keeps the low seven bits, so option values lie between 0 and 127: 0x1234 becomes
                // 0x34.
                for (uint16_t& o : options) o &= 0x7F;
            }
            SplParam param;
            char word[kSplWordBuffer], learnt[kSplWordBuffer], replacement[kSplWordBuffer],
                candidates[kSplCandidateBuffer];
            param.word = word;
            param.learntWord = learnt;
            param.replacementWord = replacement;
            param.candidates = candidates;
            param.options = options;
            param.state = state;
            // The text starts after the bytes used as options, so an input no longer than the
            // option array gives an empty text.
            const std::string text = input.size() > sizeof options ? input.substr(sizeof options) : std::string();
            const std::string terminated(text.c_str());  // up to the first NUL, as a caller hands it
            SplText block;
            block.text = terminated.c_str();
            block.newText = 1;
            // Candidates are asked for after each check that did not end the loop, with the same
            // block and param. The cap bounds the run even if the end state is not reached.
            for (int calls = 0; calls < 10000; ++calls) {
                if (ExecSpellCheck(kSplModeAll, &block, &param) != 0 || param.resultState == 1) break;
                ExecSpellCheck(kSplModeCandidates, &block, &param);
            }
            // The static state is used again by the next run, so the param lets go of it before
            // going out of scope.
            param.state = nullptr;
            break;
        }
    }
    return 0;
}
