#include <gtest/gtest.h>

#include "outside/dunmere/dunmere.h"

TEST(Dunmere, EveryDictionaryFailsToOpenAndNothingMatches) {
    dunmere::DaEngine* engine = createDaEngine();
    ASSERT_NE(engine, nullptr);
    const int32_t mode = 1;
    try {
        engine->canDicOpen(u"/no/such/ZMPRF4NCT.DIC", mode);
        FAIL() << "opening must fail";
    } catch (const dunmere::DaException& e) {
        EXPECT_EQ(e.getErrorCode(), dunmere::kErrorCannotOpen);
    }
    EXPECT_FALSE(engine->isDicOpen());
    dunmere::NameChangeData data;
    EXPECT_EQ(engine->dicSearchLongest(u"旧社名", &data, 1), 0);
    EXPECT_TRUE(data.getNowNames().empty());
    deleteDaEngine(engine);
}
