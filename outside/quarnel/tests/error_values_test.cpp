// The engine's failures as the service's error values (docs/CHECKING-SERVICE.md).
#include "outside/quarnel/engine_session.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using ferro::quarnel::errorValueOfHresult;

TEST(ErrorValues, EngineFailuresMapToTheDocumentedValues) {
  struct Case {
    std::uint32_t hr;
    bool duringOptions;
    int value;
  };
  const Case cases[] = {
      {0x00000000u, false, 0},                                 // S_OK
      {0x8007000Eu, false, 255},                               // E_OUTOFMEMORY
      {0x8004100Du, false, 255},                               // engine: memory ran out
      {0x80041001u, false, 3004},                              // engine: file not found
      {0x8004100Bu, false, 3004},                              // engine: required file missing
      {0x8004100Cu, false, 3004},                              // engine: required file not set
      {0x8004100Du, true, 255},   {0x8004100Fu, true, 1010},   // engine: unknown option name
      {0x80041010u, true, 1010},                               // engine: value refused
      {0x80041800u, false, 2000},                              // engine: internal error
      {0x80041010u, false, 2000}, {0x80004005u, false, 3000},  // E_FAIL of the component layer
      {0x80004005u, true, 1010},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorValueOfHresult(static_cast<std::int32_t>(c.hr), c.duringOptions), c.value)
        << std::hex << c.hr << " during options " << c.duringOptions;
  }
}

}  // namespace
