// The notation and reading of an analyser dictionary entry as text.
#pragma once

#include <algorithm>
#include <string>

#include "outside/morvane/morvane.h"

namespace zmprf::userdic {

inline std::u16string hyokiOf(const CMorphWord& w) {
    char16_t buffer[256] = {};
    const int n = w.nGetHyoki(buffer, 256);
    return std::u16string(buffer, static_cast<size_t>(std::max(n, 0)));
}

inline std::u16string yomiOf(const CMorphWord& w) {
    char16_t buffer[256] = {};
    const int n = w.nGetYomi(buffer, 256);
    return std::u16string(buffer, static_cast<size_t>(std::max(n, 0)));
}

}  // namespace zmprf::userdic
