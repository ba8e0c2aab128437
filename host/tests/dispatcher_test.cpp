// The request dispatcher and the command base, in process with the real bridge.
#include "host/checker_cmd.h"
#include "host/command_factory.h"
#include "host/request_dispatcher.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ferro::host;
using nlohmann::json;

// A command that only records which factory member made it and with what.
class ProbeCmd : public CCheckerCmd {
 public:
  // Copies what it needs from the request; an absent text leaves the string empty. The kind passed
  // to the base is always unknown, so tests tell probes apart by made.
  ProbeCmd(JSONParserWrapper* bridge, std::string made, const RequestFields& request, int* destroyed)
      : CCheckerCmd(bridge, CommandKind::unknown), made(std::move(made)), destroyed_(destroyed) {
    if (request.text) text = request.text;  // the texts live only during the callback
    presetID = request.presetID;
    options.assign(request.options.begin(), request.options.end());
    optArraySize = request.optArraySize;
    ignoreKey = request.ignoreKey;
  }
  ~ProbeCmd() override {
    if (destroyed_) ++*destroyed_;
  }
  std::string made;
  std::u16string text;
  int presetID = 0;
  std::vector<OPTDATABASE> options;
  int optArraySize = 0;
  std::uint32_t ignoreKey = 0;

 private:
  // Points to the factory's counter, so the factory must outlive the commands it made; the tests
  // declare it before the dispatcher.
  int* destroyed_;
};

class ProbeFactory : public CommandFactory {
 public:
  mutable int destroyed = 0;
// Each member returns a probe carrying its own label, so a test sees which one the dispatcher
// picked. The counter is mutable because these overrides are const yet hand out a pointer through
// which it changes.
#define PROBE(member, label)                                                                                    \
  std::unique_ptr<CCheckerCmd> member(JSONParserWrapper* bridge, const RequestFields& request) const override { \
    return std::make_unique<ProbeCmd>(bridge, label, request, &destroyed);                                      \
  }
  PROBE(makeProofreadPreset, "preset")
  PROBE(makeProofreadOptions, "options")
  PROBE(makeVersion, "version")
  PROBE(makeAllPresetNames, "presetNames")
  PROBE(makePresetByID, "presetByID")
  PROBE(makeAppendIgnoreData, "appendIgnoreData")
  PROBE(makeUnknown, "unknown")
#undef PROBE
};

// The dispatcher keeps ownership, so the pointer is good only while that command stays stored
// there. Null means either no command or one that is not a probe.
const ProbeCmd* dispatch(CRequestDispatcher& dispatcher, const std::string& body) {
  dispatcher.Parse(body.data(), static_cast<int>(body.size()));
  return dynamic_cast<const ProbeCmd*>(dispatcher.command());
}

// The rows pin the order of choice. A function, even an empty one, decides before text and preset,
// and its name must match exactly in case and spacing. Without it a text is required; then an
// option list, even empty, or a preset other than -1 selects the command, so -2 still reaches the
// preset member. A text with neither goes to the unknown member.
TEST(RequestDispatcher, ChoosesTheCommandFromTheRequestFields) {
  struct Case {
    const char* body;
    const char* made;  // nullptr: no command
  };
  const Case cases[] = {
      {R"({"text":"本文","presetID":0})", "preset"},
      {R"({"text":"本文","presetID":7})", "preset"},  // its own check answers 302
      {R"({"text":"","presetID":-2})", "preset"},
      {R"({"text":"本文"})", "unknown"},  // presetID -1 and no option list
      {R"({"text":"本文","options":[]})", "options"},
      {R"({"text":"本文","options":[{"id":40,"value":5}]})", "options"},
      {R"({"presetID":0})", nullptr},  // no text, no function
      {R"({"options":[]})", nullptr},
      {R"({"function":"getVersion"})", "version"},
      {R"({"function":"getVersion","text":"本文","presetID":0})", "version"},
      {R"({"function":"getAllPresetNames"})", "presetNames"},
      {R"({"function":"getPresetByID","presetID":3})", "presetByID"},
      {R"({"function":"appendIgnoreData","ignoreKey":3735928559})", "appendIgnoreData"},
      {R"({"function":"getversion"})", "unknown"},
      {R"({"function":"getVersion "})", "unknown"},
      {R"({"function":""})", "unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ProbeFactory factory;
    CRequestDispatcher dispatcher(factory);
    const ProbeCmd* command = dispatch(dispatcher, c.body);
    if (c.made == nullptr) {
      // Asks the dispatcher itself, since the cast in dispatch would also give null for a command
      // of another type.
      EXPECT_EQ(dispatcher.command(), nullptr);
      continue;
    }
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->made, c.made);
  }
}

