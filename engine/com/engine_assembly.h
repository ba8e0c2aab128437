// The engine library's composition root: the one place where the proofreading core is given its
// dictionary manager, its sentence generators, the numeral reader and the rules of every rule area.
#pragma once

#include "engine/core/engine_services.h"

namespace zmprf::com {

// The services of the engine as the library ships it.
EngineServices engineServices();

}  // namespace zmprf::com
