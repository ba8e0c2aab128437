// The shared scoped environment variable under the engine's test namespace.
#pragma once

#include "platform/tests/temp_folder.h"

namespace zmprf::testing {

using ferro::platform::testing::ScopedEnv;

}  // namespace zmprf::testing
