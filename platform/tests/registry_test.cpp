/*
 * Drives the registry store through its public calls and compares both the returned statuses and
 * the JSON files left on disk. The fixture points FERROLINT_REGISTRY_DIR at a temporary folder, so
 * user.json and machine.json start out absent in each test. Some tests plant a file by hand and
 * then read it, and others fork processes that write the same user.json while the parent waits,
 * removes or kills. Those tests judge the stored result only after the children have been reaped,
 * because a running child could still change the file.
 */
#include "platform/registry.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "platform/fs.h"
#include "temp_folder.h"

namespace ferro::platform {
namespace {

using testing::ScopedEnv;
using testing::TempFolder;

constexpr auto kUser = RegistryScope::currentUser;
constexpr auto kMachine = RegistryScope::machine;
const std::u16string kKey = u"Software\\Velmora\\Ferrolint";

// Forks `count` children that each run `body(index)` and exit 0 when it answers true.
std::vector<pid_t> forkWriters(int count, const std::function<bool(int)>& body) {
  std::vector<pid_t> children;
  for (int c = 0; c < count; ++c) {
    // The child inherits the fixture, with its folder path and environment, so its writes land in
    // the store the parent checks later.
    pid_t pid = ::fork();
    // _exit ends the child without running destructors or exit handlers, so clean-up of the
    // fixture and the rest of the test run stay with the parent.
    if (pid == 0) ::_exit(body(c) ? 0 : 1);
    EXPECT_GE(pid, 0);
    // Only real process ids are kept. A failed fork gives -1, which waitpid would take to mean
    // whichever child ends first.
    if (pid > 0) children.push_back(pid);
  }
  return children;
}

void expectEverySucceeded(const std::vector<pid_t>& children) {
  // Waits for each child in turn, so no writer from the list is still running when this returns.
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit code, so WIFEXITED is asked before WEXITSTATUS is
    // read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

class RegistryTest : public ::testing::Test {
 protected:
  // Must be declared before env_, whose initializer reads its path. Members are destroyed in
  // reverse order, so the variable is given up before the folder object goes.
  TempFolder folder_;
  ScopedEnv env_{"FERROLINT_REGISTRY_DIR", folder_.path().string()};
};

TEST_F(RegistryTest, FilesLiveInTheConfiguredFolder) {
  EXPECT_EQ(registryFile(kMachine), folder_.path() / "machine.json");
  EXPECT_EQ(registryFile(kUser), folder_.path() / "user.json");
  // These two overrides last until the end of the test and are destroyed before the fixture's own
  // env_. Only computed paths are compared from here on, and no value is written to those places.
  ScopedEnv unset("FERROLINT_REGISTRY_DIR", "");
  ScopedEnv config("XDG_CONFIG_HOME", "/home/someone/.cfg");
  EXPECT_EQ(registryFile(kMachine), "/etc/ferrolint/registry/machine.json");
  EXPECT_EQ(registryFile(kUser), "/home/someone/.cfg/ferrolint/registry/user.json");
}

TEST_F(RegistryTest, TypedValuesWithCaseInsensitiveNames) {
  ASSERT_EQ(registryWrite(kUser, kKey, u"ClientID4", std::u16string(u"\u30C6\u30B9\u30C8-1")), RegistryStatus::ok);
  // The largest 32-bit value would come back changed if the number passed through a signed 32-bit
  // type on its way to or from the file.
  ASSERT_EQ(registryWrite(kUser, kKey, u"log", std::uint32_t{0xFFFFFFFF}), RegistryStatus::ok);

  std::u16string text;
  // Key and value name are both spelled differently from the write, so finding the text proves
  // that each is matched without regard to case.
  EXPECT_EQ(registryReadString(kUser, u"software\\VELMORA\\ferrolint", u"clientid4", text), RegistryStatus::ok);
  EXPECT_EQ(text, u"\u30C6\u30B9\u30C8-1");
  std::uint32_t number = 0;
  EXPECT_EQ(registryReadNumber(kUser, kKey, u"LOG", number), RegistryStatus::ok);
  EXPECT_EQ(number, 0xFFFFFFFFu);

  // Type is checked; missing names and keys are told apart from other failures.
  EXPECT_EQ(registryReadString(kUser, kKey, u"log", text), RegistryStatus::wrongType);
  // The same check in the other direction: a string is not converted to a number.
  EXPECT_EQ(registryReadNumber(kUser, kKey, u"ClientID4", number), RegistryStatus::wrongType);
  EXPECT_EQ(registryReadString(kUser, kKey, u"absent", text), RegistryStatus::notFound);
  EXPECT_EQ(registryReadString(kUser, u"Software\\Other", u"x", text), RegistryStatus::notFound);
  EXPECT_EQ(registryReadString(kMachine, kKey, u"ClientID4", text), RegistryStatus::notFound);  // other scope

  // Overwriting keeps the first spelling of the name and may change the type.
  ASSERT_EQ(registryWrite(kUser, kKey, u"LOG", std::u16string(u"on")), RegistryStatus::ok);
  std::vector<RegistryValueInfo> values;
  ASSERT_EQ(registryListValues(kUser, kKey, values), RegistryStatus::ok);
  // Still two values: LOG replaced log and did not add a third entry.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].name, u"ClientID4");
  EXPECT_EQ(values[1].name, u"log");
  EXPECT_EQ(values[1].type, RegistryType::string);
}

TEST_F(RegistryTest, KeysSubkeysAndDeletion) {
  // Only the deepest key is written here. The checks below rely on Common and Setup coming into
  // being along the way.
  ASSERT_EQ(
      registryWrite(kMachine, u"Software\\Velmora\\Common\\Setup\\Folder", u"ZMDIC", std::u16string(u"/usr/share/dic")),
      RegistryStatus::ok);
  ASSERT_EQ(registryCreateKey(kMachine, u"Software\\Velmora\\ferrolint"), RegistryStatus::ok);
  // Creating a key that exists answers ok and keeps the first spelling, which is why the listing
  // below shows the lower-case ferrolint.
  ASSERT_EQ(registryCreateKey(kMachine, u"Software\\Velmora\\Ferrolint"), RegistryStatus::ok);  // same key

  std::vector<std::u16string> subkeys;
  ASSERT_EQ(registryListSubkeys(kMachine, u"software\\velmora", subkeys), RegistryStatus::ok);
  // Only direct children are listed, so Setup and Folder do not appear.
  EXPECT_EQ(subkeys, (std::vector<std::u16string>{u"Common", u"ferrolint"}));
  // An empty key stands for the root, whose only child is Software.
  ASSERT_EQ(registryListSubkeys(kMachine, u"", subkeys), RegistryStatus::ok);
  EXPECT_EQ(subkeys, std::vector<std::u16string>{u"Software"});
  EXPECT_EQ(registryKeyExists(kMachine, u"Software\\Velmora\\Common\\Setup"), RegistryStatus::ok);

  EXPECT_EQ(registryDeleteValue(kMachine, u"Software\\Velmora\\Common\\Setup\\Folder", u"zmdic"), RegistryStatus::ok);
  EXPECT_EQ(registryDeleteValue(kMachine, u"Software\\Velmora\\Common\\Setup\\Folder", u"zmdic"),
            RegistryStatus::notFound);
  // Removing the last value leaves its key in place.
  EXPECT_EQ(registryKeyExists(kMachine, u"Software\\Velmora\\Common\\Setup\\Folder"), RegistryStatus::ok);

  EXPECT_EQ(registryDeleteKey(kMachine, u"SOFTWARE\\Velmora\\Common"), RegistryStatus::ok);  // with its subkeys
  EXPECT_EQ(registryKeyExists(kMachine, u"Software\\Velmora\\Common\\Setup\\Folder"), RegistryStatus::notFound);
  // The sibling under Velmora outlives the removal of Common, so a delete reaches downwards only.
  EXPECT_EQ(registryKeyExists(kMachine, u"Software\\Velmora\\Ferrolint"), RegistryStatus::ok);
  EXPECT_EQ(registryDeleteKey(kMachine, u"Software\\Velmora\\Common"), RegistryStatus::notFound);
  EXPECT_EQ(registryListSubkeys(kMachine, u"Software\\Velmora\\Common", subkeys), RegistryStatus::notFound);
}

TEST_F(RegistryTest, MalformedNamesAreRefused) {
  // The doubled separator in the last key leaves an empty part between a and b. The first two keys
  // have no part at all.
  for (const char16_t* key : {u"", u"\\", u"a\\\\b"}) {
    EXPECT_EQ(registryWrite(kUser, key, u"v", std::uint32_t{1}), RegistryStatus::invalidArgument);
  }
  // A leading or trailing separator is tolerated.
  EXPECT_EQ(registryWrite(kUser, u"\\Software\\X\\", u"v", std::uint32_t{1}), RegistryStatus::ok);
  std::uint32_t number = 0;
  // Reading without the outer separators finds the value, so both spellings name one key.
  EXPECT_EQ(registryReadNumber(kUser, u"Software\\X", u"v", number), RegistryStatus::ok);
}

TEST_F(RegistryTest, MissingFileReadsAsNotFound) {
  std::u16string text;
  EXPECT_EQ(registryReadString(kUser, kKey, u"x", text), RegistryStatus::notFound);
  EXPECT_EQ(registryDeleteKey(kUser, kKey), RegistryStatus::notFound);
  // The list starts with a leftover entry to show that the call clears its output even when there
  // is no file to read. Listing the root of an absent store answers ok, while deleting a key from
  // it answers notFound.
  std::vector<std::u16string> subkeys{u"stale"};
  EXPECT_EQ(registryListSubkeys(kUser, u"", subkeys), RegistryStatus::ok);
  EXPECT_TRUE(subkeys.empty());
}

TEST_F(RegistryTest, DamagedFileIsReportedAndLeftAlone) {
  // In order: text that is no JSON, another version number, a number below zero, a number one past
  // the 32-bit limit (4294967296 is 2 to the power 32), an unknown type, and two keys that differ
  // only in case and so would be one key.
  const std::string damaged[] = {
      "{ not json",
      R"({"format":"ferrolint-registry","version":2,"keys":{}})",
      R"({"format":"ferrolint-registry","version":1,"keys":{"A":{"v":{"type":"number","data":-1}}}})",
      R"({"format":"ferrolint-registry","version":1,"keys":{"A":{"v":{"type":"number","data":4294967296}}}})",
      R"({"format":"ferrolint-registry","version":1,"keys":{"A":{"v":{"type":"blob","data":"x"}}}})",
      R"({"format":"ferrolint-registry","version":1,"keys":{"A":{},"a":{}}})",
  };
  const auto file = folder_.path() / "user.json";
  for (const std::string& content : damaged) {
    SCOPED_TRACE(content);
    ASSERT_TRUE(writeFileAtomic(file, content));
    std::uint32_t number = 0;
    EXPECT_EQ(registryReadNumber(kUser, u"A", u"v", number), RegistryStatus::corrupt);
    // A write has to refuse as well. If it took the damaged file for an empty store, it would
    // replace content that a person might still repair.
    EXPECT_EQ(registryWrite(kUser, u"A", u"w", std::uint32_t{1}), RegistryStatus::corrupt);
    std::string after;
    ASSERT_TRUE(readFile(file, after));
    // The comparison is byte for byte, so even a reformatting of the damaged file would fail here.
    EXPECT_EQ(after, content);
  }
}

// Files as an editor may leave them: members in any order, members the store does not know, names given
// twice. A name given twice keeps its first place and its last value, as the JSON reading of the whole file
// gives it; the quick reader of plain files must read every plain file the same way.
TEST_F(RegistryTest, HandEditedFilesReadAsTheirJsonDocument) {
  // One planted file and what reading it must give. For a corrupt file the loop checks the status
  // alone, so v and values are placeholders there.
  struct Case {
    const char* content;
    RegistryStatus status;
    std::uint32_t v;                     // the number in K, value v, when status is ok
    std::vector<std::u16string> values;  // the value names of K in order
  };
  // In the third case K appears twice and the second object replaces the first entirely: the names
  // are w, v and v is 3. In the fourth, v appears twice inside one K, so it keeps its place before
  // s but takes the later number, 4. In the eighth the second "keys" wins, and its key, backslash
  // K backslash once the JSON escapes are read, is K without the outer separators, so K exists
  // with no values. The ninth is corrupt because K and backslash K become the same key.
  const Case cases[] = {
      {R"({"keys":{"K":{"v":{"data":7,"type":"number"},"s":{"type":"string","data":"x"}}},"version":1,
           "format":"ferrolint-registry"})",
       RegistryStatus::ok, 7, {u"v", u"s"}},
      {R"({"format":"ferrolint-registry","note":{"a":[1,{"b":null}]},"version":1,"extra":[[],{}],
           "keys":{"K":{"v":{"type":"number","data":8,"comment":{"x":[true,1.5,-2]}}},"Other":{}}})",
       RegistryStatus::ok, 8, {u"v"}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"number","data":1}},"L":{},
           "K":{"w":{"type":"number","data":2},"v":{"type":"number","data":3}}}})",
       RegistryStatus::ok, 3, {u"w", u"v"}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"number","data":1},
           "s":{"type":"string","data":"x"},"v":{"type":"number","data":4}}}})",
       RegistryStatus::ok, 4, {u"v", u"s"}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"string","data":5,"type":"number"}}}})",
       RegistryStatus::ok, 5, {u"v"}},
      {R"({"format":"other","version":2,"keys":[],"format":"ferrolint-registry","version":1,
           "keys":{"K":{"v":{"type":"number","data":6}}}})",
       RegistryStatus::ok, 6, {u"v"}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"number","data":6}}},"keys":5})",
       RegistryStatus::corrupt, 0, {}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"number","data":1}}},
           "keys":{"\\K\\":{}}})",
       RegistryStatus::ok, 0, {}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{},"\\K":{}}})", RegistryStatus::corrupt, 0, {}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"number","data":1},"V":{}}}})",
       RegistryStatus::corrupt, 0, {}},
      {R"({"format":"ferrolint-registry","version":1.0,"keys":{}})", RegistryStatus::corrupt, 0, {}},
      {R"({"format":"ferrolint-registry","version":1})", RegistryStatus::corrupt, 0, {}},
      {R"([{"format":"ferrolint-registry","version":1,"keys":{}}])", RegistryStatus::corrupt, 0, {}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"number"}}}})",
       RegistryStatus::corrupt, 0, {}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"number","data":"1"}}}})",
       RegistryStatus::corrupt, 0, {}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":[]}}})", RegistryStatus::corrupt, 0, {}},
      {R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"number","data":1}}}} x)",
       RegistryStatus::corrupt, 0, {}},
  };
  const auto file = folder_.path() / "machine.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    // Each case overwrites the same path within one process, so the store must notice the
    // replacement and not answer from the case before.
    ASSERT_TRUE(writeFileAtomic(file, c.content));
    std::uint32_t number = 0;
    std::vector<RegistryValueInfo> values;
    const RegistryStatus listed = registryListValues(kMachine, u"K", values);
    if (c.status == RegistryStatus::corrupt) {
      EXPECT_EQ(listed, RegistryStatus::corrupt);
      // Leaves before the value checks, since a corrupt file has no values to compare.
      continue;
    }
    ASSERT_EQ(listed, RegistryStatus::ok);
    std::vector<std::u16string> names;
    for (const RegistryValueInfo& value : values) names.push_back(value.name);
    EXPECT_EQ(names, c.values);
    // An existing key without values has no v to read.
    if (c.values.empty()) continue;
    // The planted files spell the key K and the value v. Asking for k and V shows that names from
    // a hand-written file are also matched without regard to case.
    ASSERT_EQ(registryReadNumber(kMachine, u"k", u"V", number), RegistryStatus::ok);
    EXPECT_EQ(number, c.v);
  }
}

