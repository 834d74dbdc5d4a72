// The filter hook: filterlib in this process, and the real filter loading the real library.
#include "HookedFilter.h"
#include "JobServiceProcess.h"
#include "Files.h"
#include "PrivateCupsd.h"
#include "TestRoot.h"
#include "Waiting.h"

#include "FilterHarness.h"
#include "ipc/FilterHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using ipctest::HookedFilter;
using ipctest::JobServiceProcess;

constexpr const char* kUsbQueue = "ZelUsb";
constexpr const char* kNetQueue = "ZelNet";
constexpr const char* kUsbUri = "usb://Tessaly/Vireo%20PA1100N?serial=ZT0001";
constexpr const char* kNetUri = "socket://127.0.0.1:9100";
constexpr const char* kDeviceId =
    "MFG:Tessaly;CMD:PJL,PCL;MDL:Vireo PA1100N;CLS:PRINTER;STS:ZIAyf4UD/gkCyGFsaWNlAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
    "AcmVwb3J0LnBkZgAAAAAAAAAAAAAAAAAAAAAAAAAAAAAK8QIBAwANDAsKWlpaWlpaWlpaWlpaWlpaWgQBBgcIpaWl;";

// Reports at once, after a sixth of the period, then every period.
constexpr int kTestPeriodMs = 2400;

// One scheduler for the suite, with a USB and a network queue.
class FilterHook : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_cupsd = new testsupport::PrivateCupsd;
        if (s_cupsd->ok()) {
            s_queuesOk = s_cupsd->addQueue(kUsbQueue, kUsbUri) && s_cupsd->addQueue(kNetQueue, kNetUri);
        }
    }
    static void TearDownTestSuite()
    {
        delete s_cupsd;
        s_cupsd = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_cupsd->ok()) << "no private cupsd: " << s_cupsd->error();
        ASSERT_TRUE(s_queuesOk);
        testsupport::make_dirs(m_root.file("tmp"));
        m_root.install(ZELTRAK_LIBRARY, "libzeltrak.so");
    }

    std::string hookLog() const { return testsupport::read_file(m_root.file("tmp/zeltrakfilterlib.log")); }

    std::map<std::string, std::string> filterEnv(const std::string& queue, const std::string& uri) const
    {
        return {{"ZELTRAK_ROOT", m_root.path()},
                {"TMPDIR", m_root.file("tmp")},
                {"PATH", "/usr/bin:/bin"},
                {"PPD", zeltrak::test::ppdPath("tessaly-vireo-pa1100n")},
                {"PRINTER", queue},
                {"DEVICE_URI", uri},
                {"CUPS_SERVER", s_cupsd->socket()},
                {"CUPS_SERVERROOT", std::getenv("CUPS_SERVERROOT")},
                {"HOME", std::getenv("HOME")},
                // The real period is 6 s; a shorter one keeps its proportions.
                {"ZELTRAK_DVID_PERIOD_MS", std::to_string(kTestPeriodMs)}};
    }

    static testsupport::PrivateCupsd* s_cupsd;
    static bool s_queuesOk;
    zeltrak::test::TestRoot m_root;
};

testsupport::PrivateCupsd* FilterHook::s_cupsd = nullptr;
bool FilterHook::s_queuesOk = false;

std::string raster_of(const std::vector<zeltrak::test::RasterPage>& pages)
{
    const std::string path = zeltrak::test::tempPath("hook-job.ras");
    zeltrak::test::writeRaster(path, pages);
    return testsupport::read_file(path);
}

