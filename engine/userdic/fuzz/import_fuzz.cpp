// Fuzz target for the imports of other products' dictionaries from damaged source files. The first byte of an
// input chooses the import: even, the input-method dictionary merge (bit 1: with comments); odd, the older
// product's dictionary conversion. The rest is the source file. What the conversion writes is registered into a
// user dictionary, as the import does. Nothing may crash, hang or read out of bounds: a damaged source gives an
// error code, and what is registered is what the word-list reader accepts.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/userdic/older_dictionary.h"
#include "engine/userdic/user_dic_engine.h"
#include "platform/codec.h"
#include "platform/fs.h"
#include "platform/system.h"

namespace {

struct Files {
    std::filesystem::path folder;
    std::u16string source, words, dictionary;
    std::string emptyDictionary;  // the new dictionary's bytes: every input starts from them
};

const Files& files() {
    static const Files made = [] {
        Files f;
        f.folder = ferro::platform::tempDirectory() / ("userdic-import-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f.folder);
        f.source = ferro::platform::fromUtf8((f.folder / "source.txt").string());
        f.words = ferro::platform::fromUtf8((f.folder / "words.txt").string());
        f.dictionary = ferro::platform::fromUtf8((f.folder / "user.dic").string());
        zmprf::ZmProofDicUT engine;
        if (!engine.initMorph() || !engine.createDic(f.dictionary, u"取り込み", u"", u"", u"USER")) std::abort();
        engine.termEdit();
        if (!ferro::platform::readFile(f.folder / "user.dic", f.emptyDictionary, 1 << 24)) std::abort();
        return f;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const Files& f = files();
    const std::string_view source(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!ferro::platform::writeFileAtomic(f.folder / "source.txt", source) ||
        !ferro::platform::writeFileAtomic(f.folder / "user.dic", f.emptyDictionary)) {
        return 0;
    }
    static zmprf::ZmProofDicUT* engine = [] {
        auto* e = new zmprf::ZmProofDicUT();
        e->setDicPath(zmprf::kUserDicId, files().dictionary);
        return e;
    }();
    bool converted = false;
    if (data[0] % 2 == 0) {
        engine->setProgressMode(1, 2);
        converted = engine->mergeNuvikDic(f.words, f.source, (data[0] & 2) != 0, nullptr);
    } else {
        zmprf::ZmProofDicUTPomekUtil converter;
        converter.setMode(1, 2);
        converted = converter.readDic(f.source, f.words, nullptr) == 0;
    }
    if (converted) {
        engine->setProgressMode(2, 2);
        int32_t succeeded = 0, failed = 0, ignoreSucceeded = 0, ignoreFailed = 0;
        engine->runRequest(
            [&] {
                return engine->appendWordsFromFile(f.dictionary, f.source, f.words, u"", 0, succeeded, failed,
                                                   ignoreSucceeded, ignoreFailed, nullptr, 1);
            },
            true);
        if (succeeded < 0 || failed < 0) std::abort();
    }
    return 0;
}