// The store is parsed once per process and kept while the file stays the same; a file replaced by another
// writer or edited in place (same size, same inode, a later time) is read again.
TEST_F(RegistryTest, ChangesByOtherWritersAreSeen) {
  const auto file = folder_.path() / "user.json";
  // The two texts differ in one digit and have the same length, so the file size alone can never
  // give the change away.
  const std::string first =
      R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"number","data":1}}}})";
  const std::string second =
      R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"v":{"type":"number","data":2}}}})";
  ASSERT_TRUE(writeFileAtomic(file, first));
  std::uint32_t number = 0;
  ASSERT_EQ(registryReadNumber(kUser, u"K", u"V", number), RegistryStatus::ok);
  EXPECT_EQ(number, 1u);
  ASSERT_TRUE(writeFileAtomic(file, second));
  ASSERT_EQ(registryReadNumber(kUser, u"K", u"V", number), RegistryStatus::ok);
  EXPECT_EQ(number, 2u);
  {
    // Opening with in and out together keeps the existing file and does not truncate it, so the
    // first text is laid over the second on the same inode. The enclosing block closes the stream,
    // which flushes it, before the time is moved on.
    std::ofstream inPlace(file, std::ios::binary | std::ios::in | std::ios::out);
    inPlace.write(first.data(), static_cast<std::streamsize>(first.size()));
  }
  // An editor's save comes a clock tick later at least; the test does not wait for one.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
  ASSERT_EQ(registryReadNumber(kUser, u"K", u"V", number), RegistryStatus::ok);
  EXPECT_EQ(number, 1u);
  // After a write of its own, the process must read back 3 and not the 1 it had parsed before.
  ASSERT_EQ(registryWrite(kUser, u"K", u"v", std::uint32_t{3}), RegistryStatus::ok);
  ASSERT_EQ(registryReadNumber(kUser, u"k", u"v", number), RegistryStatus::ok);
  EXPECT_EQ(number, 3u);
  // With the file gone, the copy kept in memory must not answer in its place.
  ASSERT_EQ(::unlink(file.c_str()), 0);
  EXPECT_EQ(registryReadNumber(kUser, u"K", u"V", number), RegistryStatus::notFound);
}

