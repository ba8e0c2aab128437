// The runtime's own texts for the standard result codes (what the system's message tables give on the
// platform the components come from). Internal to the runtime; use formatMessage.
#pragma once

#include <cstdint>

namespace ferro::platform::com {

// The text for a standard code, or null when the runtime has none.
const char16_t* systemMessage(std::uint32_t id);

}  // namespace ferro::platform::com
