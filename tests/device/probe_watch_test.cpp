// zeltrak-probe watch: status blocks as the status watcher delivers them, list changes, and a clean stop on a signal.
#include "ChildProcess.h"
#include "Files.h"
#include "PrinterSim.h"
#include "PrivateCupsd.h"
#include "ProgramRun.h"
#include "TempDir.h"
#include "Waiting.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef ZELTRAK_PROBE
#error "ZELTRAK_PROBE must name zeltrak-probe"
#endif
#ifndef ZELTRAK_PPD_DIR
#error "ZELTRAK_PPD_DIR must name the built PPDs"
#endif

using testsupport::PrinterSim;

namespace {

// A 108-byte status record: toner K C M Y, drum, cover, tray, paper size,
// output tray, state; then zeros (names, errors, counters, the rest).
std::string record(uint8_t tonerK, uint8_t state)
{
    // Zero-filled to the full 108 bytes, so everything after the ten head bytes (names, errors,
    // counters) reads as zero and only toner K and state vary between records.
    std::string r(108, '\0');
    // 0x50, 0x40 and 0x30 are the 80, 64 and 48 that block() expects for C, M and Y; 0x5A is its
    // drum: 90 and 0x09 its PaperSize: 9; the zero tray byte gives trayPaperTrayStatus: 0.
    const uint8_t head[] = {tonerK, 0x50, 0x40, 0x30, 0x5A, 0x00, 0x00, 0x09, 0x00, state};
    // replace writes over the first ten bytes without changing the size, so the record stays 108
    // bytes long.
    r.replace(0, sizeof head, reinterpret_cast<const char*>(head), sizeof head);
    return r;
}

// The block watch prints for a status of Watch_PC410DN, after its time stamp.
std::string block(int tonerK, int state)
{
    // Starts with a space and leaves out the time stamp, so outHas and find can match it as a
    // substring whatever time the watch printed; the trailing blank line is part of the match, so
    // a block cut short does not count.
    return " status of Watch_PC410DN\nconnection: 0\nPrinterStatus: " + std::to_string(state) +
           "\ntrayPaperTrayStatus: 0\nTonelStatusLevelC: 80\nTonelStatusLevelM: 64\nTonelStatusLevelY: 48\n"
           "TonelStatusLevelK: " +
           std::to_string(tonerK) +
           "\nErrorCodeGroup: 0\nErrorCodeID: 0\nPaperSize: 9\nPaperType: 0\nNonBrixTonerMode: 0\nLowTonerAlert: 0\n"
           "job: 0\ndrum: 90\n\n";
}

// Counts occurrences that do not overlap, resuming the search just past each match: count("aaaa",
// "aa") is 2, not 3.
size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// zeltrak-probe watch in the background, its output in files.
class WatchRun {
public:
    // m_out and m_err are declared before m_probe, so they are set before m_probe's initializer
    // reads them and the probe starts with both paths in place; reordering the fields would hand
    // it empty names.
    WatchRun(const std::string& dir, const std::string& queue)
        : m_out(dir + "/watch.out"), m_err(dir + "/watch.err"),
          m_probe({ZELTRAK_PROBE, "watch", queue},
                  testsupport::output_to_files(m_out, m_err))
    {
    }

    // Each call reads the file afresh, so it shows what the running probe has written so far.
    std::string out() const { return testsupport::read_file(m_out); }
    std::string err() const { return testsupport::read_file(m_err); }
    // Polls until part appears at least times times; the result is whatever wait_until returns, so
    // a block that does not arrive makes the calling ASSERT fail.
    bool outHas(const std::string& part, size_t times = 1) const
    {
        return testsupport::wait_until([&] { return count(out(), part) >= times; });
    }

    // Sends the signal and reaps the probe: its exit status, -1 when a
    // signal ended it.
    int stop(int signal)
    {
        // Codes below 128 pass through unchanged; any status of 128 or more becomes -1, so a test
        // expecting 0 fails if the probe died from the signal instead of handling it and exiting.
        const int status = m_probe.stop(signal);
        return status < 128 ? status : -1;
    }

private:
    std::string m_out;
    std::string m_err;
    testsupport::ChildProcess m_probe;
};

class ProbeWatch : public ::testing::Test {
protected:
    // The order matters: the environment variables are set before the simulator or any probe is
    // started, so each child inherits them, and the status file exists before the simulator is
    // pointed at it.
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::shared_cupsd().ok()) << "no private cupsd: " << testsupport::shared_cupsd().error();
        dir = testsupport::make_temp_dir("probe-watch");
        ASSERT_FALSE(dir.empty());
        // ZELTRAK_ROOT points into the temporary folder, created with its tmp subfolder
        // beforehand, so each test has its own root.
        std::filesystem::create_directories(dir + "/root/tmp");
        setenv("ZELTRAK_ROOT", (dir + "/root").c_str(), 1);
        // Polls and ticks of a few milliseconds instead of seconds.
        setenv("ZELTRAK_STATUS_POLL_MS", "20", 1);
        setenv("ZELTRAK_STATUS_TICK_MS", "10", 1);
        // The first status is toner K 100 and state 0, which is the block(100, 0) each watch test
        // waits for first.
        ASSERT_TRUE(testsupport::replace_file(dir + "/status", record(100, 0)));
        sim = testsupport::start_network_printer(dir, {"--status-file", dir + "/status"});
        ASSERT_TRUE(sim->ok()) << sim->error();
        // The queue URI carries the port the simulator reports in p.port, so the watch header can
        // be matched against uri.
        uri = "socket://127.0.0.1:" + std::to_string(PrinterSim::port(dir + "/p.port"));
        // Added with a PPD, which makes it a queue the status watcher lists; Watch_Raw, added
        // without one, is refused.
        ASSERT_TRUE(testsupport::shared_cupsd().addQueue("Watch_PC410DN", uri, ppd("tessaly-vireo-pc410dn")));
    }

    // Removes every queue any test may add; the results are ignored, so a queue a test did not add
    // does not fail the teardown.
    void TearDown() override
    {
        for (const char* q : {"Watch_PC410DN", "Watch_Second", "Watch_Raw"})
            testsupport::run({"lpadmin", "-x", q});
    }

    static std::string ppd(const char* name) { return std::string(ZELTRAK_PPD_DIR) + "/" + name + ".ppd"; }

    std::string dir;
    std::string uri;
    std::unique_ptr<PrinterSim> sim;
};

