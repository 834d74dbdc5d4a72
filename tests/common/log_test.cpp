// The diagnostic log in its two variants: line formats, files, failures.
#include "Files.h"
#include "TempDir.h"
#include "TestRoot.h"
#include "Waiting.h"

#include "common/Log.h"
#include "common/SafeFile.h"
#include "common/Variant.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Fourteen fixed-width digits, so comparing two stamps as strings orders them in time; the tests
// take one stamp before logging and one after, to bracket the stamp written into the log.
std::string utc_stamp()
{
    time_t now = time(nullptr);
    struct tm t {};
    gmtime_r(&now, &t);
    char buf[32];
    strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &t);
    return buf;
}

// Each test starts in the Library variant with log_file aimed at a fresh file in its own temporary
// directory. TearDown puts the Library variant back, so a test that switched to Tool does not
// carry it into the next test.
class LogTest : public testing::Test {
protected:
    void SetUp() override
    {
        zeltrak::set_variant(zeltrak::Variant::Library);
        m_path = m_dir / "service.log";
        // log_file keeps m_path's character pointer, so m_path must not change while logging can
        // still happen.
        log_file = m_path.c_str();
    }
    void TearDown() override { zeltrak::set_variant(zeltrak::Variant::Library); }

    TempDir m_dir;
    ScopedRoot m_root{""};
    std::string m_path;
};

TEST_F(LogTest, LibraryLineHasUtcStampPidAndOneLineEnd)
{
    const std::string before = utc_stamp();
    // The return value is the length of the formatted message alone, without stamp, pid or line
    // end: "hello 42" is 8.
    EXPECT_EQ(pklog("hello %d", 42), 8);
    // The count includes the message's own newline: 16 characters plus one is 17.
    EXPECT_EQ(pklog("with its own end\n"), 17);
    // An empty message still produces a stamped line, the fourth one checked below.
    EXPECT_EQ(pklog("%s", ""), 0);
    const std::string after = utc_stamp();

    const auto lines = split_lines(read_file(m_path));
    // Three calls give four lines because the log adds its own line end after the second message's
    // newline.
    ASSERT_EQ(lines.size(), 4u);
    const std::regex line("^(\\d{14})---(\\d+)---:(.*)$");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, line)) << lines[0];
    // Fixed width makes this string comparison a time comparison.
    EXPECT_GE(m[1].str(), before);
    EXPECT_LE(m[1].str(), after);
    EXPECT_EQ(m[2].str(), std::to_string(getpid()));
    EXPECT_EQ(m[3].str(), "hello 42");
    // A message that brings its own line end leaves an empty line behind it.
    ASSERT_TRUE(std::regex_match(lines[1], m, line));
    EXPECT_EQ(m[3].str(), "with its own end");
    EXPECT_EQ(lines[2], "");
    ASSERT_TRUE(std::regex_match(lines[3], m, line));
    EXPECT_EQ(m[3].str(), "");
}

TEST_F(LogTest, LibraryAppendsWithoutInitAndInitEmptiesWithSharedMode)
{
    // With umask 077 a plain create would give 0600, so seeing 0666 shows the log sets the mode
    // itself; the old mask is put back at the end.
    const mode_t oldMask = umask(077);
    EXPECT_EQ(pklog("first"), 5);
    EXPECT_EQ(file_mode(m_path), 0666u);
    EXPECT_EQ(pklog("second"), 6);
    EXPECT_EQ(split_lines(read_file(m_path)).size(), 2u);

    // Narrowed so the check after log_init shows that init widens an existing file to 0666, not
    // only a new one.
    chmod(m_path.c_str(), 0600);
    EXPECT_EQ(log_init(), 0);
    EXPECT_EQ(read_file(m_path), "");
    EXPECT_EQ(file_mode(m_path), 0666u);
    pklog("third");
    EXPECT_EQ(log_init(), 0);
    EXPECT_EQ(read_file(m_path), "");

    // Deleted underneath: the next call creates it again.
    unlink(m_path.c_str());
    EXPECT_EQ(pklog("again"), 5);
    EXPECT_EQ(split_lines(read_file(m_path)).size(), 1u);
    umask(oldMask);
}

