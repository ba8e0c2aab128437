#include "engine/foundation/log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <new>
#include <regex>
#include <string>
#include <thread>

#include "engine/foundation/result_codes.h"
#include "platform/codec.h"
#include "platform/named_lock.h"
#include "platform/system.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace zmprf {
namespace {

namespace fs = std::filesystem;

// The log file as UTF-8 text (its BOM checked separately).
std::string logText(const std::string& path) {
    std::string bytes = testing::readAll(path);
    return ferro::platform::toUtf8(ferro::platform::decode(bytes, ferro::platform::Encoding::utf16le).text);
}

class LogTest : public ::testing::Test {
protected:
    LogTest() : locks_("FERROLINT_LOCK_DIR", folder_.file("locks")), temp_("TMPDIR", folder_.path().string()) {
        fs::create_directory(folder_.path() / "locks");
    }
    testing::TempFolder folder_;
    testing::ScopedEnv locks_;
    testing::ScopedEnv temp_;
};

const std::string kHeader = "\xEF\xBB\xBFZMPROOF LOG Ver.2.0\r\n";

TEST_F(LogTest, NewFileHasBomHeaderAndFormattedLines) {
    const std::string path = folder_.file("engine.log");
    {
        Logger logger;
        ASSERT_TRUE(logger.open(path));
        logger.error(0, kLogMaskEngine) << u"(" << hexf(8, 0x12ab) << u") id=(" << 0 << u")" << endLine;
        logger.warning(2, 1).printLine(u"%s=%d", u"値", -5);
        logger.info(0, kLogMaskEngine) << u"never" << endLine;             // above the threshold
        logger.fatal(0, 0) << u"never either" << endLine;                  // no mask bit shared
        logger.beginLine(1, 5, kLogMaskEngine) << u"nor this" << endLine;  // no such category
    }
    std::string bytes = testing::readAll(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    std::string text = logText(path);
    ASSERT_EQ(text.substr(0, kHeader.size()), kHeader);

    char ids[32];
    std::snprintf(ids, sizeof ids, "\\[P:%08x/T:[0-9a-f]{8}\\]", ferro::platform::processId());
    const std::string stamp = "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} ";
    std::regex expected(stamp + "SYS " + ids + " C0, START\r\n" + stamp + "ERR " + ids +
                        " C0, \\(000012ab\\) id=\\(0\\)\r\n" + stamp + "WRN " + ids + " C2, 値=-5\r\n" + stamp +
                        "SYS " + ids + " C0, END\r\n");
    EXPECT_TRUE(std::regex_match(text.substr(kHeader.size()), expected)) << text;
}

TEST_F(LogTest, RotatesOnlyWhenOverTheLimit) {
    const std::string path = folder_.file("melka.log");
    for (int g = 1; g <= 7; ++g) folder_.write("melka" + std::to_string(g) + ".log", "g" + std::to_string(g));
    folder_.write("melka.log", std::string(101, 'x'));
    {
        Logger logger;
        ASSERT_TRUE(logger.open(path, 8, 100));
    }
    EXPECT_EQ(testing::readAll(folder_.file("melka1.log")), std::string(101, 'x'));
    EXPECT_EQ(testing::readAll(folder_.file("melka2.log")), "g1");
    EXPECT_EQ(testing::readAll(folder_.file("melka7.log")), "g6");
    EXPECT_FALSE(fs::exists(folder_.file("melka8.log")));
    EXPECT_EQ(logText(path).substr(0, kHeader.size()), kHeader);

    // Exactly at the limit: no rotation.
    const std::string exact = folder_.file("engine");
    folder_.write("engine", std::string(100, 'y'));
    {
        Logger logger;
        ASSERT_TRUE(logger.open(exact, 8, 100));
    }
    EXPECT_FALSE(fs::exists(folder_.file("engine1.log")));
    EXPECT_EQ(testing::readAll(exact).substr(0, 100), std::string(100, 'y'));

    // A name without extension rotates to name1.log; a count of 1 starts over in place.
    {
        Logger logger;
        ASSERT_TRUE(logger.open(exact, 8, 100));
    }
    EXPECT_TRUE(fs::exists(folder_.file("engine1.log")));
    folder_.write("single.log", std::string(200, 'z'));
    {
        Logger logger;
        ASSERT_TRUE(logger.open(folder_.file("single.log"), 1, 100));
    }
    EXPECT_EQ(logText(folder_.file("single.log")).substr(0, kHeader.size()), kHeader);
    EXPECT_EQ(Logger::generationName("/a/b.c/name.log", 3), "/a/b.c/name3.log");
    EXPECT_EQ(Logger::generationName("/a/b.c/name", 1), "/a/b.c/name1.log");
}

TEST_F(LogTest, RelativePathsLieInTheTemporaryFolder) {
    Logger logger;
    EXPECT_FALSE(logger.open("sub/x.log"));  // the sub-folder must exist
    EXPECT_FALSE(logger.isOpen());
    fs::create_directories(folder_.path() / "ZmProof2" / "sub");
    ASSERT_TRUE(logger.open("sub/x.log"));
    EXPECT_EQ(logger.filePath(), folder_.file("ZmProof2/sub/x.log"));
    ASSERT_TRUE(logger.open(""));
    EXPECT_EQ(logger.filePath(), folder_.file("ZmProof2/melka.log"));

    // A failed reopen keeps the earlier log working.
    EXPECT_FALSE(logger.open("/" + std::string(300, 'a') + ".log"));
    EXPECT_FALSE(logger.open(folder_.file("missing/x.log")));
    EXPECT_TRUE(logger.isOpen());
    logger.error(0, kLogMaskEngine) << u"still here" << endLine;
    EXPECT_NE(logText(folder_.file("ZmProof2/melka.log")).find("still here"), std::string::npos);
}

TEST_F(LogTest, RelativePathsStayInsideTheLogFolder) {
    const fs::path logFolder = folder_.path() / "ZmProof2";
    fs::create_directories(logFolder / "sub");
    folder_.write("outside.log", "keep");
    Logger logger;
    // Neither ".." nor a symbolic link leads out of the log folder.
    EXPECT_FALSE(logger.open("../outside.log"));
    EXPECT_FALSE(logger.open("sub/../../outside.log"));
    EXPECT_FALSE(logger.open("..\\outside.log"));
    fs::create_directory_symlink(folder_.path(), logFolder / "link");
    EXPECT_FALSE(logger.open("link/outside.log"));
    fs::create_symlink(folder_.path() / "outside.log", logFolder / "file.log");
    EXPECT_FALSE(logger.open("file.log"));
    EXPECT_FALSE(logger.isOpen());
    EXPECT_EQ(testing::readAll(folder_.file("outside.log")), "keep");
    ASSERT_TRUE(logger.open("sub/./inside.log"));
    EXPECT_EQ(fs::path(logger.filePath()).lexically_normal(), (logFolder / "sub" / "inside.log").lexically_normal());
}

// Logs are written through no link another user could have planted (run as the superuser, the links and the
// folder given to `nobody`): a log named in a sticky folder anyone may write, and a log folder in the shared
// temporary folder that belongs to another user and anyone may write.
TEST_F(LogTest, NoLogIsWrittenThroughALinkAnotherUserPlanted) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser: links of another user cannot be made otherwise";
    const fs::path shared = folder_.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    folder_.write("precious", "root's own");
    fs::create_symlink(folder_.path() / "precious", shared / "melka.log");
    ASSERT_EQ(::lchown((shared / "melka.log").c_str(), 65534, 65534), 0);
    Logger logger;
    EXPECT_FALSE(logger.open((shared / "melka.log").string()));
    EXPECT_EQ(testing::readAll(folder_.file("precious")), "root's own");
    EXPECT_TRUE(fs::is_symlink(shared / "melka.log"));

    const fs::path logFolder = folder_.path() / "ZmProof2";
    fs::create_directory(logFolder);
    ASSERT_EQ(::chmod(logFolder.c_str(), 0777), 0);
    ASSERT_EQ(::chown(logFolder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(logger.open(""));
    EXPECT_FALSE(fs::exists(logFolder / "melka.log"));
    ASSERT_EQ(::chown(logFolder.c_str(), 0, 0), 0);
    ASSERT_EQ(::chmod(logFolder.c_str(), 0755), 0);
    EXPECT_TRUE(logger.open(""));  // the user's own folder
}

TEST_F(LogTest, RotationLeavesFilesThatAreNotTheLogsOwn) {
    // A generation name that is a link to another file stops the rotation; the target is left as it was.
    folder_.write("other.txt", "precious");
    folder_.write("melka.log", std::string(101, 'x'));
    fs::create_symlink(folder_.path() / "other.txt", folder_.path() / "melka2.log");
    {
        Logger logger;
        ASSERT_TRUE(logger.open(folder_.file("melka.log"), 3, 100));
    }
    EXPECT_EQ(testing::readAll(folder_.file("other.txt")), "precious");
    EXPECT_TRUE(fs::is_symlink(folder_.path() / "melka2.log"));
    EXPECT_FALSE(fs::exists(folder_.file("melka1.log")));
}

TEST_F(LogTest, LinesAreDroppedWhileAnotherHoldsTheLock) {
    const std::string path = folder_.file("shared.log");
    Logger logger;
    ASSERT_TRUE(logger.open(path));
    // Another thread holds the log's lock from before the line is written until after the logger gave up
    // waiting for it; the hand-overs are explicit, so the test does not depend on timing.
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&held, released = release.get_future()]() mutable {
        ferro::platform::NamedLock lock(std::string("ZMPRF_LOG_LOCK:SHARED.LOG"));
        const bool locked = lock.lockFor(1000);
        held.set_value();
        released.wait();
        if (locked) lock.unlock();
    });
    held.get_future().wait();
    logger.error(0, kLogMaskEngine) << u"lost" << endLine;
    release.set_value();
    holder.join();
    logger.error(0, kLogMaskEngine) << u"kept" << endLine;
    std::string text = logText(path);
    EXPECT_EQ(text.find("lost"), std::string::npos);
    EXPECT_NE(text.find("kept"), std::string::npos);
}

// A stream that records what it flushes.
class RecordingStream : public FormatStream {
public:
    void flush() override {
        flushes.emplace_back(buffer_, used_);
        used_ = 0;
    }
    std::vector<std::u16string> flushes;
};

TEST(FormatStream, BufferAndCaps) {
    RecordingStream stream;
    stream.write(std::u16string(5000, u'a').data(), 5000);
    ASSERT_EQ(stream.flushes.size(), 1u);
    EXPECT_EQ(stream.flushes[0].size(), 4096u);
    EXPECT_EQ(stream.bufferedUnits(), 904u);
    stream.flush();

    stream.print(u"%s", std::u16string(300, u'b'));
    EXPECT_EQ(stream.bufferedUnits(), 127u);  // print output is cut to 127 units
    stream.flush();

    stream.write(std::u16string(4000, u'c').data(), 4000);
    stream.print(u"%d", 1);  // fewer than 128 units free: flushes first
    EXPECT_EQ(stream.flushes.back().size(), 4000u);
    EXPECT_EQ(stream.bufferedUnits(), 1u);
    stream << hexf(4, 0xAB) << int32_t{-12};
    stream.flush();
    EXPECT_EQ(stream.flushes.back(), u"100ab-12");
}

TEST_F(LogTest, HandleExceptionWritesTheFacadeLine) {
    const std::string path = folder_.file("facade.log");
    ASSERT_TRUE(Logger::instance().open(path));
    ExceptionReport report = handleException(std::bad_alloc());
    EXPECT_EQ(report.errorCode, 13);
    std::string text = logText(path);
    EXPECT_NE(text.find(" ERR [P:"), std::string::npos);
    EXPECT_NE(text.find("] C0, common error (0)\r\n"), std::string::npos);
}

}  // namespace
}  // namespace zmprf