TEST_F(ProbeWatch, PrintsAStatusOnlyWhenItChangesAndStopsCleanlyOnSigterm)
{
    WatchRun watch(dir, "Watch_PC410DN");
    // Waits for the first poll's block so the header and first status are in the file before they
    // are checked.
    ASSERT_TRUE(watch.outHas(block(100, 0))) << watch.out() << watch.err();
    // After the 23 characters of the time stamp.
    EXPECT_EQ(watch.out().find(" watching Watch_PC410DN at " + uri + "\n\n"), 23u) << watch.out();

    // Rewriting the file changes what the simulator reports, and the next poll prints the new
    // block.
    ASSERT_TRUE(testsupport::replace_file(dir + "/status", record(20, 1)));
    ASSERT_TRUE(watch.outHas(block(20, 1))) << watch.out() << watch.err();

    // A second supported queue changes the list.
    ASSERT_TRUE(testsupport::shared_cupsd().addQueue("Watch_Second", "socket://127.0.0.1:19",
                                                     ppd("tessaly-vireo-pc410dn")));
    ASSERT_TRUE(watch.outHas(" printer list changed (2): ")) << watch.out();

    EXPECT_EQ(watch.stop(SIGTERM), 0) << watch.err();
    const std::string out = watch.out();
    // Polls went on all along; only the two different statuses show.
    EXPECT_EQ(count(out, " status of Watch_PC410DN\n"), 2u) << out;
    // The order of the blocks follows the order of the changes.
    EXPECT_LT(out.find(block(100, 0)), out.find(block(20, 1))) << out;
    EXPECT_NE(out.find(" printer list changed (2): Watch_PC410DN Watch_Second\n"), std::string::npos) << out;
    EXPECT_EQ(watch.err(), "");
}

TEST_F(ProbeWatch, SigintEndsItCleanlyToo)
{
    WatchRun watch(dir, "Watch_PC410DN");
    ASSERT_TRUE(watch.outHas(block(100, 0))) << watch.out() << watch.err();
    // SIGINT must end it with status 0 and nothing on stderr, just as SIGTERM does.
    EXPECT_EQ(watch.stop(SIGINT), 0) << watch.err();
    EXPECT_EQ(watch.err(), "");
}

TEST_F(ProbeWatch, RefusesQueuesTheWatcherDoesNotList)
{
    // No PPD is given, so the queue shows as "Local Raw Printer" in the message and the watcher
    // does not list it.
    ASSERT_TRUE(testsupport::shared_cupsd().addQueue("Watch_Raw", uri));
    testsupport::RunResult raw = testsupport::run({ZELTRAK_PROBE, "watch", "Watch_Raw"});
    EXPECT_EQ(raw.status, 1);
    EXPECT_EQ(raw.out, "");
    EXPECT_EQ(raw.err, "zeltrak-probe: watch: the queue \"Watch_Raw\" (\"Local Raw Printer\" at " + uri +
                           ") is not in the status watcher's list: error 67: not a supported printer of the CUPS "
                           "list\n");

    // A queue CUPS does not know fails earlier, with error 66 instead of 67.
    testsupport::RunResult unknown = testsupport::run({ZELTRAK_PROBE, "watch", "No_Such_Queue"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("no queue \"No_Such_Queue\" with a device URI: error 66"), std::string::npos)
        << unknown.err;

    // Each of these is a usage error with exit status 2: no queue, two queues, and --uri, which
    // watch rejects.
    for (const std::vector<std::string>& bad : {std::vector<std::string> {ZELTRAK_PROBE, "watch"},
                                                {ZELTRAK_PROBE, "watch", "a", "b"},
                                                {ZELTRAK_PROBE, "watch", "--uri"}}) {
        testsupport::RunResult r = testsupport::run(bad);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: zeltrak-probe watch QUEUE\n"), std::string::npos) << r.err;
    }
}

}  // namespace
