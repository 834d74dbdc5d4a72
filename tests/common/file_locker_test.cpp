// FileLocker between real processes and within one, in both variants.
#include "Files.h"
#include "FlockWaiters.h"
#include "HelperProcess.h"
#include "TempDir.h"
#include "TestRoot.h"
#include "Waiting.h"

#include "common/FileLocker.h"
#include "common/Log.h"
#include "common/Variant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testsupport;

namespace {

class FileLockerTest : public testing::Test {
protected:
    void SetUp() override
    {
        zeltrak::set_variant(zeltrak::Variant::Library);
        m_log = m_dir / "lib.log";
        // log_file points into m_log's buffer, so m_log must stay unchanged while the test logs.
        log_file = m_log.c_str();
        m_lock = m_dir / ".stm_lock";
    }
    // The variant is reset so the next test starts from Library whatever this one set.
    void TearDown() override { zeltrak::set_variant(zeltrak::Variant::Library); }

    TempDir m_dir;
    // An empty root removes ZELTRAK_ROOT for the test; the old value comes back when the fixture
    // ends.
    ScopedRoot m_root{""};
    std::string m_log;
    std::string m_lock;
};

TEST_F(FileLockerTest, TrylockAgainstAnotherProcessFailsAtOnceAndLeavesTheObjectFree)
{
    Helper other(ZELTRAK_TEST_HELPER);
    // The helper answers with the command's name followed by its result.
    ASSERT_EQ(other.call("lock " + m_lock), "lock 0");

    FileLocker mine(zeltrak::Variant::Library);
    // A lock held by another process makes trylock fail at once instead of waiting.
    EXPECT_NE(mine.trylock(m_lock.c_str()), 0);
    EXPECT_FALSE(mine.isHolding());
    // Unlocking an object that holds nothing still returns 0.
    EXPECT_EQ(mine.unlock(), 0);

    ASSERT_EQ(other.call("unlock"), "unlock 0");
    EXPECT_TRUE(exists(m_lock));  // released files stay for the next user
    EXPECT_EQ(mine.trylock(m_lock.c_str()), 0);
    EXPECT_TRUE(mine.isHolding());
    EXPECT_STREQ(mine.path(), m_lock.c_str());
    EXPECT_EQ(other.call("trylock " + m_lock), "trylock -1");
    EXPECT_EQ(mine.unlock(), 0);
}

TEST_F(FileLockerTest, LockWaitsForTheOtherProcessToUnlock)
{
    FileLocker mine(zeltrak::Variant::Library);
    ASSERT_EQ(mine.lock(m_lock.c_str()), 0);

    Helper other(ZELTRAK_TEST_HELPER);
    other.send("lock " + m_lock);
    // Waiting until the kernel lists a blocked waiter shows the helper is really stuck in lock,
    // not merely slow to answer.
    ASSERT_TRUE(wait_until([&] { return has_blocked_flock_waiter(m_lock); }));
    EXPECT_FALSE(other.answerReady());

    EXPECT_EQ(mine.unlock(), 0);
    EXPECT_EQ(other.answer(), "lock 0");
    // Once the helper has the lock, this process can no longer take it.
    EXPECT_NE(mine.trylock(m_lock.c_str()), 0);
}

TEST_F(FileLockerTest, LockOfAHolderThatDiesIsReleased)
{
    Helper other(ZELTRAK_TEST_HELPER);
    ASSERT_EQ(other.call("lock " + m_lock), "lock 0");
    FileLocker mine(zeltrak::Variant::Library);
    ASSERT_NE(mine.trylock(m_lock.c_str()), 0);
    other.send("die");
    // Killing the holder frees its flock, since the kernel drops the locks of a process that ends.
    other.kill();  // reaps it
    EXPECT_EQ(mine.trylock(m_lock.c_str()), 0);
    EXPECT_EQ(mine.unlock(), 0);
}

TEST_F(FileLockerTest, TwoObjectsOfOneProcessExcludeEachOther)
{
    FileLocker first(zeltrak::Variant::Library);
    FileLocker second(zeltrak::Variant::Library);
    ASSERT_EQ(first.lock(m_lock.c_str()), 0);
    EXPECT_NE(second.trylock(m_lock.c_str()), 0);

    // The sentinel 99 stays until second.lock returns, so seeing it while a waiter is listed shows
    // the thread is still blocked.
    std::atomic<int> result{99};
    std::thread waiter([&] { result = second.lock(m_lock.c_str()); });
    ASSERT_TRUE(wait_until([&] { return has_blocked_flock_waiter(m_lock); }));
    EXPECT_EQ(result.load(), 99);
    EXPECT_EQ(first.unlock(), 0);
    waiter.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(second.unlock(), 0);
}

TEST_F(FileLockerTest, LockFileIsSharedModeAndNeverFollowsALink)
{
    // With umask 077, group and other bits would normally be stripped; expecting 0666 shows the
    // lock file gets its mode regardless of the umask.
    const mode_t oldMask = umask(077);
    FileLocker locker(zeltrak::Variant::Library);
    ASSERT_EQ(locker.lock(m_lock.c_str()), 0);
    EXPECT_EQ(file_mode(m_lock), 0666u);
    EXPECT_EQ(locker.unlock(), 0);
    umask(oldMask);

    const std::string target = m_dir / "victim";
    const std::string link = m_dir / ".zeltrakscan_lock";
    // The link is dangling, so any attempt to follow it would create target.
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(locker.lock(link.c_str()), -1);
    EXPECT_EQ(locker.trylock(link.c_str()), -1);
    EXPECT_FALSE(exists(target));
    EXPECT_FALSE(locker.isHolding());
    const std::string log = read_file(m_log);
    // A refused open is logged in the Library variant as "---:can not open locked file:" plus the
    // path.
    EXPECT_NE(log.find("---:can not open locked file:" + link + "\n"), std::string::npos) << log;

    // An existing link to an existing file is refused the same way and the
    // file keeps its mode.
    write_file(target, "");
    chmod(target.c_str(), 0600);
    EXPECT_EQ(locker.lock(link.c_str()), -1);
    EXPECT_EQ(file_mode(target), 0600u);

    // Missing parent directories are not created; the lock simply fails.
    EXPECT_EQ(locker.lock((m_dir / "missing/dir/lock").c_str()), -1);
    EXPECT_EQ(locker.unlock(), 0);  // free object: nothing happens
}

TEST_F(FileLockerTest, ToolTrylockIsAProbeWithTheOppositeResult)
{
    FileLocker probe(zeltrak::Variant::Tool);
    // Free: -1, and the lock is not kept.
    EXPECT_EQ(probe.trylock(m_lock.c_str()), -1);
    EXPECT_FALSE(probe.isHolding());
    EXPECT_STREQ(probe.path(), "");
    Helper other(ZELTRAK_TEST_HELPER, {"--tool"});
    ASSERT_EQ(other.call("lock " + m_lock), "lock 0");

    // Held elsewhere: 0, with the file still open until unlock.
    EXPECT_EQ(probe.trylock(m_lock.c_str()), 0);
    EXPECT_TRUE(probe.isHolding());
    EXPECT_EQ(probe.unlock(), 0);
    EXPECT_FALSE(probe.isHolding());
    FileLocker library(zeltrak::Variant::Library);
    // The probe only kept the file open, so the helper's lock is still held and the Library
    // trylock fails.
    EXPECT_NE(library.trylock(m_lock.c_str()), 0);  // the probe took nothing away
    ASSERT_EQ(other.call("unlock"), "unlock 0");
    EXPECT_EQ(library.trylock(m_lock.c_str()), 0);
    EXPECT_EQ(library.unlock(), 0);
}

TEST_F(FileLockerTest, ToolLogsNothingWhenTheFileCannotBeOpened)
{
    FileLocker tool(zeltrak::Variant::Tool);
    EXPECT_EQ(tool.lock((m_dir / "missing/dir/lock").c_str()), -1);
    EXPECT_EQ(tool.trylock((m_dir / "missing/dir/lock").c_str()), -1);
    // The Tool variant's failures do not even create the log file.
    EXPECT_FALSE(exists(m_log));
}

}  // namespace