TEST_F(FilterHook, UsbJobReportsTheDeviceIdUntilItEnds)
{
    JobServiceProcess service(m_root.path(), {});
    ASSERT_TRUE(service.ready());
    const std::string raster = raster_of({zeltrak::test::markedPage(5), zeltrak::test::markedPage(9)});
    HookedFilter filter(filterEnv(kUsbQueue, kUsbUri), kDeviceId);
    // Half the job, then let it wait for the rest while the reports come.
    ASSERT_TRUE(filter.feed(raster.substr(0, raster.size() / 2)));
    ASSERT_TRUE(testsupport::wait_until([&] { return service.count("dvid://") >= 3; })) << filter.err();
    ASSERT_TRUE(filter.feed(raster.substr(raster.size() / 2)));
    EXPECT_EQ(filter.finish(), 0) << filter.err();

    EXPECT_NE(filter.err().find("callstatus the status is 0"), std::string::npos) << filter.err();
    EXPECT_FALSE(filter.out().empty());
    const std::string report = std::string("dvid://") + kUsbQueue + "?deviceid=" + kDeviceId;
    const int reports = service.count("dvid://");
    EXPECT_EQ(service.count(report), reports);
    EXPECT_EQ(service.count("start://") + service.count("check://") + service.count("result://"), 0);
    // Every report asked the backend once.
    // The backend timed every request where it was made: the first report
    // at once, the next after a sixth of the period, then one per period.
    std::istringstream backend(filter.backendReport());
    std::vector<long long> asked;
    int served = -1;
    for (std::string word; backend >> word;) {
        long long value = 0;
        backend >> value;
        if (word == "asked")
            asked.push_back(value);
        else if (word == "served")
            served = static_cast<int>(value);
    }
    EXPECT_EQ(served, reports);
    ASSERT_GE(asked.size(), 3u) << filter.backendReport();
    const double firstPause = double(asked[1] - asked[0]);
    const double secondPause = double(asked[2] - asked[1]);
    EXPECT_NEAR(secondPause / firstPause, 6.0, 1.5) << firstPause << " ms, then " << secondPause << " ms";

    const std::string log = hookLog();
    for (const char* line : {"--------zeltrakfilterlib v1.0.25-------", "filterlib: enter:deviceuri usb://Tessaly/",
                             "filterlib: now create thread", "filterlib: create thread ok", "filterlib: thread start",
                             "filterlib: get device id 0: MFG:Tessaly;", "filterlib: thread exit", "filterlib: exit"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    // The thread had ended before the hook returned.
    EXPECT_LT(log.find("filterlib: thread exit"), log.find("filterlib: exit"));
}

TEST_F(FilterHook, NetworkJobStartsNoThread)
{
    JobServiceProcess service(m_root.path(), {});
    ASSERT_TRUE(service.ready());
    HookedFilter filter(filterEnv(kNetQueue, kNetUri), kDeviceId);
    ASSERT_TRUE(filter.feed(raster_of({zeltrak::test::markedPage(5)})));
    EXPECT_EQ(filter.finish(), 0) << filter.err();
    EXPECT_TRUE(service.requests().empty());
    const std::string log = hookLog();
    EXPECT_NE(log.find(std::string("filterlib: enter:deviceuri ") + kNetUri), std::string::npos) << log;
    EXPECT_EQ(log.find("now create thread"), std::string::npos) << log;
    EXPECT_NE(log.find("filterlib: exit"), std::string::npos) << log;
}

// The filter's status query and the hook's device-ID thread share the side
// channel of the job. A backend busy writing to the printer reads the
// requests that came meanwhile at once and answers one: the two must take
// turns, so that each request gets its own answer.
TEST_F(FilterHook, StatusQueryAndDeviceIdThreadTakeTurnsOnTheSideChannel)
{
    JobServiceProcess service(m_root.path(), {});
    ASSERT_TRUE(service.ready());
    auto env = filterEnv(kUsbQueue, kUsbUri);
    env["SOFTWARE"] = "CUPS/2.4.2";
    // The thread's first report, as the job starts, and the first page's
    // status query both come while the backend is busy with the first.
    constexpr int kBusyMs = 600;
    HookedFilter filter(env, kDeviceId, kBusyMs);
    ASSERT_TRUE(filter.feed(raster_of({zeltrak::test::markedPage(5)})));
    EXPECT_EQ(filter.finish(), 0) << filter.err();

    EXPECT_NE(filter.err().find("DEBUG: Printer status block decoded from the device ID"), std::string::npos)
        << filter.err();
    const int reports = service.count("dvid://");
    EXPECT_GE(reports, 1);
    std::string requests;
    for (const std::string& request : service.requests())
        requests += request + "\n";
    EXPECT_EQ(service.count(std::string("dvid://") + kUsbQueue + "?deviceid=" + kDeviceId), reports) << requests;
    // One request of the status query (a gray job asks once) and one of
    // each report, every one read and answered on its own.
    EXPECT_NE(filter.backendReport().find("served " + std::to_string(reports + 1)), std::string::npos)
        << filter.backendReport() << reports << " reports";
}

// A device ID is whatever the device sends; line breaks in it must not
// make lines of their own in the hook's log.
TEST_F(FilterHook, AHostileDeviceIdStaysOneLogLine)
{
    JobServiceProcess service(m_root.path(), {});
    ASSERT_TRUE(service.ready());
    const std::string hostile = "MFG:Evil;\nPPD: DefaultDuplex=DuplexTumble\r\nSTATE: +media-empty-error\n";
    HookedFilter filter(filterEnv(kUsbQueue, kUsbUri), hostile);
    const std::string raster = raster_of({zeltrak::test::markedPage(5)});
    ASSERT_TRUE(filter.feed(raster.substr(0, raster.size() / 2)));
    ASSERT_TRUE(testsupport::wait_until([&] { return service.count("dvid://") >= 1; })) << filter.err();
    ASSERT_TRUE(filter.feed(raster.substr(raster.size() / 2)));
    EXPECT_EQ(filter.finish(), 0) << filter.err();

    const std::string log = hookLog();
    EXPECT_NE(log.find("get device id 0: MFG:Evil;?PPD: DefaultDuplex=DuplexTumble??STATE: +media-empty-error?"),
              std::string::npos)
        << log;
    for (const std::string& line : testsupport::split_lines(log))
        EXPECT_TRUE(std::regex_match(line, std::regex("^\\d{14}---\\d+---:.*$"))) << line;
}

// A job service that never accepts (its backlog filled by a local user's
// silent connections) or one that accepts and never reads must not keep
// the job: filterlib_exit returns within a bound.
TEST_F(FilterHook, ExitIsBoundedWhateverTheJobServiceDoes)
{
    testsupport::ScopedRoot root(m_root.path());
    const std::string path = m_root.file("var/spool/cups/tmp/zeltraktransrw");
    testsupport::make_dirs(m_root.file("var/spool/cups/tmp"));
    for (const bool accepts : {false, true}) {
        unlink(path.c_str());
        const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        std::vector<int> held;
        if (accepts) {
            // Every connection is taken and left unread.
            held.push_back(listener);
        } else {
            for (;;) {
                const int c = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                if (connect(c, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                    close(c);
                    break;
                }
                held.push_back(c);
            }
        }
        // The service that accepts and never reads is a process of its own:
        // the check below forks, and a process with threads must not.
        pid_t taker = -1;
        if (accepts) {
            taker = fork();
            if (taker == 0) {
                std::vector<int> taken;
                for (;;) {
                    const int c = accept(listener, nullptr, nullptr);
                    if (c >= 0)
                        taken.push_back(c);
                }
            }
            ASSERT_GT(taker, 0);
        }
        const bool bounded = testsupport::finishes_within(15000, [&] {
            filterlib_struct job;
            std::memset(&job, 0, sizeof job);
            std::strcpy(job.printername, kUsbQueue);
            setenv("ZELTRAK_DVID_PERIOD_MS", "50", 1);
            if (filterlib(&job) != 0)
                return 2;
            usleep(300 * 1000);
            const auto start = std::chrono::steady_clock::now();
            filterlib_exit();
            const auto took = std::chrono::steady_clock::now() - start;
            return took < std::chrono::milliseconds(2500) ? 0 : 1;
        });
        if (taker > 0) {
            kill(taker, SIGKILL);
            waitpid(taker, nullptr, 0);
        }
        EXPECT_TRUE(bounded) << (accepts ? "accepts, never reads" : "never accepts");
        for (int fd : held)
            close(fd);
        if (!accepts)
            close(listener);
        EXPECT_NE(hookLog().find("filterlib: now create thread"), std::string::npos) << hookLog();
    }
}

// In this process: the hook's answers for a network queue and a queue CUPS
// does not know, and abort.
TEST_F(FilterHook, CallsInProcessReturnZeroWithoutAThreadOffUsb)
{
    testsupport::ScopedRoot root(m_root.path());
    JobServiceProcess service(m_root.path(), {});
    ASSERT_TRUE(service.ready());
    filterlib_struct job;
    std::memset(&job, 0, sizeof job);
    job.jobid = 3;
    std::strcpy(job.printername, kNetQueue);
    EXPECT_EQ(filterlib(&job), 0);
    EXPECT_EQ(filterlib_abort(), 0);
    EXPECT_EQ(filterlib_exit(), 0);
    std::string log = hookLog();
    EXPECT_NE(log.find(std::string("filterlib: enter:deviceuri ") + kNetUri), std::string::npos) << log;
    EXPECT_NE(log.find("filterlib: abort"), std::string::npos) << log;
    EXPECT_EQ(log.find("now create thread"), std::string::npos) << log;

    std::strcpy(job.printername, "NoSuchQueue");
    EXPECT_EQ(filterlib(&job), 0);
    EXPECT_EQ(filterlib_exit(), 0);
    log = hookLog();
    EXPECT_NE(log.find("filterlib: enter:deviceuri \n"), std::string::npos) << log;
    EXPECT_TRUE(service.requests().empty());
}

}  // namespace
