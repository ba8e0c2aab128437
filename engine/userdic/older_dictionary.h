// Conversion of the older product's user dictionaries into word-list files, through the converter library
// (libbrevon.so, loaded at run time by file name). The dictionary import registers the file it writes.
#pragma once

#include <cstdint>
#include <string>

#include "engine/userdic/user_dic_engine.h"

namespace zmprf {

class ZmProofDicUTPomekUtil {
public:
    virtual ~ZmProofDicUTPomekUtil() = default;

    // Sets the progress phase and count and clears the cancelled flag.
    void setMode(uint32_t phase, uint32_t count);
    // Converts the dictionary at sourcePath into the word list at outputPath; 0 for success (a cancelled
    // conversion too: the file holds what was converted), else a user-dictionary error code.
    uint16_t readDic(const std::u16string& sourcePath, const std::u16string& outputPath,
                     ZmProofDicUTStatusCallBack* callback);

private:
    bool cancelled_ = false;
    uint32_t phase_ = 0;
    uint32_t phaseCount_ = 0;
};

}  // namespace zmprf
