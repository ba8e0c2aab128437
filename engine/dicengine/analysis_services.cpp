/*
 * Fills the service table with two maker functions. Each call makes a new object, and every
 * dictionary manager gets its own copy of the captured numeral reader maker.
 */
#include "engine/dicengine/analysis_services.h"

#include <utility>

#include "engine/dicengine/dictionary_manager.h"
#include "engine/dicengine/sequence_generator.h"

namespace zmprf {

EngineServices analysisServices(NumeralReaderCreator numerals) {
    EngineServices services;
    services.createDictionaries = [numerals = std::move(numerals)]() -> DictionaryService* {
        return new DictionaryManager(numerals);
    };
    services.createSequenceGenerator = []() -> SequenceGenerator* { return new SentenceSequenceGenerators; };
    return services;
}

}  // namespace zmprf