TEST(RequestDispatcher, CommandsReceiveCopiesOfTheRequestFields) {
  ProbeFactory factory;
  CRequestDispatcher dispatcher(factory);
  const ProbeCmd* options =
      dispatch(dispatcher, R"({"text":"一行目\n𠮷","options":[{"id":40,"value":12},{"id":46,"value":0}]})");
  ASSERT_NE(options, nullptr);
  // The JSON escape has become a real line feed, and the last character, outside the basic plane,
  // must arrive as a surrogate pair.
  EXPECT_EQ(options->text, u"一行目\n𠮷");
  EXPECT_EQ(options->optArraySize, 2);
  ASSERT_EQ(options->options.size(), 2u);
  EXPECT_EQ(options->options[1].number, 46);
  EXPECT_EQ(options->options[0].value, 12);

  CRequestDispatcher second(factory);
  // This key is above 2147483647, the largest signed 32-bit value, so the check shows that it is
  // carried as unsigned.
  const ProbeCmd* ignore = dispatch(second, R"({"function":"appendIgnoreData","ignoreKey":3735928559})");
  ASSERT_NE(ignore, nullptr);
  EXPECT_EQ(ignore->ignoreKey, 3735928559u);
}

// Calls the callback directly to follow ownership: storing the preset command destroys the version
// command, making the count 1, and leaving the scope destroys the stored one, making it 2. A call
// with neither text nor function creates nothing and returns false.
TEST(RequestDispatcher, ALaterCallbackReplacesTheEarlierCommand) {
  ProbeFactory factory;
  {
    CRequestDispatcher dispatcher(factory);
    EXPECT_TRUE(dispatcher.CreateCommand(nullptr, u"getVersion", -1, nullptr, -1, 0));
    EXPECT_TRUE(dispatcher.CreateCommand(u"本文", nullptr, 2, nullptr, -1, 0));
    EXPECT_EQ(factory.destroyed, 1);
    EXPECT_EQ(dynamic_cast<const ProbeCmd*>(dispatcher.command())->made, "preset");
    EXPECT_FALSE(dispatcher.CreateCommand(nullptr, nullptr, 2, nullptr, -1, 0));  // keeps the stored command
    EXPECT_NE(dispatcher.command(), nullptr);
  }
  EXPECT_EQ(factory.destroyed, 2);
}

// Uses the dispatcher's default factory and compares kinds. A preset and an option list both give
// proofread here, so telling those two apart is left to the probe table above.
TEST(RequestDispatcher, TheHostsFactoryMakesEachCommand) {
  const std::pair<std::string, CommandKind> cases[] = {
      {R"({"function":"getVersion"})", CommandKind::version},
      {R"({"function":"getAllPresetNames"})", CommandKind::presetNames},
      {R"({"function":"getPresetByID","presetID":3})", CommandKind::presetByID},
      {R"({"function":"appendIgnoreData","ignoreKey":7})", CommandKind::appendIgnoreData},
      {R"({"text":"本文","presetID":0})", CommandKind::proofread},
      {R"({"text":"本文","options":[{"id":0,"value":1}]})", CommandKind::proofread},
      {R"({"text":"本文"})", CommandKind::unknown},
      {R"({"function":"getversion"})", CommandKind::unknown},
  };
  for (const auto& [body, kind] : cases) {
    CRequestDispatcher dispatcher;
    dispatcher.Parse(body.data(), static_cast<int>(body.size()));
    ASSERT_NE(dispatcher.command(), nullptr) << body;
    EXPECT_EQ(dispatcher.command()->kind(), kind) << body;
  }
}

// A command whose steps are scripted by the test.
class ScriptedCmd : public CCheckerCmd {
 public:
  explicit ScriptedCmd(JSONParserWrapper* bridge) : CCheckerCmd(bridge, CommandKind::proofread) {}
  // The default steps succeed, so a test replaces just the step it is about.
  std::function<bool(ScriptedCmd&)> validate = [](ScriptedCmd&) { return true; };
  std::function<bool(ScriptedCmd&)> prepare = [](ScriptedCmd&) { return true; };
  std::function<bool(ScriptedCmd&)> execute = [](ScriptedCmd&) { return true; };
  std::string steps;
  JSONParserWrapper* bridge() { return m_bridge; }
  char** answerSlot() { return &m_answer; }
  unsigned int* lengthSlot() { return &m_answerLength; }

