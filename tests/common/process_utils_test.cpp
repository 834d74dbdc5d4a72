// Shell output, queue activity through lpstat, free space and the single-instance test.
#include "Files.h"
#include "HelperProcess.h"
#include "TempDir.h"
#include "TestRoot.h"

#include "common/AppInstance.h"
#include "common/DiskSpace.h"
#include "common/Log.h"
#include "common/QueueActivity.h"
#include "common/ShellCommand.h"
#include "common/Variant.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {

// Same setup as the log tests, with the Library log on lib.log; useTool switches to the Tool
// variant and opens that same file as the Tool log, since Tool writes nothing before log_init.
class ProcessUtilsTest : public testing::Test {
protected:
    void SetUp() override
    {
        zeltrak::set_variant(zeltrak::Variant::Library);
        m_log = m_dir / "lib.log";
        log_file = m_log.c_str();
    }
    void TearDown() override { zeltrak::set_variant(zeltrak::Variant::Library); }

    void useTool()
    {
        zeltrak::set_variant(zeltrak::Variant::Tool);
        // set_variant resets log_file, so it is pointed at m_log again before init.
        log_file = m_log.c_str();
        ASSERT_EQ(log_init(), 0);
    }

    TempDir m_dir;
    ScopedRoot m_root{""};
    std::string m_log;
};

// Get_string_from_shell_cmd

TEST_F(ProcessUtilsTest, LibraryShellOutputFirstLineOrAll)
{
    // By default only the first line comes back, newline included; passing 1 returns all output,
    // and a command with no output gives an empty QString.
    EXPECT_EQ(get_string_from_shell_cmd("printf 'one\\ntwo\\n'"), QStringLiteral("one\n"));
    EXPECT_EQ(get_string_from_shell_cmd("printf 'one\\ntwo\\n'", 1), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(get_string_from_shell_cmd("true", 1), QString());
    // The first line is one piece of at most 511 bytes; "all" reads them all.
    EXPECT_EQ(get_string_from_shell_cmd("head -c 2000 /dev/zero | tr '\\0' x").size(), 511);
    // Reading everything has no such cap: all 5000 bytes come back.
    EXPECT_EQ(get_string_from_shell_cmd("head -c 5000 /dev/zero | tr '\\0' x", 1).size(), 5000);
}

TEST_F(ProcessUtilsTest, ToolShellOutputGoesThroughAFileThatIsRemoved)
{
    if (!relocation_built_in())
        GTEST_SKIP() << "the capture file has a fixed /tmp name; needs a ZELTRAK_TEST_ROOT build";
    TempDir root;
    make_dirs(root / "tmp");
    ScopedRoot scoped(root.path());
    zeltrak::set_variant(zeltrak::Variant::Tool);
    // Unlike the Library variant, the Tool variant returns the first line without its newline.
    EXPECT_EQ(get_string_from_shell_cmd("printf 'one\\ntwo\\n'"), QStringLiteral("one"));
    EXPECT_EQ(get_string_from_shell_cmd("echo a; echo b", 1), QStringLiteral("a\nb\n"));
    // A failing command with no output also yields an empty string.
    EXPECT_EQ(get_string_from_shell_cmd("exit 3", 1), QString());

    // After the calls the relocated /tmp must hold no file whose name starts with zeltmp_.
    DIR* d = opendir((root / "tmp").c_str());
    ASSERT_NE(d, nullptr);
    int left = 0;
    while (dirent* e = readdir(d))
        left += std::string(e->d_name).rfind("zeltmp_", 0) == 0;
    closedir(d);
    EXPECT_EQ(left, 0);
}

// Printer_is_printing, against an lpstat stand-in

class QueueActivityTest : public ProcessUtilsTest {
protected:
    // Puts an executable lpstat script first on PATH. It writes its arguments one per line to args
    // and LANG (empty when unset) to lang, sends a complaint to stderr, and then prints the file
    // output as its answer.
    void SetUp() override
    {
        ProcessUtilsTest::SetUp();
        make_dirs(m_dir / "bin");
        write_file(m_dir / "bin/lpstat",
                   "#!/bin/sh\n"
                   "printf '%s\\n' \"$@\" > \"$FAKE_LPSTAT_DIR/args\"\n"
                   "printf '%s\\n' \"${LANG-}\" > \"$FAKE_LPSTAT_DIR/lang\"\n"
                   "echo 'lpstat: complaint' >&2\n"
                   "cat \"$FAKE_LPSTAT_DIR/output\"\n");
        chmod((m_dir / "bin/lpstat").c_str(), 0755);
        // PATH is saved for TearDown; an unset PATH is saved as empty.
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (m_dir / "bin:" + m_oldPath).c_str(), 1);
        setenv("FAKE_LPSTAT_DIR", m_dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_oldPath.c_str(), 1);
        unsetenv("FAKE_LPSTAT_DIR");
        ProcessUtilsTest::TearDown();
    }

    std::string m_oldPath;
};

// One queue name, the lpstat text to answer with, and whether the queue should count as printing.
struct ActivityCase {
    const char* queue;
    const char* output;
    bool printing;
};

