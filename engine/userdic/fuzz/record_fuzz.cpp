// Fuzz target for what a user dictionary's entries bring into the user-dictionary engine. The first byte of an
// input chooses:
//   0: the rest as the information block (number 4) of a word entry, read back into a word record;
//   1: the rest as one item of an ignore-key block (number 5), read back into ignore keys;
//   2: the rest as a dictionary's application block, read for its kind and its texts.
// Nothing may crash or read out of bounds; bad bytes give false or an empty key.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/userdic/user_dic_engine.h"
#include "outside/morvane/records.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static zmprf::ZmProofDicUT* engine = new zmprf::ZmProofDicUT();
    const std::vector<uint8_t> rest(data + 1, data + size);
    CMorphWord entry;
    entry.SetKeyHyoki(u"語", 1);
    switch (data[0] % 3) {
        case 0: {
            entry.SetKeyHinCode(size > 1 ? 1 + data[1] % 400 : 1);
            entry.record().addInfo.push_back({4, {rest}});
            zmprf::DicWordRecord record;
            engine->wordToRecord(entry, record);
            break;
        }
        case 1: {
            entry.SetKeyHinCode(211);
            entry.record().addInfo.push_back({5, {rest}});
            std::vector<zmprf::ProofElementKeyImpl> keys;
            engine->readIgnoreKeys(entry, keys);
            break;
        }
        default: {
            std::u16string summary, copyright;
            zmprf::readDicIdentifierTexts(rest, summary, copyright);
            engine->checkDicKind(zmprf::kUserDicId, rest);
            break;
        }
    }
    return 0;
}
