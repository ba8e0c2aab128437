// Fuzz target for the analyser's dictionary opener. Images are at least 256 KiB (the first-unit index has a
// fixed size), so besides whole images the target also takes small inputs as edits of a sample image. The first
// byte of an input chooses:
//   0: the rest as an image, as it comes (the checksum refuses nearly every change: this covers the checks
//      before it);
//   1: the rest as an image, sealed again with a checksum that fits first, so that the structure's own checks
//      see the damage;
//   2, 3: the rest as edits of a sample image (dictionary entries, forced words, additional information): groups
//      of 5 bytes, a 32-bit offset (taken modulo the size) and a byte to put there, the last group being cut to
//      the image's length when its offset is 0xFFFFFFFF; 3 seals the result again.
// A dictionary that opens is looked up and walked. Failures must be CMorphException; nothing else may happen.
#include "outside/morvane/dic_file.h"
#include "outside/morvane/morvane.h"

#include <cstdint>
#include <vector>

namespace {

const std::vector<std::uint8_t>& sampleImage() {
    static const std::vector<std::uint8_t> image = [] {
        auto word = [](const std::u16string& notation, const std::u16string& reading, int code,
                       std::vector<morvane::AddInfoBlock> add = {}) {
            morvane::WordRecord record;
            record.hyoki = notation;
            record.yomi = reading;
            record.code = code;
            record.cost = 100;
            record.addInfo = std::move(add);
            return record;
        };
        morvane::DicContents contents;
        contents.fileName = "ZMPRF4ST";
        contents.comment = u"fuzz";
        contents.appData = {1, 2, 3, 4};
        contents.entries = {word(u"完壁", u"カンペキ", 1, {{3, {{1, 2, 3}, {}}}, {7, {{9}}}}),
                            word(u"絶対絶命", u"ゼッタイゼツメイ", 1), word(u"見れる", u"ミレル", 200),
                            word(u"あ", u"ア", 600), word(u"𠮷野家", u"ヨシノヤ", 1)};
        contents.forced = {0, 1, 4};
        return morvane::DicFile::image(contents);
    }();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::vector<std::uint8_t> bytes;
    int mode = data[0] % 4;
    if (mode < 2) {
        bytes.assign(data + 1, data + size);
    } else {
        bytes = sampleImage();
        for (std::size_t at = 1; at + 5 <= size; at += 5) {
            std::uint32_t offset =
                static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
                (static_cast<std::uint32_t>(data[at + 2]) << 16) | (static_cast<std::uint32_t>(data[at + 3]) << 24);
            if (offset == 0xFFFFFFFFu) {
                bytes.resize(data[at + 4] * bytes.size() / 256);
                break;
            }
            if (!bytes.empty()) bytes[offset % bytes.size()] = data[at + 4];
        }
    }
    if (mode % 2 == 1) morvane::DicFile::seal(bytes);
    try {
        auto dic = morvane::DicFile::fromBytes(std::move(bytes), "fuzz");
        for (const char16_t* word : {u"完璧", u"完壁", u"絶対絶命", u"\u3042", u"𠮷野家", u""}) dic->lookup(word);
        for (std::size_t i = 0; i < dic->entryCount() && i < 64; ++i) dic->entry(i);
        dic->forcedMatches(u"絶対絶命の完壁な𠮷野家");
    } catch (const CMorphException&) {}
    return 0;
}
