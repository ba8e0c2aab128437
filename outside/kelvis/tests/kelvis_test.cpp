#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "outside/kelvis/kelvis.h"

TEST(Kelvis, EngineStartsButNoDictionaryCanBeUsed) {
    alignas(4) unsigned char object[kKelvisObjectSize] = {};
    void* engine = kelvisConstruct(object);
    ASSERT_EQ(engine, static_cast<void*>(object));
    alignas(8) unsigned char block[kKelvisCommandBlockSize] = {};
    EXPECT_NE(kelvisCommand(engine, kKelvisInit, block), 0);
    EXPECT_EQ(kelvisCommand(engine, kKelvisSetDictionaryNames, block), 0);
    EXPECT_EQ(kelvisCommand(engine, kKelvisSetActiveDictionary, block), 0);
    EXPECT_EQ(kelvisCommand(engine, kKelvisCheckFile, block), 0);
    EXPECT_NE(kelvisCommand(engine, kKelvisFileStatus, block), 0);
    uint32_t status = 0;
    std::memcpy(&status, block, sizeof status);
    EXPECT_EQ(status, kKelvisStatusUnreadable);
    unsigned char arguments[64] = {};
    EXPECT_EQ(kelvisQuery(engine, 0x101, arguments), 0);
    kelvisDestruct(engine);
    // An ended object is no engine any more.
    EXPECT_EQ(kelvisCommand(engine, kKelvisInit, block), 0);
    EXPECT_EQ(kelvisConstruct(nullptr), nullptr);
}
