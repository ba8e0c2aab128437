// UTF-8 <-> UTF-16 for the JSON component: the platform codec's conversions. A lone surrogate becomes U+FFFD
// in UTF-8, so answers are always valid UTF-8; an invalid UTF-8 sequence (the JSON reader has already refused
// them) would become U+FFFD.
#pragma once

#include "platform/codec.h"

namespace quorrin::detail {

using ferro::platform::fromUtf8;
using ferro::platform::toUtf8;

}  // namespace quorrin::detail