TEST_F(QueueActivityTest, CountsOnlyLinesWithTheQueueAsAWholeWord)
{
    // The name must stand as a whole word. "pfx-3" matches since '-' ends the word, while
    // "pfxlong", "q_12" and "xq_1" do not; a later standalone "q_1" does, a last line without a
    // newline counts, and shell metacharacters in the name are matched literally.
    const ActivityCase cases[] = {
        {"pfx", "pfx-3                   root   1024   Sat 12 Dec\n\tqueued for pfx\n", true},
        {"pfx", "pfxlong-3               root   1024   Sat 12 Dec\n\tqueued for pfxlong\n", false},
        {"pfx", "", false},
        {"q_1", "q_12-4 root\nxq_1-5 root\n", false},
        {"q_1", "xq_1 then q_1-9 root\n", true},
        {"lp", "\tqueued for lp", true},
        {"a;b$(c)`d`", "a;b$(c)`d`-1 root 1024\n", true},
    };
    for (const ActivityCase& c : cases) {
        write_file(m_dir / "output", c.output);
        EXPECT_EQ(printer_is_printing(QString::fromUtf8(c.queue)), c.printing) << c.queue << " / " << c.output;
        // One argument per word, no shell: the name arrives intact.
        EXPECT_EQ(read_file(m_dir / "args"), std::string("-l\n-o") + c.queue + "\n");
        // The child always sees LANG=en, whatever the test's own environment holds.
        EXPECT_EQ(read_file(m_dir / "lang"), "en\n");
    }
    // An empty name never counts as printing.
    EXPECT_FALSE(printer_is_printing(QString()));
}

TEST_F(QueueActivityTest, LpstatComplaintsAreDroppedByTheLibraryAndKeptByTheTool)
{
    write_file(m_dir / "output", "");
    EXPECT_FALSE(printer_is_printing("pfx"));
    // The Library variant discards lpstat's stderr, so the complaint is absent from its log.
    EXPECT_EQ(read_file(m_log).find("complaint"), std::string::npos);

    useTool();
    pklog("before");
    EXPECT_FALSE(printer_is_printing("pfx"));
    // The Tool variant passes stderr into its log verbatim, right after "before" with nothing in
    // between.
    EXPECT_EQ(read_file(m_log), "beforelpstat: complaint\n");
}

TEST_F(QueueActivityTest, MissingLpstatMeansNotPrinting)
{
    // PATH names a directory that does not exist, so lpstat cannot be found.
    setenv("PATH", (m_dir / "empty").c_str(), 1);
    EXPECT_FALSE(printer_is_printing("pfx"));
}

// Is_disk_no_space

TEST_F(ProcessUtilsTest, DiskSpaceComparesAvailableMegabytes)
{
    // Needing 0 MB is never short of space, needing UINT_MAX MB always is, and a missing path
    // counts as enough.
    EXPECT_FALSE(is_disk_no_space(m_dir.path().c_str(), 0));
    EXPECT_TRUE(is_disk_no_space(m_dir.path().c_str(), UINT_MAX));
    EXPECT_FALSE(is_disk_no_space((m_dir / "no/such/path").c_str(), 1234));
    const auto lines = split_lines(read_file(m_log));
    // Each of the three calls logs one line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(std::regex_match(lines[0], std::regex("^\\d{14}---\\d+---:device space:\\d+ M$"))) << lines[0];
    // Same directory, so the first two lines report the same available figure.
    EXPECT_EQ(lines[0].substr(lines[0].find(":device")), lines[1].substr(lines[1].find(":device")));
    // Without an answer from the file system the required value is reported.
    EXPECT_NE(lines[2].find("---:device space:1234 M"), std::string::npos);
}

TEST_F(ProcessUtilsTest, ToolReportsDiskSpaceOnStandardError)
{
    useTool();
    const std::string errPath = m_dir / "stderr";
    // Flushing before and after the swap keeps buffered output on the right side of the
    // redirection of descriptor 2, and the saved duplicate restores it afterwards.
    fflush(stderr);
    int saved = dup(2);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, 2);
    close(err);
    bool full = is_disk_no_space((m_dir / "no/such/path").c_str(), 77);
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    EXPECT_FALSE(full);
    // The Tool variant reports on stderr only and writes nothing to its log.
    EXPECT_EQ(read_file(errPath), "device space:77 M\n");
    EXPECT_EQ(read_file(m_log), "");
}

// Is_app_running, across processes

TEST_F(ProcessUtilsTest, SecondInstanceFindsTheFirstAndStaleSocketsAreReplaced)
{
    const std::string name = m_dir / "krvtool.sock";
    Helper first(ZELTRAK_TEST_HELPER);
    // The helper prints "instance 0" when it found no other instance and took the name itself.
    ASSERT_EQ(first.call("instance " + name), "instance 0");
    // Instances of other users must be able to connect.
    EXPECT_EQ(file_mode(name) & 0002, 0002u);
    {
        Helper second(ZELTRAK_TEST_HELPER);
        // While the first helper lives, a second finds it and answers 1; the scope ends the second
        // helper right after.
        EXPECT_EQ(second.call("instance " + name), "instance 1");
    }
    EXPECT_TRUE(is_app_running(name.c_str()));  // only probes; serves nothing

    // A crashed instance leaves its socket file behind.
    first.kill();
    ASSERT_TRUE(exists(name));
    Helper third(ZELTRAK_TEST_HELPER);
    // The socket file left by the killed helper does not count as a running instance, and the
    // third helper takes the name over.
    EXPECT_EQ(third.call("instance " + name), "instance 0");

    // So does a plain file of that name.
    const std::string other = m_dir / "plain";
    write_file(other, "junk");
    Helper fourth(ZELTRAK_TEST_HELPER);
    EXPECT_EQ(fourth.call("instance " + other), "instance 0");
    struct stat st {};
    ASSERT_EQ(lstat(other.c_str(), &st), 0);
    // The plain file has been replaced by a socket of the same name.
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

}  // namespace
