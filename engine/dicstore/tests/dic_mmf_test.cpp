// Shared dictionary mappings: the registry of shared dictionaries and two processes sharing one image.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "dic_test_util.h"
#include "engine/dicstore/dic_file.h"
#include "engine/dicstore/dic_length_record.h"

using namespace zmprf;
using namespace dictest;

namespace {

// The process number keeps the shared names of test runs that happen at the same time apart.
std::string uniquePrefix(const std::string& tag) {
    return "dicstore-test-" + std::to_string(::getpid()) + "-" + tag + "/";
}

// Gives 0 both for a name without a record and for a record no longer in use, so callers cannot
// tell the two apart.
uint32_t useCountOf(CDicMmfDb& db, const std::string& name) {
    for (const auto& r : db.Records())
        if (r.mappingName == name) return r.useCount;
    return 0;
}

// Close writes the records and the window text to the file, which has to happen before other
// objects open the path in shared mode.
std::string buildSharedDictionary(const std::string& name) {
    std::string path = tempPath(name);
    DicLayout layout;
    layout.blockKeys = {u"", keyOf(100), keyOf(200)};
    layout.appDataSize = 40;
    CDicFile::Create(path.c_str(), layout);
    CDicFile file;
    file.Open(path.c_str(), kOpenReadWrite);
    for (int i = 0; i < 300; ++i) {
        CDicLengthRecord rec;
        rec.SetPayload(payloadOf(i));
        file.bAppend(keyOf(i).c_str(), rec);
    }
    // These are the 13 characters that checkShared compares at the start of the window.
    std::string text = "shared window";
    file.WriteAt(file.WindowOffset(), static_cast<uint32_t>(text.size()), text.data());
    file.Close();
    return path;
}

// Opens the dictionary through the registry and checks every key.
int checkShared(const std::string& path, CDicMmfDb& registry, std::string* mappingName) {
    CDicFile file(kShareMapped);
    file.SetRegistry(&registry);
    file.Open(path.c_str(), kOpenRead);
    // Without a shared mapping the later checks would prove nothing about sharing. Each failure
    // has its own number (10, 11 or 12), so the result names the step.
    if (file.SharedMapping() == nullptr) return 10;
    if (mappingName) *mappingName = file.MappingName();
    if (std::string(reinterpret_cast<char*>(file.Window()), 13) != "shared window") return 11;
    for (int i = 0; i < 300; ++i) {
        CDicLengthRecord rec;
        std::u16string k = keyOf(i);
        if (!file.bSearch(k.c_str(), static_cast<int32_t>(k.size()), rec) || rec.Payload() != payloadOf(i)) return 12;
    }
    file.Close();
    return 0;
}

}  // namespace

TEST(DicMmf, RegistryRecordsNamesAndGrowth) {
    CDicMmfDb db(uniquePrefix("registry"));
    ASSERT_TRUE(db.Available());
    EXPECT_EQ(db.RecordsMappingName(), "ZmMmfMrp25Db.10");
    std::string first = db.RegisterDictionary("/DIC/A.DIC");
    EXPECT_EQ(first, "ZmMmfMrp25Dic.001");
    // The same path in other letter case gets the same mapping and raises its use count to 2.
    EXPECT_EQ(db.RegisterDictionary("/dic/a.dic"), first);
    EXPECT_EQ(useCountOf(db, first), 2u);
    // With the first dictionary these make eleven, one more than ten records can take, so the
    // records grow to 15 and their mapping changes its name.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(db.RegisterDictionary("/dic/other" + std::to_string(i)).empty());
    EXPECT_EQ(db.RecordsMappingName(), "ZmMmfMrp25db.15");
    EXPECT_EQ(db.Records().size(), 15u);
    EXPECT_EQ(useCountOf(db, first), 2u);  // carried into the grown records
    // Four releases for two uses: the count has to stop at 0 and not wrap below it.
    for (int i = 0; i < 4; ++i) db.ReleaseDictionary(first);
    EXPECT_EQ(useCountOf(db, first), 0u);
    // A path too long for a record is not registered.
    EXPECT_TRUE(db.RegisterDictionary("/" + std::string(300, 'x')).empty());
    // A second registry object of the same names sees the same records.
    CDicMmfDb again(db.Prefix());
    EXPECT_EQ(again.RecordsMappingName(), "ZmMmfMrp25db.15");
}

// The parent keeps its object open while the child runs, so the child joins an existing mapping
// and sees a use count of 2. The count is back at 1 after the child ends and at 0 after the parent
// closes.
TEST(DicMmf, TwoProcessesShareOneDictionary) {
    std::string path = buildSharedDictionary("shared.dic");
    std::string prefix = uniquePrefix("shared");
    CDicMmfDb registry(prefix);
    CDicFile holder(kShareMapped);
    holder.SetRegistry(&registry);
    holder.Open(path.c_str(), kOpenRead);
    ASSERT_NE(holder.SharedMapping(), nullptr);
    CDicLengthRecord rec;
    std::u16string k = keyOf(150);
    ASSERT_TRUE(holder.bSearch(k.c_str(), static_cast<int32_t>(k.size()), rec));

    // The child replaces itself with a new run of this program, so it has to find the mapping by
    // name and cannot rely on memory inherited from the parent.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("DICSTORE_MMF_CHILD", path.c_str(), 1);
        ::setenv("DICSTORE_MMF_PREFIX", prefix.c_str(), 1);
        // The filter limits the new run to the child's test; path and prefix travel in the
        // environment. If execv fails, the child ends with 99 and the status check below reports
        // it.
        const char* argv[] = {"/proc/self/exe", "--gtest_filter=DicMmf.ChildProcessSide", nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(99);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code has a meaning only after a normal exit, so a child ended by a signal fails
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(useCountOf(registry, holder.MappingName()), 1u);  // the child released its use
    // Kept in a string because the name is still needed after Close.
    std::string name = holder.MappingName();
    holder.Close();
    EXPECT_EQ(useCountOf(registry, name), 0u);
    std::remove(path.c_str());
}

// Runs only as the second process of the test above.
TEST(DicMmf, ChildProcessSide) {
    const char* path = std::getenv("DICSTORE_MMF_CHILD");
    const char* prefix = std::getenv("DICSTORE_MMF_PREFIX");
    // In an ordinary run of all tests the variables are not set, and the test is skipped.
    if (path == nullptr || prefix == nullptr)
        GTEST_SKIP() << "runs as the second process of TwoProcessesShareOneDictionary";
    CDicMmfDb registry(prefix);
    CDicFile file(kShareMapped);
    file.SetRegistry(&registry);
    file.Open(path, kOpenRead);
    ASSERT_NE(file.SharedMapping(), nullptr);
    // One use belongs to the parent, one to this object.
    EXPECT_EQ(useCountOf(registry, file.MappingName()), 2u);
    // Releases the first use before checkShared opens the dictionary again, which then closes its
    // own; a use left over would show in the parent's count.
    file.Close();
    EXPECT_EQ(checkShared(path, registry, nullptr), 0);
}
