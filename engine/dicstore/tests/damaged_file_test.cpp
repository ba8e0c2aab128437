// Damaged dictionary files: random mutations of a valid file give clean errors, whatever the mode.
#include <gtest/gtest.h>

#include <random>

#include "dic_test_util.h"
#include "engine/dicstore/dic_file.h"
#include "engine/dicstore/dic_length_record.h"

using namespace zmprf;
using namespace dictest;

namespace {

// Returns the bytes of a closed file with 120 records spread over three blocks that begin at "",
// key 40 and key 80. Close has to come before readAll, because appended records reach the
// dictionary only when the object is closed.
std::vector<uint8_t> validFile(uint32_t indexType, const std::string& path) {
    DicLayout layout;
    layout.indexType = indexType;
    layout.identityCodes = indexType != kIndexLong;  // the long index also with a code table
    layout.blockKeys = {u"", keyOf(40), keyOf(80)};
    layout.appDataSize = 32;
    CDicFile::Create(path.c_str(), layout);
    CDicFile file;
    file.Open(path.c_str(), kOpenReadWrite);
    for (int i = 0; i < 120; ++i) {
        CDicLengthRecord rec;
        rec.SetPayload(payloadOf(i));
        file.bAppend(keyOf(i).c_str(), rec);
    }
    file.Close();
    return readAll(path);
}

// Passes when the calls finish or throw CDicFileException, since an edit may leave the file
// usable. Other exceptions leave the function and fail the test. After a throw the remaining steps
// are skipped and the object is destroyed without Close.
void exercise(const std::string& path, int32_t sharing, bool change) {
    CDicFile file(sharing);
    try {
        file.Open(path.c_str(), change ? kOpenReadWrite : kOpenRead);
        CDicLengthRecord rec;
        // Keys on both sides of the first block border (39 and 40), the last of the second block
        // (79), both ends of the file, and 500, which was not appended.
        for (int i : {0, 39, 40, 79, 119, 500}) {
            std::u16string k = keyOf(i);
            if (file.bSearch(k.c_str(), static_cast<int32_t>(k.size()), rec)) rec.Payload();
            file.bSearchLongest(k.c_str());
        }
        // The undamaged file has 120 keys, so the limit of 300 only stops a walk that damage has
        // turned into a loop.
        int n = 0;
        for (const char16_t* k = file.pGetNext(u"", rec); k != nullptr && n < 300;
             k = file.pGetNext(std::u16string(k).c_str(), rec))
            ++n;
        // The results are ignored, because damage may make any of these changes fail; they append
        // past the last key, delete in the first block, replace in the second and then compact
        // that one.
        if (change) {
            CDicLengthRecord add;
            add.SetPayload("added");
            file.bAppend(keyOf(1000).c_str(), add);
            file.bDelete(keyOf(5).c_str());
            file.bReplace(keyOf(50).c_str(), add);
            CDicLengthRecord sizer;
            file.GabbageCollectionBlock(1, sizer);
        }
        file.Close();
    } catch (const CDicFileException&) {
        // a clean error
    }
}

}  // namespace

TEST(DamagedFiles, WholeFilesGiveCleanErrors) {
    // The fixed seed repeats the same edits on every run, so a failing case can be reproduced.
    std::mt19937 rng(2024);
    for (uint32_t type : {kIndexShort, kIndexLong, kIndexLongCB}) {
        std::string path = tempPath("damaged_" + std::to_string(type) + ".dic");
        std::vector<uint8_t> good = validFile(type, path);
        for (int i = 0; i < 400; ++i) {
            std::vector<uint8_t> bytes = good;
            int edits = 1 + static_cast<int>(rng() % 3);
            for (int e = 0; e < edits; ++e) {
                // Mostly the headers and the block table, where counts and offsets live.
                size_t at =
                    rng() % 3 == 0 ? rng() % bytes.size() : 256 + rng() % std::min<size_t>(bytes.size() - 256, 2048);
                switch (rng() % 3) {
                    case 0:
                        bytes[at] = static_cast<uint8_t>(rng());
                        break;
                    case 1:
                        bytes[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
                        break;
                    default:
                        bytes[at] = 0xFF;
                        break;
                }
            }
            // Every tenth case also loses its tail. The cut follows the edits because their offset
            // formula needs more than 256 bytes: with 200 left, size() - 256 would wrap around and
            // the offset could land past the end.
            if (i % 10 == 0) bytes.resize(rng() % bytes.size());
            writeAll(path, bytes);
            // i % 8 == 3 implies i % 4 == 3, so the changing cases (3, 11, 19 and so on) all run
            // with kShareNone; the other two modes refuse changes.
            int32_t sharing = i % 4 == 0 ? kShareImage : (i % 4 == 1 ? kShareCache : kShareNone);
            exercise(path, sharing, i % 8 == 3);
        }
        std::remove(path.c_str());
    }
}
