/*
 * Both functions throw code 1 with the engine's name in the message, whatever paths they are
 * given.
 */
#include "engine/dicengine/unavailable_engine.h"

#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"

namespace zmprf {

void UnavailableDictionaryEngine::openDictionary(const PathTable&) {
    throw Exception("zmprf::UnavailableDictionaryEngine::openDictionary", 1,
                    formatString(u"辞書エンジン(%s)は利用できません", engineName_));
}

// The message also carries the key, to show which dictionary was being set.
void UnavailableDictionaryEngine::checkDictionary(const std::u16string& key, const std::u16string&) {
    throw Exception("zmprf::UnavailableDictionaryEngine::checkDictionary", 1,
                    formatString(u"辞書エンジン(%s)は利用できません(%s)", engineName_, key));
}

}  // namespace zmprf
