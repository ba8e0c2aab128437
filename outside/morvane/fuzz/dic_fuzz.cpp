// Fuzz target for the analyser's dictionary opener. The first byte of an input chooses how the rest is read:
//   even: as it comes (the checksum refuses nearly every change: this covers the checks before it);
//   odd:  sealed again with a checksum that fits first, so that the structure's own checks see the damage.
// A dictionary that opens is looked up and walked. Failures must be CMorphException; nothing else may happen.
#include "outside/morvane/dic_file.h"
#include "outside/morvane/morvane.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  if (data[0] % 2 == 1) morvane::DicFile::seal(bytes);
  try {
    auto dic = morvane::DicFile::fromBytes(std::move(bytes), "fuzz");
    for (const char16_t* word : {u"完璧", u"完壁", u"絶対絶命", u"\u3042", u""}) dic->lookup(word);
    for (std::size_t i = 0; i < dic->entryCount() && i < 64; ++i) dic->entry(i);
    dic->forcedMatches(u"絶対絶命の完壁な出来");
  } catch (const CMorphException&) {
  }
  return 0;
}