TEST_F(LogTest, LibraryRefusesLinksAndMissingDirectories)
{
    const std::string target = m_dir / "target";
    write_file(target, "precious\n");
    const mode_t targetMode = file_mode(target);
    ASSERT_EQ(symlink(target.c_str(), m_path.c_str()), 0);
    // Both calls refuse the link, and the file it points at keeps its contents and mode.
    EXPECT_EQ(pklog("x"), -1);
    EXPECT_EQ(log_init(), -1);
    EXPECT_EQ(read_file(target), "precious\n");
    EXPECT_EQ(file_mode(target), targetMode);

    const std::string missing = m_dir / "no/such/dir.log";
    // missing lives to the end of the test, and log_file is set to nullptr before then, so the
    // pointer stays valid while it is used.
    log_file = missing.c_str();
    EXPECT_EQ(pklog("x"), -1);
    EXPECT_EQ(log_init(), -1);
    log_file = nullptr;
    // With no path at all pklog also fails with -1.
    EXPECT_EQ(pklog("x"), -1);
}

TEST_F(LogTest, AFifoPlantedAtAFixedLogPathIsRefusedAtOnce)
{
    if (!relocation_built_in())
        GTEST_SKIP() << "build without ZELTRAK_TEST_ROOT";
    TempDir root;
    make_dirs(root / "tmp");
    ScopedRoot scoped(root.path());
    // Any local user can make these names in /tmp; nobody ever opens the other end.
    for (const char* fixed : {"/tmp/zeltrakfilterlib.log", "/tmp/zeltrakservice.log", "/tmp/TSLog.txt"}) {
        // The FIFOs are made under the test root while log_file names the plain fixed path, so the
        // calls reach them only through the relocation of fixed paths.
        const std::string planted = root.path() + fixed;
        ASSERT_EQ(mkfifo(planted.c_str(), 0666), 0) << planted;
        log_file = fixed;
        // Under POSIX an open for writing on a FIFO with no reader blocks, so both calls run under
        // finishes_within with 2000; the lambda yields 0 only when both return -1.
        EXPECT_TRUE(finishes_within(2000, [] { return pklog("job %d", 1) == -1 && log_init() == -1 ? 0 : 1; }))
            << fixed;
        // A reader on the other end does not make it a log either.
        const int reader = open(planted.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        EXPECT_EQ(pklog("job %d", 2), -1) << fixed;
        char byte;
        // A read of 0 means no data and no writer holding the FIFO open, so the log neither wrote
        // to it nor kept it.
        EXPECT_EQ(read(reader, &byte, 1), 0) << fixed;
        close(reader);
    }

    // A regular file it does open comes back blocking, as asked.
    const std::string plain = root / "plain";
    write_file(plain, "");
    // The flags passed carry no O_NONBLOCK, so the returned descriptor must not carry it either.
    const int fd = zeltrak::open_regular_nofollow(plain.c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    close(fd);
}

// Three forked writers each add 300 lines of over 200 bytes; all 900 must come back, each matching
// the full pattern, so no two writes interleave within a line.
TEST_F(LogTest, LibraryLinesOfConcurrentProcessesStayWhole)
{
    constexpr int kWriters = 3;
    constexpr int kLines = 300;
    const std::string payload(200, 'p');
    pid_t pids[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        pids[w] = fork();
        if (pids[w] == 0) {
            for (int i = 0; i < kLines; ++i)
                pklog("writer %d line %d %s", w, i, payload.c_str());
            // _exit keeps the child from going on in the loop to fork more writers and skips the
            // test runner's exit handlers.
            _exit(0);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto lines = split_lines(read_file(m_path));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kWriters * kLines));
    const std::regex line("^\\d{14}---\\d+---:writer \\d line \\d+ p{200}$");
    for (const std::string& l : lines)
        ASSERT_TRUE(std::regex_match(l, line)) << l;
}

TEST_F(LogTest, LibraryDefaultPathIsRelocatedForTests)
{
    if (!relocation_built_in())
        GTEST_SKIP() << "build without ZELTRAK_TEST_ROOT";
    TempDir root;
    make_dirs(root / "tmp");
    ScopedRoot scoped(root.path());
    zeltrak::set_variant(zeltrak::Variant::Library);
    // set_variant puts back the variant's default log_file and log_app_name, replacing the path
    // SetUp chose.
    EXPECT_STREQ(log_file, "/tmp/zeltrakservice.log");
    EXPECT_STREQ(log_app_name, "");
    EXPECT_EQ(log_init(), 0);
    // 8 dashes, "app", " v", "1.0" and 7 dashes: 8 + 3 + 2 + 3 + 7 = 23.
    EXPECT_EQ(pklog("--------%s v%s-------", "app", "1.0"), 23);
    EXPECT_NE(read_file(root / "tmp/zeltrakservice.log").find("---:--------app v1.0-------\n"), std::string::npos);
}

TEST_F(LogTest, ToolWritesNothingBeforeInitThenPlainMessages)
{
    zeltrak::set_variant(zeltrak::Variant::Tool);
    // Set again after set_variant, which resets log_file to the variant's default, as the
    // default-path tests show.
    log_file = m_path.c_str();
    // Before log_init the Tool variant writes nothing and does not even create the file.
    EXPECT_EQ(pklog("lost"), -1);
    EXPECT_FALSE(exists(m_path));

    write_file(m_path, "old contents\n");
    // init empties the existing file: "old contents" is absent from the final text.
    EXPECT_EQ(log_init(), 0);
    // A name other than /dev/stderr is used as it is.
    EXPECT_STREQ(log_file, m_path.c_str());
    EXPECT_EQ(file_mode(m_path), 0666u);
    EXPECT_EQ(pklog("login %s", "ok"), 8);
    EXPECT_EQ(pklog("\n"), 1);
    EXPECT_EQ(pklog("no end"), 6);
    // The Tool variant writes each message as given, with no stamp and no added line end; the lone
    // "\n" counts as 1.
    EXPECT_EQ(read_file(m_path), "login ok\nno end");
}

TEST_F(LogTest, ToolGeneratesTheRunLogName)
{
    if (!relocation_built_in())
        GTEST_SKIP() << "build without ZELTRAK_TEST_ROOT";
    TempDir root;
    make_dirs(root / "tmp");
    ScopedRoot scoped(root.path());
    zeltrak::set_variant(zeltrak::Variant::Tool);
    EXPECT_STREQ(log_file, "/dev/stderr");
    EXPECT_STREQ(log_app_name, "statusmonitor");
    EXPECT_STREQ(app_version, "1.0.0.1");

    const std::string before = utc_stamp();
    ASSERT_EQ(log_init(), 0);
    const std::string after = utc_stamp();
    // After init log_file names the generated run log instead of /dev/stderr.
    const std::string name = log_file;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(name, m, std::regex("^/tmp/statusmonitor_(\\d{14})\\.log$"))) << name;
    EXPECT_GE(m[1].str(), before);
    EXPECT_LE(m[1].str(), after);
    // 8 dashes, 13 for statusmonitor, 2 for " v", 7 for the version and 7 dashes: 37.
    EXPECT_EQ(pklog("--------%s v%s-------", log_app_name, app_version), 37);
    // The name is the unrelocated path, so the file is looked up under the test root.
    EXPECT_EQ(read_file(root.path() + name), "--------statusmonitor v1.0.0.1-------");
    EXPECT_EQ(file_mode(root.path() + name), 0666u);
}

TEST_F(LogTest, ToolInitFailureLeavesTheLogClosed)
{
    zeltrak::set_variant(zeltrak::Variant::Tool);
    const std::string missing = m_dir / "no/such/tool.log";
    log_file = missing.c_str();
    EXPECT_EQ(log_init(), -1);
    // A failed init leaves the Tool log closed, so pklog keeps returning -1.
    EXPECT_EQ(pklog("x"), -1);
}

}  // namespace
