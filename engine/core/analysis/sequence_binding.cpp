/*
 * Hands the core a factory function instead of a ready-made generator.
 */
#include "engine/core/analysis/sequence_binding.h"

#include "engine/dicengine/sequence_generator.h"

namespace zmprf {

namespace {
// Each call allocates a new object, and no pointer to it is kept here.
SequenceGenerator* createSentenceGenerators() { return new SentenceSequenceGenerators; }
}  // namespace

void installSequenceGenerators() { setSequenceGeneratorCreator(createSentenceGenerators); }

}  // namespace zmprf