 protected:
  // The comma operator logs the letter before the script runs, so a step that fails still shows in
  // steps. Finish has no script: the base version does the closing work.
  bool Validate() override { return steps += "V", validate(*this); }
  bool Prepare() override { return steps += "P", prepare(*this); }
  bool Execute() override { return steps += "E", execute(*this); }
  bool Finish() override { return steps += "F", CCheckerCmd::Finish(); }
};

// Gives JSON null when there is no answer. The length check holds that answerLength leaves out the
// terminating zero and that the text has no zero inside.
json answerOf(const CCheckerCmd& command) {
  if (command.answer() == nullptr) return json();
  EXPECT_EQ(std::strlen(command.answer()), command.answerLength());
  return json::parse(command.answer());
}

// Pins the control flow of Run: a refusal by Validate ends it at once, yet an answer with the
// status is still made; once Validate has passed, Finish runs even when Prepare or Execute fails.
TEST(CheckerCommand, RunsItsStepsAndEndsTheAnswerWithItsStatus) {
  JSONParserWrapper bridge;
  const json plain302 = json::parse(R"({"version":"1.0","statusCode":302,"statusType":"ERROR","reason":""})");

  ScriptedCmd refused(&bridge);
  refused.validate = [](ScriptedCmd& c) { return c.SetError(302, u""), false; };
  EXPECT_FALSE(refused.Run());
  EXPECT_EQ(refused.steps, "V");
  EXPECT_EQ(answerOf(refused), plain302);

  // Validate may refuse without an error: the plain answer then says SUCCESS.
  ScriptedCmd empty(&bridge);
  empty.validate = [](ScriptedCmd&) { return false; };
  EXPECT_FALSE(empty.Run());
  EXPECT_EQ(answerOf(empty)["statusType"], "SUCCESS");
  EXPECT_EQ(answerOf(empty)["statusCode"], 200);

  ScriptedCmd unprepared(&bridge);
  unprepared.prepare = [](ScriptedCmd&) { return false; };
  EXPECT_FALSE(unprepared.Run());
  EXPECT_EQ(unprepared.steps, "VPF");
  EXPECT_EQ(unprepared.answer(), nullptr);  // no answer started, no error: nothing to say

  ScriptedCmd failed(&bridge);
  failed.execute = [](ScriptedCmd& c) { return c.SetError(309, u""), false; };
  EXPECT_FALSE(failed.Run());
  EXPECT_EQ(failed.steps, "VPEF");
  EXPECT_EQ(answerOf(failed)["statusCode"], 309);

  ScriptedCmd warned(&bridge);
  // A warning does not stop the run: Run returns true, and the status fields are added to the
  // answer that Execute started.
  warned.validate = [](ScriptedCmd& c) { return c.SetWarning(400, u""), true; };
  warned.execute = [](ScriptedCmd& c) {
    return c.bridge()->GenerateProofreadResultString(u"1.0", c.answerSlot(), c.lengthSlot());
  };
  EXPECT_TRUE(warned.Run());
  EXPECT_EQ(answerOf(warned), json::parse(R"({"version":"1.0","findings":[],"statusCode":400,)"
                                          R"("statusType":"WARNING","reason":""})"));

  // An error after the answer was started keeps the answer and ends it with the error status.
  ScriptedCmd tooMany(&bridge);
  tooMany.execute = [](ScriptedCmd& c) {
    c.bridge()->GenerateProofreadResultString(u"1.0", c.answerSlot(), c.lengthSlot());
    return c.SetError(305, u"10000"), false;
  };
  EXPECT_FALSE(tooMany.Run());
  EXPECT_EQ(answerOf(tooMany), json::parse(R"({"version":"1.0","findings":[],"statusCode":305,)"
                                           R"("statusType":"ERROR","reason":"10000"})"));

  // Without a bridge, Run fails before Validate, so no step is logged.
  ScriptedCmd detached(nullptr);
  EXPECT_FALSE(detached.Run());
  EXPECT_EQ(detached.steps, "");
}

// These names are the statusType values seen in the answers above, with success, error and warning
// numbered 0, 1 and 2.
TEST(CheckerCommand, StatusNames) {
  EXPECT_EQ(std::u16string(GetStatusName(0)), u"SUCCESS");
  EXPECT_EQ(std::u16string(GetStatusName(1)), u"ERROR");
  EXPECT_EQ(std::u16string(GetStatusName(2)), u"WARNING");
}

}  // namespace
