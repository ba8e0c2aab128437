// The shared test folder and file reader under the engine's test namespace.
#pragma once

#include "platform/tests/temp_folder.h"

namespace zmprf::testing {

using ferro::platform::testing::readAll;
using ferro::platform::testing::TempFolder;

}  // namespace zmprf::testing
