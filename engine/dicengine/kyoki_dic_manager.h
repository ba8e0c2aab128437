// The thin manager through which the co-occurrence engine reaches the co-occurrence library (kelvis): it
// creates and destroys the library's engine object, checks dictionary files, starts the engine over a set
// of dictionaries and runs the three queries, fixing up the result block as the library expects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "outside/kelvis/kelvis.h"

namespace zmprf {

class KyokiDicManager {
public:
    KyokiDicManager();
    ~KyokiDicManager();
    KyokiDicManager(const KyokiDicManager&) = delete;
    KyokiDicManager& operator=(const KyokiDicManager&) = delete;

    // Replaces any engine object with a new one started over `list` (command 1 with the user's name, 3 with
    // the list, 28, then 63 with `flag`). Failures raise KyokiDicException: code 1 when no engine object can
    // be made, 21 when a command is refused (the engine object is then destroyed).
    void Init(const KelvisDictionaryList& list, bool flag);
    // Whether the file at `path` (CP932) is a dictionary of the wanted kind (user dictionary when `isUser`,
    // else a system or extension dictionary). On false `code` says why: 1 no engine, 3 the check failed,
    // 5 or 14 the file cannot be read (14: the path itself is unusable), 10 no co-occurrence dictionary (a
    // text, an empty file, another kind of file), 8 a damaged (cut) dictionary or one of the other kind, 9
    // another format level; `reason`, when given, names the cause in words.
    bool CheckDic(const char* path, bool isUser, int32_t& code, std::u16string* reason = nullptr);
    void destroyEngine();
    bool hasEngine() const { return engine_ != nullptr; }

    // Query 0x101 (the request's search must be set).
    bool runKeyQuery(KelvisRequest* request);
    // Query 0x102 when `first`, else 0x103; a request without a key block gets the default block of set bits.
    bool runRangeQuery(KelvisRequest* request, bool first);
    // Query 0x104 when `first`, else 0x105; the request's key block and both arguments are required.
    bool runPairQuery(KelvisRequest* request, const void* second, const void* third, bool first);

    const uint8_t* resultBlock() const { return resultBlock_; }
    const uint8_t* defaultKeyBlock() const { return defaultKeyBlock_; }

private:
    bool createEngine();
    bool command(int32_t number, KelvisCommandBlock& block);
    void prepareResult(KelvisRequest* request, bool keyQuery);
    void fixResult(KelvisRequest* request, bool keyQuery);

    unsigned char* engine_ = nullptr;
    KelvisQueryArguments arguments_{};
    unsigned char answerArea_[64] = {};
    uint8_t defaultKeyBlock_[kKelvisFeatureBytes] = {};
    uint8_t resultBlock_[kKelvisFeatureBytes] = {};
};

// The current user's name and domain for the co-occurrence engine (both cleared first). The name is copied
// only when it is shorter than `userCapacity` units (the domain likewise); true when the name was copied.
bool getCurrentUserName(char16_t* user, std::size_t userCapacity, char16_t* domain, std::size_t domainCapacity);

}  // namespace zmprf
