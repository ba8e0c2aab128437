// Where a character stands in code page 932: whether it is one of the machine-dependent characters, a
// private-use character, or one that the code page cannot hold. Used by the character rules and the
// candidates of the common-use kanji rule.
#pragma once

#include <cstdint>

namespace zmprf {

// 0: a character of the shared classifier's class 0, or an ordinary code-page character; 1: a character in
// the machine-dependent areas of Shift_JIS (NEC row 13, the NEC-selected and the IBM extensions); 2: a
// private-use character (U+E000-U+F8FF); 3: a character that does not survive the round trip to code page
// 932 and back.
int32_t classifyCp932Char(char16_t c);

}  // namespace zmprf
