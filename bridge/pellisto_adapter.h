// The adapter between the wrapper and the JSON component: every call makes one new component object, calls
// exactly one member on it and lets it go, so nothing of the component survives from one operation to the next.
#pragma once

#include "outside/quorrin/quorrin.h"

#include <utility>

namespace pellisto {

class Pellisto {
 public:
  template <typename Member, typename... Args>
  auto request(Member member, Args&&... args) const {
    quorrin::ZMProofJsonParser parser;
    return (parser.*member)(std::forward<Args>(args)...);
  }

  template <typename Member, typename... Args>
  auto response(Member member, Args&&... args) const {
    quorrin::ResponseJsonParser builder;
    return (builder.*member)(std::forward<Args>(args)...);
  }
};

}  // namespace pellisto
