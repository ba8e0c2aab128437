#include "engine/com/engine_assembly.h"

#include "engine/dicengine/analysis_services.h"
#include "engine/rules/notation/numeral/reader/numeral_reader.h"
// The rule areas, from the one list in the root CMakeLists.txt (FERROLINT_RULE_AREAS).
#include "engine/com/rule_areas.inc"

namespace zmprf::com {

EngineServices engineServices() {
    EngineServices services = analysisServices(&createNumeralAnalyserReader);
    addRuleAreas(services.rules);
    return services;
}

}  // namespace zmprf::com
