// The query interface of the co-occurrence dictionary engine, as the homophone rule reaches it: the engine
// (engine/dicengine) implements it, the rule casts the engine a command lends it to this. The request
// records are the co-occurrence library's (outside/kelvis/kelvis.h); the rule fills and reads them.
#pragma once

#include "outside/kelvis/kelvis.h"

namespace zmprf {

// The name under which commands lend the engine.
inline constexpr char16_t kCoOccurrenceEngineName[] = u"共起用例辞書エンジン";

class CoOccurrenceGetter {
public:
    // Looks the request's key up; false when the key is not in any dictionary, the request lacks its search
    // or no dictionary is open.
    virtual bool findWord(KelvisRequest* request) = 0;
    // The next example word of the looked-up key (the first one when `first`), written into the request's
    // search; false when there is none.
    virtual bool nextWordEntry(KelvisRequest* request, bool first) = 0;
    // The next co-occurrence example of a pair of words (the first one when `first`); false when there is none.
    virtual bool nextCooccurrence(KelvisRequest* request, const void* second, const void* third, bool first) = 0;
    virtual ~CoOccurrenceGetter() = default;
};

}  // namespace zmprf
