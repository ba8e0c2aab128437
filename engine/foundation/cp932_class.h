// Which computers can show a character: the kinds of the Windows Japanese code page 932 (CP932).
#pragma once

#include <cstdint>

namespace zmprf {

enum Cp932Kind : int {
    kCp932Ordinary = 0,              // a JIS character of the code page (also NUL)
    kCp932MachineDependent = 1,      // a vendor row of the code page: 0x8540-0x889E or 0xEB40 and above
    kCp932UserDefined = 2,           // the private use area U+E000-U+F8FF
    kCp932ApplicationDependent = 3,  // not in the code page at all (a lone surrogate included)
};

// Kind of one UTF-16 unit.
int classifyCp932Char(char16_t c);

}  // namespace zmprf
