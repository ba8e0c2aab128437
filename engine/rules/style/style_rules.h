// Joins the style rules to the normal proofreading command's roster: "StyleFunc" (文体の統一) and
// "PunctCharFunc" (字種統一（句読点）). Call once before commands are built.
#pragma once

namespace zmprf {

void registerStyleRules();

}  // namespace zmprf
