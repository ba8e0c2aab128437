// Turns a command's engine result into the top object a client reads (a collection of copies, with no
// reference into the engine).
#pragma once

#include "engine/com/interfaces.h"
#include "engine/core/proof_command.h"

namespace zmprf::com {

// The top object for command `index` from its result, with one reference in *out:
//   E_UNEXPECTED when the result is not of the class the command gives or an element is missing;
//   E_INVALIDARG for an index outside 0-6.
HRESULT buildResultObject(int index, Resultable& result, IUnknown** out);

}  // namespace zmprf::com
