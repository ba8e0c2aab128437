// Joins the style rules to the normal proofreading command's roster: "StyleFunc" (文体の統一) and
// "PunctCharFunc" (字種統一（句読点）). Done when the library is loaded; calling it again is harmless.
#pragma once

namespace zmprf {

void registerStyleRules();

}  // namespace zmprf
