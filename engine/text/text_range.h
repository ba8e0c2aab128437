// A range of a text in UTF-16 units: where it starts and how many units it takes.
#pragma once

#include <cstdint>

namespace zmprf {

struct TextRange {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

}  // namespace zmprf