TEST_F(RegistryTest, FileIsReadableJson) {
  ASSERT_EQ(registryWrite(kUser, kKey, u"log", std::uint32_t{1}), RegistryStatus::ok);
  std::string content;
  ASSERT_TRUE(readFile(folder_.path() / "user.json", content));
  // Undoing the C++ escapes leaves doubled backslashes, which is how JSON writes single ones. The
  // whole key path is one member name, not a chain of nested objects.
  EXPECT_NE(content.find("\"Software\\\\Velmora\\\\Ferrolint\""), std::string::npos);
  EXPECT_NE(content.find("\"type\": \"number\""), std::string::npos);
  // A hand-written file in the same layout is read.
  ASSERT_TRUE(writeFileAtomic(
      folder_.path() / "machine.json",
      R"({"format":"ferrolint-registry","version":1,"keys":{"K":{"Name":{"type":"string","data":"\u00e9"}}}})"));
  std::u16string text;
  EXPECT_EQ(registryReadString(kMachine, u"k", u"name", text), RegistryStatus::ok);
  // The raw string puts the six characters of the JSON escape into the file, so it is the store
  // that turns them into one letter.
  EXPECT_EQ(text, u"\u00E9");
}

TEST_F(RegistryTest, ConcurrentWritersLoseNothing) {
  constexpr int kChildren = 4;
  constexpr int kWrites = 10;
  const auto children = forkWriters(kChildren, [](int c) {
    bool ok = true;
    for (int i = 0; i < kWrites; ++i) {
      // The two letters come from the child and the round, so child 2 in round 3 writes vcd. No
      // name is used twice, and one lost update lowers the final count.
      std::u16string name = u"v" + std::u16string(1, char16_t(u'a' + c)) + std::u16string(1, char16_t(u'a' + i));
      // The test of ok comes first, so a child stops writing after its first failure and reports
      // it through its exit code.
      ok = ok && registryWrite(kUser, kKey, name, std::uint32_t(i)) == RegistryStatus::ok;
    }
    return ok;
  });
  expectEverySucceeded(children);
  std::vector<RegistryValueInfo> values;
  ASSERT_EQ(registryListValues(kUser, kKey, values), RegistryStatus::ok);
  // Four children with ten names each make 40 values.
  EXPECT_EQ(values.size(), static_cast<std::size_t>(kChildren * kWrites));
}

