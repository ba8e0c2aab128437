// Installs the morphological engine's sequence generators in the proofreading core when the program loads.
#include "engine/core/analysis/sequence_binding.h"

namespace {

struct Installer {
    Installer() { zmprf::installSequenceGenerators(); }
};
const Installer installer;

}  // namespace
