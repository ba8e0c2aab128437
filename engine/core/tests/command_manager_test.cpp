#include "engine/core/command_manager.h"

#include <gtest/gtest.h>

#include "engine/core/commands.h"
#include "engine/foundation/result_codes.h"

namespace zmprf {
namespace {

TEST(ProofCommandManager, EveryNameGivesItsOwnCommandEveryTime) {
    ProofCommandManager manager;
    std::vector<ProofCommand*> seen;
    for (const char16_t* name : kCommandNames) {
        ProofCommand* command = manager.getCommand(name);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(manager.getCommand(name), command);
        EXPECT_EQ(command->getName(), name);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), command), 0);
        seen.push_back(command);
    }
    EXPECT_NE(dynamic_cast<BuntaiCommand*>(manager.getCommand(kBuntaiCommandName)), nullptr);
    EXPECT_NE(dynamic_cast<PhraseCommand*>(manager.getCommand(kPhraseCommandName)), nullptr);
    // The commands exist from construction on; adding a name again changes nothing.
    EXPECT_FALSE(manager.add(kRegexCommandName));
}

TEST(ProofCommandManager, AnUnknownNameRaisesCode3) {
    ProofCommandManager manager;
    for (const std::u16string name : {u"", u"文体コマンド ", u"文体"}) {
        try {
            manager.getCommand(name);
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.getCode(), 3);
            EXPECT_STREQ(e.getFunction(), "zmprf::ProofCommandManager::getCommand");
            EXPECT_EQ(e.latestMessage(), u"未知の校正コマンドID(" + name + u")");
            ExceptionReport report = translateException(e);
            EXPECT_EQ(report.errorCode, kResultInternalError);
            EXPECT_EQ(report.errorId, 0);
        }
    }
    // A name the factory does not know is the factory's "Unknown Type".
    using UnknownType = ExceptionFactoryError<std::u16string, ProofCommand>::Exception;
    EXPECT_THROW(manager.add(u"未知"), UnknownType);
}

TEST(ProofCommandManager, CommandsShareOneDictionaryManager) {
    ProofCommandManager manager;
    // The manager plus the seven commands hold it.
    EXPECT_EQ(manager.dictionaryManager().use_count(), 8);
    // Until the engine's dictionary manager is linked in, engines are refused by name.
    try {
        manager.getCommand(kBuntaiCommandName)->getDictionary(u"形態素解析辞書エンジン");
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 3);
        EXPECT_EQ(e.latestMessage(), u"未知の辞書エンジンID(形態素解析辞書エンジン)");
    }
}

TEST(Commands, AddFunctionReachesOnlyTheNormalCommandsSuite) {
    ProofCommandManager manager;
    auto* buntai = static_cast<BuntaiCommand*>(manager.getCommand(kBuntaiCommandName));
    buntai->addFunction(new ProofFunctionSuite);
    EXPECT_EQ(buntai->suite().functions().size(), 1u);
    // The other commands take the function and drop it; each has its own result.
    manager.getCommand(kVariationCommandName)->addFunction(new ProofFunctionSuite);
    EXPECT_NE(dynamic_cast<VariationResult*>(manager.getCommand(kVariationCommandName)->getResult()), nullptr);
    EXPECT_EQ(dynamic_cast<VariationResult*>(manager.getCommand(kParenthesisCommandName)->getResult()), nullptr);
    EXPECT_EQ(buntai->getProgressScale(), 100);
    EXPECT_EQ(buntai->getAnalysisTextLength(OptionMap{}), -1);
}

}  // namespace
}  // namespace zmprf
