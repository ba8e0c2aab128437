// Fuzz target for the dictionary store's readers of outside bytes. The first byte of an input chooses:
//   0: a whole dictionary file, opened from a file and walked (searches, the longest match, every key in order)
//      when the first byte is a multiple of 16 (opening a file is slow: the other modes get the most runs),
//      else the same bytes as a key index image;
//   1: a block's key index image (16-bit and 32-bit cells), searched and walked;
//   2: an idiom table (its record and its trie image);
//   3: a stream of additional information, decoded into every record kind.
// Failures must be the store's clean exceptions (CDicFileException) or false results.
#include "engine/dicstore/dic_file.h"
#include "engine/dicstore/dic_file_exception.h"
#include "engine/dicstore/dic_key_index.h"
#include "engine/dicstore/dic_length_record.h"
#include "engine/dicstore/idiom_table.h"
#include "engine/dicstore/prf_add_info.h"
#include "engine/dicstore/prf_record.h"
#include "engine/foundation/byte_archive.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace zmprf;

const char16_t* const kProbes[] = {u"", u"\u3042100000", u"\u3042100040", u"\u3042100119", u"alpha", u"\u3042"};

void openFile(const std::vector<std::uint8_t>& bytes) {
    const char* tmp = std::getenv("TMPDIR");
    static const std::string path =
        std::string(tmp ? tmp : "/tmp") + "/dicstore-fuzz-" + std::to_string(getpid()) + ".dic";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CDicFile file;
    try {
        file.Open(path.c_str(), kOpenRead);
        file.bIsDicFile();
        CDicLengthRecord record;
        for (const char16_t* key : kProbes) {
            std::u16string k(key);
            if (file.bSearch(k.c_str(), static_cast<std::int32_t>(k.size()), record)) record.Payload();
            file.bSearchLongest(k.c_str());
        }
        int n = 0;
        for (const char16_t* k = file.pGetNext(u"", record); k != nullptr && n < 500;
             k = file.pGetNext(std::u16string(k).c_str(), record)) {
            ++n;
        }
        file.Close();
    } catch (const CDicFileException&) {}
}

template <class Index>
void walkIndex(std::vector<std::uint8_t> bytes, Index& index) {
    try {
        index.AttachImage(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        for (const char16_t* key : kProbes) {
            index.FindKey(key);
            index.LongestPrefix(key);
            index.WalkFrom(key);
            index.WalkPrev(key);
        }
        int n = 0;
        for (std::int32_t v = index.WalkFrom(u""); v != 0 && n < 300; v = index.WalkNext(index.GetWalkKey())) ++n;
        std::u16string key;
        for (std::int64_t c = 0; c <= index.GetLastCell() && c < 300; ++c)
            index.GetKey(static_cast<std::int32_t>(c), key);
    } catch (const CDicFileException&) {}
}

void readIdioms(const std::vector<std::uint8_t>& bytes) {
    ByteArchive archive(bytes);
    TblInfoKanyouAyamari table;
    if (table.read(archive)) {
        CommonReplaceData found;
        for (const char16_t* text : {u"汚名挽回する", u"的を得る", u"\u3042"}) table.find(text, found);
    }
    DoubleArrayTrie trie;
    if (trie.load(bytes)) {
        std::vector<std::uint8_t> value;
        for (const char16_t* key : kProbes) {
            trie.search(key, value);
            trie.longestPrefix(key);
            trie.lookup(key, static_cast<std::int32_t>(std::u16string(key).size()));
        }
    }
}

void readAddInfo(const std::vector<std::uint8_t>& bytes) {
    ByteArchive archive(bytes);
    PrfAddInfoContainer container;
    if (!container.read(archive)) return;
    AddInfoTangoID words;
    AddInfoYureNo variants;
    AddInfoDouonYoureiNo homophones;
    AddInfoHyougaijiInfo outside;
    for (PrfAddInfoBase* record : std::initializer_list<PrfAddInfoBase*>{&words, &variants, &homophones, &outside}) {
        container.getAddInfo(*record, 0);
    }
    ByteArchive again;
    container.writeRaw(again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 4) {
        case 0:
            if (data[0] % 16 == 0) {
                openFile(bytes);
                break;
            }
            [[fallthrough]];
        case 1: {
            CDicBC shortIndex(0x10000);
            walkIndex(bytes, shortIndex);
            CDicLongBC longIndex;
            walkIndex(bytes, longIndex);
            break;
        }
        case 2:
            readIdioms(bytes);
            break;
        default:
            readAddInfo(bytes);
            break;
    }
    return 0;
}
