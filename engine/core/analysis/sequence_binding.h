// Installs the morphological engine's sentence generators as the core runners' sequence generators. The
// dictionary manager's installation does the same; this unit lets a program that links the core's
// analysis binding rely on it without depending on which installer runs first.
#pragma once

#include "engine/core/construction_analyzer.h"

namespace zmprf {

// Makes the core's runners analyse with the dictionary engines' morpheme and phrase generators.
void installSequenceGenerators();

}  // namespace zmprf
