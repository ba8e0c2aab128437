// Joins the grammar rules to the normal proofreading command's roster: JukugoFunc (間違い熟語),
// GairaigoFunc (間違い外来語), KanadukaiFunc (仮名遣い), RanukiFunc (ら抜き表現), SaireFunc (さ入れ表現) and
// NijyuKeigoFunc (二重敬語). Call once before commands are built.
#pragma once

namespace zmprf {

void registerGrammarRules();

}  // namespace zmprf
