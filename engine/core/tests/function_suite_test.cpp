/*
 * Checks how a suite and a rule set take in rules, enable them from the options and pass calls on
 * to them. Each test rule writes its calls into one log owned by the fixture, so the order across
 * rules can be compared as a single list. Configuring comes first, because it decides which
 * functions are active; a suite's later checks, notifications and releases reach only those. The
 * rule set adds the condition that its members share one identifier.
 */
#include "engine/core/function_suite.h"

#include <gtest/gtest.h>

#include "engine/core/command_manager.h"
#include "engine/core/commands.h"
#include "engine/foundation/result_codes.h"
#include "engine/text/morpheme_replacer.h"

namespace zmprf {
namespace {

// A rule that logs each call under its name; its option is the integer option "誤字脱字" or "句読点" etc.
class LoggingRule : public ProofFunctionImpl {
public:
    LoggingRule(std::vector<std::string>& log, const char* tag, const std::u16string& option, uint32_t needs,
                bool reports, uint16_t id = 1)
        : ProofFunctionImpl(id, option, needs, CheckPhrases), log_(log), tag_(tag), reports_(reports) {}
    void configure(ProofCommand& command, const OptionMap& options) override {
        log_.push_back(tag_ + ".configure");
        // The base class reads the option and sets the enabled state; without this call the rule
        // would stay disabled.
        ProofFunctionImpl::configure(command, options);
    }
    void release() override { log_.push_back(tag_ + ".release"); }
    void notify(EventManager&) override { log_.push_back(tag_ + ".notify"); }
    bool checkSentence(Construction*, EventManager&) override {
        log_.push_back(tag_ + ".check");
        return reports_;
    }

private:
    std::vector<std::string>& log_;
    std::string tag_;
    bool reports_;
};

class FunctionSuiteTest : public ::testing::Test {
protected:
    // The command is a reference obtained from the manager, so the manager has to be declared, and
    // thereby built, first.
    FunctionSuiteTest() : command(*manager.getCommand(kBuntaiCommandName)) { options = defaultOptionMap(); }
    ProofCommandManager manager;
    ProofCommand& command;
    OptionMap options;
    EventManager events;
    std::vector<std::string> log;
};

TEST_F(FunctionSuiteTest, EnabledFunctionsAreCalledInTheirFixedOrder) {
    ProofFunctionSuite suite;
    suite.add(new LoggingRule(log, "a", u"誤字脱字", 1, true));
    suite.add(new LoggingRule(log, "b", u"句読点", 2, false));
    suite.add(new LoggingRule(log, "c", u"仮名遣い", 4, true));
    setIntegerOption(options, u"誤字脱字", 1);
    setIntegerOption(options, u"仮名遣い", 1);

    suite.configure(command, options);
    EXPECT_EQ(suite.active().size(), 2u);
    // The needs of the active functions are combined, here 1 and 4 to 5. The 2 of the disabled
    // function is left out.
    EXPECT_EQ(suite.needsMorphAnalysis(), 5u);
    EXPECT_TRUE(suite.isEnabled());
    // Every active function is asked, also after one has reported.
    EXPECT_TRUE(suite.checkSentence(nullptr, events));
    suite.notify(events);
    suite.release();
    EXPECT_TRUE(suite.active().empty());
    // The disabled function b is configured like the others, since only that shows whether it is
    // enabled, but nothing calls it afterwards.
    EXPECT_EQ(log, (std::vector<std::string>{"a.configure", "b.configure", "c.configure", "a.check", "c.check",
                                             "a.notify", "c.notify", "a.release", "c.release"}));
}

TEST_F(FunctionSuiteTest, AllDisabledLeavesNothingActive) {
    ProofFunctionSuite suite;
    suite.add(new LoggingRule(log, "a", u"誤字脱字", 1, true));
    suite.configure(command, options);
    EXPECT_TRUE(suite.active().empty());
    EXPECT_EQ(suite.needsMorphAnalysis(), 0u);
    EXPECT_FALSE(suite.isEnabled());
    // A null sentence does no harm here because no function is active to look at it.
    EXPECT_FALSE(suite.checkSentence(nullptr, events));

    // setEnabled reaches every function, active or not.
    suite.setEnabled(true);
    EXPECT_TRUE(suite.isEnabled());
}

TEST_F(FunctionSuiteTest, AFunctionAddedTwiceIsRefused) {
    ProofFunctionSuite suite;
    // The pointer is kept so that the very same object can be added a second time.
    auto* rule = new LoggingRule(log, "a", u"誤字脱字", 1, true);
    suite.add(rule);
    try {
        suite.add(rule);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 3);
        EXPECT_EQ(e.latestMessage(), u"ProofFunctionSuite::add() - 登録済みの校正機能インスタンス");
        EXPECT_EQ(e.getErrorCode(), kResultInternalError);
    }
    // The refused call leaves the list as it was, with the function in it once.
    EXPECT_EQ(suite.functions().size(), 1u);
}

TEST_F(FunctionSuiteTest, ReferenceMarkFlagFollowsEachConfigure) {
    ProofFunctionSuite suite;
    setIntegerOption(options, u"※マークを付与する", 0);
    suite.configure(command, options);
    // The flag is read through a free function, not through the suite, so it is shared state that
    // every configure sets anew.
    EXPECT_FALSE(candidateMarkEnabled());
    setIntegerOption(options, u"※マークを付与する", 1);
    suite.configure(command, options);
    EXPECT_TRUE(candidateMarkEnabled());
    // A text value counts as absent.
    setStringOption(options, u"※マークを付与する", u"1");
    suite.configure(command, options);
    EXPECT_FALSE(candidateMarkEnabled());
    // Puts the shared flag back on, so that tests which run later do not inherit the false left by
    // the last configure.
    setCandidateMarkEnabled(true);
}

TEST_F(FunctionSuiteTest, RuleSetMembersShareOneIdentifier) {
    ProofRuleSet set;
    EXPECT_FALSE(set.isEnabled());
    set.add(new LoggingRule(log, "a", u"誤字脱字", 1, true, 10));
    set.add(new LoggingRule(log, "b", u"誤字脱字", 2, true, 10));
    try {
        // The first two members have identifier 10, so 11 is refused and the set keeps two
        // members.
        set.add(new LoggingRule(log, "c", u"誤字脱字", 1, true, 11));
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getCode(), 0);
        EXPECT_EQ(e.latestMessage(), u"ProofRuleSet::add() - 機能IDの設定が不適切");
    }
    EXPECT_EQ(set.members().size(), 2u);

    // Before configure no member is enabled, so the set needs no analysis. Afterwards the needs 1
    // and 2 combine to 3.
    EXPECT_EQ(set.needsMorphAnalysis(), 0u);
    setIntegerOption(options, u"誤字脱字", 1);
    set.configure(command, options);
    EXPECT_TRUE(set.isEnabled());
    EXPECT_EQ(set.needsMorphAnalysis(), 3u);
    set.release();
    EXPECT_EQ(log, (std::vector<std::string>{"a.configure", "b.configure", "a.release", "b.release"}));
}

}  // namespace
}  // namespace zmprf
