// Closing the family's running applications: fake applications own windows and answer the quit messages.
#include <gtest/gtest.h>

#include "check_fixture.h"
#include "platform/tests/temp_folder.h"
#include "setupcheck/result_file.h"

namespace ferro::setupcheck::testing {
namespace {

using Log = std::vector<std::string>;
using Waits = std::vector<std::chrono::milliseconds>;

// Adds registry set-up to the shared fixture. The fixture's wait callback lets each fake
// application handle its pending messages, so a window told to close in one pass is gone before
// the next pass looks for it.
class ClosingTest : public CheckFixture {
 protected:
  // The data is "title,class,type"; `name` only labels the entry, so writing the same name again
  // replaces the earlier caption.
  void caption(const std::u16string& name, const std::u16string& data) { setString(family.captionKey, name, data); }
  // Makes the word processor count as installed.
  void installWordProcessor() {
    // All three settings are needed: the group selection, the folder value and the program file in
    // that folder. With any one absent, IsWordProcessorInstalled returns false.
    setNumber(family.fileGroupSelectionKey, family.wordProcessorGroupValue, 1);
    setString(family.folderKey, family.wordProcessorFolderValue, folder("writer"));
    makeFile("writer", family.wordProcessorProgram);
  }
};

TEST_F(ClosingTest, NothingRunningNeedsOnePassAndNoWait) {
  std::string result = temp.file("result.txt");
  CommandLine commandLine{platform::fromUtf8(result)};
  EXPECT_EQ(RunCheck(commandLine, context()), 0);
  // The settling wait belongs to a closing that found something; when the first pass finds no
  // window, neither wait takes place.
  EXPECT_EQ(waits, Waits{});
  EXPECT_EQ(platform::testing::readAll(result), ResultFileBytes(CheckResultMessage(false)));
}

TEST_F(ClosingTest, AResidentToolIsClosedByItsTitle) {
  // No caption entry is written, so the window can be found only through the family's own list of
  // resident titles, whatever its class.
  FakeApp& launcher = app(family.residentTitles[2], u"AnyClass", true);
  EXPECT_EQ(CloseRunningAppsWithWait(context()), 0);
  EXPECT_EQ(launcher.log(), Log{"CLOSE"});
  EXPECT_TRUE(launcher.closed());
  EXPECT_EQ(waits, (Waits{1000ms, 2000ms}));  // one wait, then the settling wait
}

TEST_F(ClosingTest, AResidentApplicationAnswersAndCloses) {
  caption(u"sync", u"Velmora Sync,VelmoraSyncClass");  // no type: 1
  // Invisible on purpose: a visible window of type 1 is left alone and would receive no message.
  FakeApp& sync = app(u"Velmora Sync", u"VelmoraSyncClass", false);
  std::string result = temp.file("result.txt");
  EXPECT_EQ(RunCheck(CommandLine{platform::fromUtf8(result)}, context()), 0);
  // Mode 2 sends the resident request first, then the quit request, and never asks METRO 7. The
  // default answers are all 1, so WM_CLOSE follows.
  EXPECT_EQ(sync.log(), (Log{"TSR 3", "METRO 3", "CLOSE"}));
  EXPECT_TRUE(sync.closed());
  EXPECT_EQ(waits, (Waits{1000ms, 2000ms}));
  EXPECT_EQ(platform::testing::readAll(result), ResultFileBytes(CheckResultMessage(false)));
}

TEST_F(ClosingTest, AVisibleTypeOneWindowIsLeftAlone) {
  caption(u"sync", u"Velmora Sync,VelmoraSyncClass,1");
  FakeApp& sync = app(u"Velmora Sync", u"VelmoraSyncClass", true);
  // A window left alone counts as not found, so the result is 0 although it stays open.
  EXPECT_EQ(CloseRunningAppsWithWait(context()), 0);
  // Without this, a message still waiting in the window's queue would be absent from the log and
  // the empty log would prove nothing.
  syncApps();
  EXPECT_EQ(sync.log(), Log{});
  EXPECT_FALSE(sync.closed());
  EXPECT_EQ(waits, Waits{});
}

TEST_F(ClosingTest, AnInvisibleWindowThatRefusesKeepsTheCheckWaitingUntilThirtyWaits) {
  caption(u"sync", u"Velmora Sync,VelmoraSyncClass,1");
  FakeApp& sync = app(u"Velmora Sync", u"VelmoraSyncClass", false, FakeAnswers{0, 0, 0});
  std::string result = temp.file("result.txt");
  EXPECT_EQ(RunCheck(CommandLine{platform::fromUtf8(result)}, context()), 1);
  // No 2000 ms entry at the end: giving up skips the settling wait.
  EXPECT_EQ(waits, Waits(30, 1000ms));
  syncApps();
  Log expected;
  // 30 waits lie between 31 passes, and each pass sends two messages, which makes 62 log entries.
  for (int pass = 0; pass < 31; ++pass) expected.insert(expected.end(), {"TSR 3", "METRO 3"});
  EXPECT_EQ(sync.log(), expected);  // asked on every pass, never closed
  EXPECT_FALSE(sync.closed());
  EXPECT_EQ(platform::testing::readAll(result), ResultFileBytes(CheckResultMessage(true)));
}

TEST_F(ClosingTest, AWindowThatNeverAnswersCannotHoldTheCheckUp) {
  caption(u"sync", u"Velmora Sync,VelmoraSyncClass,1");
  app(u"Velmora Sync", u"VelmoraSyncClass", false, {}, /*hung=*/true);
  // Every unanswered message costs the whole timeout. With 5 ms, 31 passes of two messages take
  // about 310 ms; the fixture's default of 10 s would take over ten minutes.
  CheckContext bounded = context(5ms);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CloseRunningAppsWithWait(bounded), 1);  // no answer counts as 0: found but not closed
  EXPECT_EQ(waits.size(), 30u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
}

// Mode 2 answers: the window is closed when the quit request is answered 1 or the resident request non-zero.
TEST_F(ClosingTest, CaptionListAnswersDecideTheClosing) {
  struct Row {
    FakeAnswers answers;
    bool closed;
  };
  // Answers are in the order resident, mayQuit, quit. {5, 0, 2} closes because 5 is non-zero,
  // though 2 is no consent; {0, 1, 2} stays open because the quit answer must be exactly 1 and
  // mayQuit is not asked for in this mode.
  const Row rows[] = {{{0, 0, 0}, false}, {{1, 0, 0}, true}, {{0, 0, 1}, true}, {{5, 0, 2}, true}, {{0, 1, 2}, false}};
  for (const Row& row : rows) {
    FakeApp& sync = app(u"Velmora Sync", u"VelmoraSyncClass", false, row.answers);
    // The return value is 1 in every row: it reports that a window was found, not that it was
    // closed.
    EXPECT_EQ(CloseAppWindow(context(), u"Velmora Sync", u"VelmoraSyncClass", CloseMode::captionList, 1), 1);
    sync.sync();
    Log expected{"TSR 3", "METRO 3"};
    if (row.closed) expected.push_back("CLOSE");
    EXPECT_EQ(sync.log(), expected) << row.answers.resident << " " << row.answers.quit;
    // Only the list used by syncApps is emptied. The fixture still owns the application, so a
    // window that refused stays open during later rows, whose log checks need the newer window to
    // be the one found.
    apps.clear();
  }
}

TEST_F(ClosingTest, TheWordProcessorIsAskedWhetherItMayQuitAndClosedInAnyCase) {
  installWordProcessor();
  caption(u"sync", u"Velmora Sync,VelmoraSyncClass,2");  // not looked at while the word processor is installed
  FakeApp& other = app(u"Velmora Sync", u"VelmoraSyncClass", false);
  // Answering METRO 7 with 1 brings on METRO 3; the 0 given to that one does not prevent the
  // closing.
  FakeApp& willing = app(family.wordProcessorTitle, family.wordProcessorClass, false, FakeAnswers{0, 1, 0});
  EXPECT_EQ(CloseRunningAppsWithWait(context()), 0);
  EXPECT_EQ(willing.log(), (Log{"TSR 3", "METRO 7", "METRO 3", "CLOSE"}));
  // A 0 to METRO 7 skips METRO 3, yet WM_CLOSE is still sent.
  FakeApp& unwilling = app(family.wordProcessorTitle, family.wordProcessorClass, false, FakeAnswers{0, 0, 0});
  EXPECT_EQ(CloseRunningAppsWithWait(context()), 0);
  EXPECT_EQ(unwilling.log(), (Log{"TSR 3", "METRO 7", "CLOSE"}));
  syncApps();
  EXPECT_EQ(other.log(), Log{});
}

TEST_F(ClosingTest, WordProcessorCountsAsInstalledOnlyWithSelectionFolderAndProgram) {
  EXPECT_FALSE(IsWordProcessorInstalled(context()));
  setString(family.folderKey, family.wordProcessorFolderValue, folder("writer"));
  makeFile("writer", family.wordProcessorProgram);
  EXPECT_FALSE(IsWordProcessorInstalled(context()));  // not selected
  setNumber(family.fileGroupSelectionKey, family.wordProcessorGroupValue, 0);
  EXPECT_FALSE(IsWordProcessorInstalled(context()));
  setString(family.fileGroupSelectionKey, family.wordProcessorGroupValue, u"");
  EXPECT_FALSE(IsWordProcessorInstalled(context()));
  // The selection is accepted as text or as a number; 1 selects the group in both forms.
  setString(family.fileGroupSelectionKey, family.wordProcessorGroupValue, u"1");
  EXPECT_TRUE(IsWordProcessorInstalled(context()));
  setNumber(family.fileGroupSelectionKey, family.wordProcessorGroupValue, 1);
  EXPECT_TRUE(IsWordProcessorInstalled(context()));
  // The registry still names the group and folder here, so the result now depends on the program
  // file alone.
  std::filesystem::remove(temp.path() / "writer" / platform::toUtf8(family.wordProcessorProgram));
  EXPECT_FALSE(IsWordProcessorInstalled(context()));
}

TEST_F(ClosingTest, WindowTypesAndCaptionForms) {
  struct Row {
    std::u16string data;
    bool handled;  // the window is found and closed
  };
  const Row rows[] = {
      {u"Velmora Sync,VelmoraSyncClass,2", true},  // type 2: closed without asking
      {u"Velmora Sync,,2", true},                  // no class: any class
      {u"Velmora Sync,OtherClass,2", false},
      {u"Velmora Sync,VelmoraSyncClass,3", false},  // other types are not handled
      {u"Velmora Sync,VelmoraSyncClass,x", false},
      {u"Velmora Sync,VelmoraSyncClass,2,extra", false},  // more than three parts: passed over
  };
  for (const Row& row : rows) {
    // Visible, so the handled rows also show that type 2 ignores visibility, unlike type 1.
    FakeApp& sync = app(u"Velmora Sync", u"VelmoraSyncClass", true);
    caption(u"sync", row.data);
    EXPECT_EQ(CloseCaptionListWindows(context()), row.handled ? 1 : 0) << platform::toUtf8(row.data);
    // Waits until a closed window is really gone, so that the next row starts without it.
    sync.sync();
    EXPECT_EQ(sync.log(), row.handled ? Log{"CLOSE"} : Log{}) << platform::toUtf8(row.data);
    apps.clear();
  }
}

TEST_F(ClosingTest, TheCaptionListStopsAtTheFirstWindowFound) {
  setNumber(family.captionKey, u"number", 7);  // not a caption: skipped
  caption(u"first", u"Velmora Sync,,2");
  caption(u"second", u"Velmora Chart,,2");
  FakeApp& first = app(u"Velmora Sync", u"A", false);
  // This window matches its own caption, so its empty log can only come from the listing having
  // stopped at the first one.
  FakeApp& second = app(u"Velmora Chart", u"B", false);
  EXPECT_EQ(CloseCaptionListWindows(context()), 1);
  syncApps();
  EXPECT_EQ(first.log(), Log{"CLOSE"});
  EXPECT_EQ(second.log(), Log{});
}

TEST_F(ClosingTest, TheMailWindowCarriesTheProfileUserName) {
  caption(u"mail", family.profileTitle + u",,2");
  // Its title equals the caption exactly, yet it must stay untouched: for this caption the title
  // looked for is the caption followed by " - " and the user name.
  FakeApp& bare = app(family.profileTitle, u"MailClass", false);
  FakeApp& mail = app(family.profileTitle + u" - 花子", u"MailClass", false);
  EXPECT_EQ(CloseCaptionListWindows(context()), 0);  // no profile: not looked for at all
  // CurrentProfile holds the name of the subkey in which UserName is then read, so both values are
  // needed.
  setString(family.profileKey, u"CurrentProfile", u"Office");
  setString(family.profileKey + u"\\Office", u"UserName", u"花子");
  EXPECT_EQ(GetCurrentProfileUserName(context()), u"花子");
  EXPECT_EQ(CloseCaptionListWindows(context()), 1);
  syncApps();
  EXPECT_EQ(mail.log(), Log{"CLOSE"});
  EXPECT_EQ(bare.log(), Log{});
}

TEST_F(ClosingTest, TheEditionWindowIsLookedForWithItsSuffixToo) {
  caption(u"viewer", family.editionTitle + u",,2");
  // Only the suffixed title exists on the desktop, so a lookup of the plain caption alone would
  // return 0.
  FakeApp& pro = app(family.editionTitle + family.editionSuffix, u"ViewerClass", false);
  EXPECT_EQ(CloseCaptionListWindows(context()), 1);
  pro.sync();
  EXPECT_EQ(pro.log(), Log{"CLOSE"});
}

}  // namespace
}  // namespace ferro::setupcheck::testing
