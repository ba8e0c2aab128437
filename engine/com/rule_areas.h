// The rule areas of the engine library register their rule functions with the command roster once, before
// the first proofreading object makes its commands.
#pragma once

namespace zmprf::com {

// Registers every linked rule area's rules (once per process; later calls do nothing).
void registerRuleAreas();

}  // namespace zmprf::com
