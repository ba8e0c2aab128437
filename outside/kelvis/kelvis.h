// The co-occurrence example library (libkelvis.so): the four entry points the engine reaches (known as
// ordinals 5 to 8 where the library was first made; named here). This build has no co-occurrence
// dictionary: the engine object starts, every dictionary check and dictionary setting fails (answer 0)
// and every query finds nothing (answer 0).
//
// The engine object lives in a block of kKelvisObjectSize bytes that the caller obtains and frees.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kKelvisObjectSize = 4;
inline constexpr std::size_t kKelvisCommandBlockSize = 112;

// Commands of kelvisCommand.
inline constexpr int32_t kKelvisInit = 1;
inline constexpr int32_t kKelvisSetDictionaryNames = 3;
inline constexpr int32_t kKelvisCheckFile = 22;
inline constexpr int32_t kKelvisSetActiveDictionary = 28;
inline constexpr int32_t kKelvisFileStatus = 34;
inline constexpr int32_t kKelvisSetFlag = 63;
// The status word command 34 writes at offset 0 of the block when no dictionary can be read.
inline constexpr uint32_t kKelvisStatusUnreadable = 1;

extern "C" {
// Ordinal 5: builds the engine object in `block` and gives it (null for a null block).
void* kelvisConstruct(void* block);
// Ordinal 6: ends the engine object (the caller frees the block).
void kelvisDestruct(void* engine);
// Ordinal 7: runs a command over a 112-byte command block; non-zero means success.
int32_t kelvisCommand(void* engine, int32_t command, void* block);
// Ordinal 8: runs a query; non-zero means success.
int32_t kelvisQuery(void* engine, int32_t query, void* arguments);
}
