// The lock count of the engine library as a component server: every live object of this library and every
// server lock held through a class factory.
#pragma once

#include "platform/com/object.h"

namespace zmprf::com {

ferro::platform::com::Module& serverModule();

}  // namespace zmprf::com
