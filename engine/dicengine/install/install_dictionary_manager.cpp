// Installs the dictionary manager as the proofreading core's dictionary service when the program loads.
#include "engine/dicengine/dictionary_manager.h"

namespace {

struct Installer {
    Installer() { zmprf::installDictionaryManager(); }
};
const Installer installer;

}  // namespace
