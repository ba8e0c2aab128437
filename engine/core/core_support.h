// What every file of the proofreading core uses of the engine foundation: the counted pointer, the engine
// exception and the wide formatter.
#pragma once

#include "engine/foundation/counted_ptr.h"
#include "engine/foundation/exception.h"
#include "engine/foundation/format_string.h"