TEST_F(RegistryTest, MachineCallsCanBeRedirectedToTheUsersStore) {
  // The switch stays on until it is turned off again, so it affects every later machine call in
  // this process.
  registryRedirectMachineToUser(true);
  EXPECT_EQ(registryFile(kMachine), folder_.path() / "user.json");
  // The status is kept and checked only after the switch is back off. A failing ASSERT here would
  // leave the test at once with the redirection still on for the tests that follow.
  const RegistryStatus written = registryWrite(kMachine, u"Software\\Classes\\X", u"", std::u16string(u"y"));
  registryRedirectMachineToUser(false);
  ASSERT_EQ(written, RegistryStatus::ok);
  std::u16string text;
  EXPECT_EQ(registryReadString(kUser, u"Software\\Classes\\X", u"", text), RegistryStatus::ok);
  // With the switch off, the machine scope looks in its own file again, and the redirected write
  // never created one.
  EXPECT_EQ(registryReadString(kMachine, u"Software\\Classes\\X", u"", text), RegistryStatus::notFound);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "machine.json"));
}

TEST_F(RegistryTest, AStoreWithoutValuesIsRemovedWithItsLock) {
  bool removed = true;
  EXPECT_EQ(registryRemoveIfEmpty(kUser, removed), RegistryStatus::ok);  // no file at all

  ASSERT_EQ(registryWrite(kUser, kKey, u"log", std::uint32_t{1}), RegistryStatus::ok);
  // A key without values, used to show below that keys alone do not keep a store alive.
  ASSERT_EQ(registryCreateKey(kUser, u"Software\\Empty"), RegistryStatus::ok);
  EXPECT_EQ(registryRemoveIfEmpty(kUser, removed), RegistryStatus::ok);
  // The value log still exists, so the store has to stay.
  EXPECT_FALSE(removed);
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "user.json"));

  ASSERT_EQ(registryDeleteValue(kUser, kKey, u"log"), RegistryStatus::ok);
  EXPECT_EQ(registryRemoveIfEmpty(kUser, removed), RegistryStatus::ok);
  // Both keys are still there, but no value is left in either, and that is enough for removal.
  EXPECT_TRUE(removed);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "user.json"));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "user.json.lock"));
  std::uint32_t number = 0;
  // The values parsed earlier must not survive in memory once the file is removed.
  EXPECT_EQ(registryReadNumber(kUser, kKey, u"log", number), RegistryStatus::notFound);
}

