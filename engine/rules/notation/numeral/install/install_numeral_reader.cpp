// Installs the numeral analyser as the numeral reader of every morphological engine created afterwards,
// when the program loads.
#include "engine/rules/notation/numeral/install/numeral_reader.h"

namespace {

struct Installer {
    Installer() { zmprf::setNumeralReaderCreator(&zmprf::createNumeralAnalyserReader); }
};
const Installer installer;

}  // namespace
