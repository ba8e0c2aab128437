// Makes the dictionary manager create the spell-check dictionary engine when the program loads.
#include "engine/spell/check_engine/spell_check_dictionary_engine.h"

namespace {

struct Installer {
    Installer() { zmprf::installSpellCheckEngine(); }
};
const Installer installer;

}  // namespace