// Writers that waited for the lock of a store being removed start over on the new lock: a value written is
// found again by its writer (a write lost with the old file would make the delete fail), and the store ends empty.
TEST_F(RegistryTest, WritersRacingARemovalLoseNothing) {
  constexpr int kRounds = 60;
  const auto children = forkWriters(2, [](int c) {
    bool ok = true;
    // Each child works on a name of its own, va or vb, so neither can delete the value the other
    // is about to delete.
    const std::u16string name = u"v" + std::u16string(1, char16_t(u'a' + c));
    for (int i = 0; i < kRounds && ok; ++i) {
      ok = registryWrite(kUser, kKey, name, std::uint32_t(i)) == RegistryStatus::ok &&
           registryDeleteValue(kUser, kKey, name) == RegistryStatus::ok;
    }
    return ok;
  });
  for (int i = 0; i < 300; ++i) {
    bool removed = false;
    // Whether a given call removes anything depends on timing, so only the status is checked.
    EXPECT_EQ(registryRemoveIfEmpty(kUser, removed), RegistryStatus::ok);
  }
  // The children must have finished before the listing, or a value between its write and its
  // delete could show up.
  expectEverySucceeded(children);
  std::vector<RegistryValueInfo> values;
  const RegistryStatus listed = registryListValues(kUser, kKey, values);
  // The answer depends on what came last: notFound if a removal followed the final delete, or an
  // empty list if the final delete found the key still in place.
  EXPECT_TRUE(listed == RegistryStatus::notFound || (listed == RegistryStatus::ok && values.empty()));
}

