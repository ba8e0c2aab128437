#include "outside/kelvis/kelvis.h"

#include <cstring>

namespace {

// The object's one word: set while the engine is initialised.
constexpr uint32_t kConstructed = 0x4B4C5653;  // "KLVS"
constexpr uint32_t kStarted = 0x4B4C5631;

bool isEngine(const void* engine) {
    if (!engine) return false;
    uint32_t word = 0;
    std::memcpy(&word, engine, sizeof word);
    return word == kConstructed || word == kStarted;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* kelvisConstruct(void* block) {
    if (!block) return nullptr;
    std::memcpy(block, &kConstructed, sizeof kConstructed);
    return block;
}

__attribute__((visibility("default"))) void kelvisDestruct(void* engine) {
    if (!isEngine(engine)) return;
    uint32_t cleared = 0;
    std::memcpy(engine, &cleared, sizeof cleared);
}

__attribute__((visibility("default"))) int32_t kelvisCommand(void* engine, int32_t command, void* block) {
    if (!isEngine(engine) || !block) return 0;
    switch (command) {
        case kKelvisInit:
            std::memcpy(engine, &kStarted, sizeof kStarted);
            return 1;
        case kKelvisSetFlag:
            return 1;
        case kKelvisFileStatus:
            std::memcpy(block, &kKelvisStatusUnreadable, sizeof kKelvisStatusUnreadable);
            return 1;
        default:
            // No dictionary can be checked, named or made active.
            return 0;
    }
}

__attribute__((visibility("default"))) int32_t kelvisQuery(void* engine, int32_t, void*) {
    (void)engine;
    return 0;
}

}  // extern "C"
