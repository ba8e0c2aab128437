// The services the dictionary side gives the proofreading core: the dictionary manager with its six
// engines and the sentences' morpheme and phrase generators over the morphological engine.
#pragma once

#include "engine/core/engine_services.h"
#include "engine/core/numeral_reader.h"

namespace zmprf {

// Services with this library's dictionary manager (joining numerals with readers of the given maker) and
// sequence generators; no rules.
EngineServices analysisServices(NumeralReaderCreator numerals = {});

}  // namespace zmprf