TEST_F(RegistryTest, WritersKilledAtRandomMomentsLeaveAWholeFileAndNoTemporaryAfterTheNextWrite) {
  // Each writer reports a value as written (one byte on a pipe) only after registryWrite answered ok.
  auto name = [](int round, int i) {
    // Round 23 with i 30 gives r3c-e: 23 splits into 3 and c, and 30 wraps to 4, the letter e.
    // Each round therefore has 26 names of its own, which its writer reuses.
    return u"r" + std::u16string(1, char16_t(u'0' + round % 10)) + std::u16string(1, char16_t(u'a' + round / 10)) +
           u"-" + std::u16string(1, char16_t(u'a' + i % 26));
  };
  // The fixed seed repeats the same waits on each run, though where the kill lands still depends
  // on scheduling.
  std::mt19937 random(55);
  std::vector<int> written;
  for (int round = 0; round < 40; ++round) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(ends[0]);
      for (int i = 0; i < 1000; ++i) {
        if (registryWrite(kUser, kKey, name(round, i), std::uint32_t(i)) != RegistryStatus::ok) {
          ::_exit(1);
        }
        const char done = 1;
        // A kill between the registry write and this byte leaves a value that was stored but not
        // reported. The count is therefore a lower bound, and the check below asks for no more
        // than that.
        if (::write(ends[1], &done, 1) != 1) ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(ends[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 20));
    ::kill(pid, SIGKILL);
    int count = 0;
    char buffer[256];
    // The parent has closed its own writing end, so read returns 0 once the dead child's end is
    // gone. Bytes sent before the kill remain in the pipe and are counted.
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;) count += static_cast<int>(n);
    ::close(ends[0]);
    ::waitpid(pid, nullptr, 0);
    written.push_back(count);
  }
  // The file reads whole, holds what each writer reported, and the next write sweeps the temporaries.
  for (int round = 0; round < 40; ++round) {
    // Names repeat after 26 writes, so a count of 30 means all 26 exist. Later passes change the
    // numbers, so only the presence of each name is checked.
    for (int i = 0; i < std::min(written[round], 26); ++i) {
      std::uint32_t value = 0;
      EXPECT_EQ(registryReadNumber(kUser, kKey, name(round, i), value), RegistryStatus::ok);
    }
  }
  // This write must succeed after up to 40 killed writers, so a lock held by a dead process must
  // not block it.
  ASSERT_EQ(registryWrite(kUser, kKey, u"after", std::uint32_t(1)), RegistryStatus::ok);
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace ferro::platform
