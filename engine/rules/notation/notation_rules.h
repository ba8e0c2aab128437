// Joins the notation rules of this area to the normal proofreading command's roster: NameChangeFunc
// (変更された名称) and PrefecturesNameFunc (都道府県名). Call once before commands are built.
#pragma once

namespace zmprf {

void registerNotationRules();

}  // namespace zmprf
