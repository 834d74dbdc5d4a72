// The CUPS queries against a private scheduler with real queues and jobs.
#include "Files.h"
#include "PrivateCupsd.h"
#include "ProgramRun.h"

#include "common/Log.h"
#include "common/QueueActivity.h"
#include "common/Variant.h"
#include "device/CupsDevices.h"
#include "device/CupsJobs.h"
#include "device/CupsPrinterState.h"
#include "device/CupsQueues.h"
#include "device/CupsUri.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef ZELTRAK_PPD_DIR
#error "ZELTRAK_PPD_DIR must name the built PPDs"
#endif
#ifndef ZELTRAK_PROBE
#error "ZELTRAK_PROBE must name zeltrak-probe"
#endif

using namespace testsupport;

namespace {

// A name that runs three commands wherever it reaches a shell unquoted.
const std::string kEvilQueue = "a;touch${IFS}x`touch${IFS}y`$(touch${IFS}z)";

// Both zq_pc520 and zq_busy use this exact string; the status test relies on that sharing, and on
// a trailing slash not matching it.
const std::string kSharedUri = "socket://127.0.0.1:9";

// Suite-wide state built once in SetUpTestSuite; a non-empty failure makes every test fail in
// SetUp instead of running against a half-built scheduler.
struct Scheduler {
    std::unique_ptr<PrivateCupsd> cupsd;
    std::string failure;
    std::map<std::string, int> jobs;  // title -> job id
    // Taken before any job is submitted, so it bounds every job's creation time from below.
    time_t started = 0;
};

Scheduler& scheduler()
{
    static Scheduler s;
    return s;
}

std::string ppd(const char* name)
{
    return std::string(ZELTRAK_PPD_DIR) + "/" + name + ".ppd";
}

// Runs lpstat -p for the queue and looks for "now printing" anywhere in its output.
bool printer_state_is_processing(const std::string& queue)
{
    RunResult r = run({"lpstat", "-p", queue});
    return r.out.find("now printing") != std::string::npos;
}

class CupsQueriesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Scheduler& s = scheduler();
        // Held by pointer so that TearDownTestSuite can stop it with reset rather than at program
        // exit.
        s.cupsd = std::make_unique<PrivateCupsd>();
        if (!s.cupsd->ok()) {
            s.failure = s.cupsd->error();
            return;
        }
        s.started = time(nullptr);
        // Seven queues are added, the count the list and probe tests expect; lpadmin -d then makes
        // zq_pc520 the default.
        PrivateCupsd& c = *s.cupsd;
        // zq_pc520 and zq_busy share one device; zq_busy's job keeps it
        // processing (nothing listens on the port, so the backend retries).
        const bool added = c.addQueue("zq_pc520", kSharedUri, ppd("tessaly-vireo-pc520dn")) &&
                           c.addQueue("zq_busy", kSharedUri) &&
                           c.addQueue("zq_pa1100", "socket://127.0.0.1:19", ppd("tessaly-vireo-pa1100n")) &&
                           c.addQueue("zq_jobs", "socket://127.0.0.1:29") &&
                           c.addQueue("pfx", "socket://127.0.0.1:39") &&
                           c.addQueue("pfxlong", "socket://127.0.0.1:39") &&
                           c.addQueue(kEvilQueue, "socket://127.0.0.1:49") &&
                           run({"lpadmin", "-d", "zq_pc520"}).status == 0;
        if (!added) {
            s.failure = "lpadmin failed";
            return;
        }
        // A true third argument leaves the job held; busy-job alone may run, so zq_busy is the
        // only queue that reaches processing.
        s.jobs["held-one"] = c.submit("zq_jobs", "held-one", true);
        // Held like the others and then cancelled below, so zq_jobs ends with one unfinished and
        // one completed job.
        s.jobs["cancelled-one"] = c.submit("zq_jobs", "cancelled-one", true);
        s.jobs["pfxlong-job"] = c.submit("pfxlong", "pfxlong-job", true);
        s.jobs["evil-job"] = c.submit(kEvilQueue, "evil-job", true);
        s.jobs["busy-job"] = c.submit("zq_busy", "busy-job", false);
        // The map walks titles alphabetically, and the first failed submit is the one reported.
        for (const auto& [title, id] : s.jobs) {
            if (id <= 0) {
                s.failure = "lp failed for " + title;
                return;
            }
        }
        if (run({"cancel", std::to_string(s.jobs["cancelled-one"])}).status != 0) {
            s.failure = "cancel failed";
            return;
        }
        // Wait (bounded) until the scheduler has started the busy job.
        for (int i = 0; i < 3000 && !printer_state_is_processing("zq_busy"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!printer_state_is_processing("zq_busy"))
            s.failure = "zq_busy never started its job";
    }

    static void TearDownTestSuite() { scheduler().cupsd.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps googletest from running the test body.
        if (!scheduler().failure.empty())
            FAIL() << "private cupsd: " << scheduler().failure;
        // Every test starts in the library variant; TearDown restores it after tests that switch
        // to the tool variant.
        zeltrak::set_variant(zeltrak::Variant::Library);
        // Nothing can be created under /dev/null, so the log cannot be opened there.
        log_file = "/dev/null/not-a-log";  // the queries' diagnostics are not under test
        scheduler().cupsd->useHere();
    }
    void TearDown() override { zeltrak::set_variant(zeltrak::Variant::Library); }

    static int job(const std::string& title) { return scheduler().jobs[title]; }
};

// Copies each queue and returns 1 to ask for the next; stop_at_first shows that 0 ends the list.
int collect_printers(void* user, Printer_struct* p)
{
    static_cast<std::vector<Printer_struct>*>(user)->push_back(*p);
    return 1;
}

// Returns 0, yet the job tests expect every job, so this callback's result does not end the job
// list.
int collect_jobs(void* user, Job_struct* j)
{
    static_cast<std::vector<Job_struct>*>(user)->push_back(*j);
    return 0;
}

// The call must return 0; a failure is recorded without stopping the test, and whatever was
// collected is returned.
std::vector<Job_struct> jobs_of(const char* printer, const char* which)
{
    std::vector<Job_struct> jobs;
    EXPECT_EQ(cups_get_job(collect_jobs, &jobs, printer, which, nullptr), 0);
    return jobs;
}

// Sorted so comparisons do not depend on the order the server reports jobs in.
std::vector<int> ids(const std::vector<Job_struct>& jobs)
{
    std::vector<int> result;
    for (const Job_struct& j : jobs)
        result.push_back(j.id);
    std::sort(result.begin(), result.end());
    return result;
}

TEST_F(CupsQueriesTest, QueueListCarriesUriModelAndDefault)
{
    std::vector<Printer_struct> queues;
    EXPECT_EQ(cups_get_printers(collect_printers, &queues), 0);
    std::map<std::string, Printer_struct> byName;
    for (const Printer_struct& p : queues)
        byName[p.name] = p;
    // Asserted before the lookups, since operator[] on a missing name would make an empty entry
    // instead of failing.
    ASSERT_EQ(queues.size(), 7u);
    ASSERT_EQ(byName.count(kEvilQueue), 1u);

    const Printer_struct& pc520 = byName["zq_pc520"];
    EXPECT_STREQ(pc520.deviceUri, kSharedUri.c_str());
    EXPECT_STREQ(pc520.makeAndModel, "Tessaly Vireo PC520DN, 1.0");
    EXPECT_TRUE(pc520.isDefault);
    // Listing queues does not contact the devices, so connectTo stays empty and isConnected false.
    EXPECT_STREQ(pc520.connectTo, "");
    EXPECT_FALSE(pc520.isConnected);
    EXPECT_EQ(pc520.status, 0);
    EXPECT_STREQ(byName["zq_pa1100"].makeAndModel, "Tessaly Vireo PA1100N, 1.0");
    EXPECT_STREQ(byName[kEvilQueue].deviceUri, "socket://127.0.0.1:49");
    for (const auto& [name, p] : byName) {
        if (name != "zq_pc520") {
            EXPECT_FALSE(p.isDefault) << name;
        }
    }
}

int stop_at_first(void* user, Printer_struct*)
{
    ++*static_cast<int*>(user);
    return 0;
}

TEST_F(CupsQueriesTest, CallbackThatReturnsZeroStopsTheList)
{
    int calls = 0;
    EXPECT_EQ(cups_get_printers(stop_at_first, &calls), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cups_get_printers(nullptr, nullptr), -2);

    // The tool's copy reports how many destinations there were.
    zeltrak::set_variant(zeltrak::Variant::Tool);
    calls = 0;
    // The tool's copy still stops after one callback but returns the total of 7, where the
    // library's returns 0.
    EXPECT_EQ(cups_get_printers(stop_at_first, &calls), 7);
    EXPECT_EQ(calls, 1);
}

TEST_F(CupsQueriesTest, LookupsOfOneQueue)
{
    char out[256];
    EXPECT_EQ(cups_get_device_uri(kEvilQueue.c_str(), out), 0);
    EXPECT_STREQ(out, "socket://127.0.0.1:49");
    EXPECT_EQ(get_device_model("zq_pa1100", out), 0);
    EXPECT_STREQ(out, "Tessaly Vireo PA1100N, 1.0");
    EXPECT_EQ(get_device_model("zq_busy", out), 0);
    EXPECT_STREQ(out, "Local Raw Printer");

    // An unknown queue still returns 0 and leaves the buffer as it was, which the preset text
    // makes visible.
    std::strcpy(out, "unchanged");
    EXPECT_EQ(cups_get_device_uri("no_such_queue", out), 0);
    EXPECT_STREQ(out, "unchanged");
    EXPECT_EQ(get_device_model("no_such_queue", out), 0);
    EXPECT_STREQ(out, "unchanged");

    const char* def = cups_get_default_printer();
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def, "zq_pc520");
}

TEST_F(CupsQueriesTest, JobQueryOfOneQueueWithAndWithoutWhichJobs)
{
    // Read before the query, so each creation time must lie between the scheduler's start, less a
    // second, and now.
    const time_t now = time(nullptr);
    auto all = jobs_of("zq_jobs", nullptr);
    EXPECT_EQ(ids(all), (std::vector<int>{job("held-one"), job("cancelled-one")}));
    for (const Job_struct& j : all) {
        EXPECT_STREQ(j.printer, "zq_jobs");
        EXPECT_STREQ(j.user, "root");
        EXPECT_GE(j.created, static_cast<int64_t>(scheduler().started) - 1);
        EXPECT_LE(j.created, static_cast<int64_t>(now));
        EXPECT_NE(j.timeText[0], '\0');
        EXPECT_GE(j.size, 1);
        if (j.id == job("held-one")) {
            EXPECT_STREQ(j.jobName, "held-one");
            EXPECT_EQ(j.state, IPP_JSTATE_HELD);
        } else {
            EXPECT_STREQ(j.jobName, "cancelled-one");
            EXPECT_EQ(j.state, IPP_JSTATE_CANCELED);
        }
    }
    // The cancelled job counts as completed and the held job as not completed.
    EXPECT_EQ(ids(jobs_of("zq_jobs", "completed")), std::vector<int>{job("cancelled-one")});
    EXPECT_EQ(ids(jobs_of("zq_jobs", "not-completed")), std::vector<int>{job("held-one")});
    // pfx has no jobs although pfxlong does, so the queue filter matches whole names only.
    EXPECT_TRUE(jobs_of("pfx", nullptr).empty());

    // Without a queue: the jobs of every queue.
    auto everything = ids(jobs_of(nullptr, nullptr));
    for (const char* title : {"held-one", "cancelled-one", "pfxlong-job", "evil-job", "busy-job"})
        EXPECT_TRUE(std::count(everything.begin(), everything.end(), job(title)) == 1) << title;
    // Four unfinished jobs: held-one, pfxlong-job, evil-job and busy-job; cancelled-one is the
    // only finished one.
    EXPECT_EQ(ids(jobs_of(nullptr, "not-completed")).size(), 4u);
}

TEST_F(CupsQueriesTest, PrinterStateSeesTheBusyQueueAmongTwoOnOneDevice)
{
    // 1 because zq_busy, on the same URI, is processing, though zq_pc520 itself is idle.
    EXPECT_EQ(cups_get_printer_status(kSharedUri.c_str()), 1);
    EXPECT_EQ(cups_get_printer_status("socket://127.0.0.1:19"), 0);  // idle queue
    EXPECT_EQ(cups_get_printer_status("socket://127.0.0.1:29"), 0);  // held jobs only
    EXPECT_EQ(cups_get_printer_status((kSharedUri + "/").c_str()), 0);  // exact match only
    EXPECT_EQ(cups_get_printer_status("usb://Tessaly/Vireo%20PC520DN?serial=1"), 0);
    EXPECT_EQ(cups_get_printer_status(nullptr), 0);
}

TEST_F(CupsQueriesTest, QueueNameFullOfShellSyntaxRunsNothing)
{
    // Working from a fresh temporary directory, so any command run from the queue name would leave
    // x, y or z there; the old directory is restored at the end.
    const std::string here = std::filesystem::current_path();
    char pattern[] = "/tmp/zeltrak-cwd-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    ASSERT_EQ(chdir(pattern), 0);

    auto jobs = jobs_of(kEvilQueue.c_str(), nullptr);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].id, job("evil-job"));
    EXPECT_EQ(jobs[0].printer, kEvilQueue);
    // The held evil-job makes the answer true in both variants.
    EXPECT_TRUE(printer_is_printing(QString::fromStdString(kEvilQueue)));
    zeltrak::set_variant(zeltrak::Variant::Tool);
    EXPECT_TRUE(printer_is_printing(QString::fromStdString(kEvilQueue)));
    zeltrak::set_variant(zeltrak::Variant::Library);

    // None of the three files exists, so neither the job query nor the activity checks passed the
    // name through a shell.
    for (const char* f : {"x", "y", "z"})
        EXPECT_FALSE(std::filesystem::exists(std::string(pattern) + "/" + f)) << f;
    ASSERT_EQ(chdir(here.c_str()), 0);
    std::filesystem::remove_all(pattern);
}

TEST_F(CupsQueriesTest, QueueActivityThroughTheRealLpstat)
{
    // pfxlong's only job is held, which still counts as unfinished.
    EXPECT_TRUE(printer_is_printing("pfxlong"));
    EXPECT_FALSE(printer_is_printing("pfx"));  // a prefix of a busy queue's name
    EXPECT_TRUE(printer_is_printing("zq_busy"));
    EXPECT_TRUE(printer_is_printing("zq_jobs"));  // held jobs are unfinished jobs
    EXPECT_FALSE(printer_is_printing("zq_pa1100"));
    EXPECT_FALSE(printer_is_printing("no_such_queue"));
}

TEST_F(CupsQueriesTest, UnreachableServer)
{
    // With CUPS_SERVER naming a missing socket, cupsSetServer(nullptr) makes the library take its
    // server from the environment again.
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    cupsSetServer(nullptr);
    std::vector<Job_struct> jobs;
    // The job query returns 1 here, unlike the 0 of a reachable scheduler.
    EXPECT_EQ(cups_get_job(collect_jobs, &jobs, "zq_jobs", nullptr, nullptr), 1);
    EXPECT_TRUE(jobs.empty());
    // A device that cannot be checked counts as busy.
    EXPECT_EQ(cups_get_printer_status(kSharedUri.c_str()), 1);
    std::vector<Printer_struct> queues;
    // The queue list returns 0 with nothing listed, the same answer as a scheduler without queues.
    EXPECT_EQ(cups_get_printers(collect_printers, &queues), 0);
    EXPECT_TRUE(queues.empty());
    char out[256] = "unchanged";
    EXPECT_EQ(cups_get_device_uri("zq_pc520", out), 0);
    EXPECT_STREQ(out, "unchanged");
    EXPECT_EQ(cups_get_default_printer(), nullptr);

    // The probe runs as a child process, inherits CUPS_SERVER and so fails too, exiting with 1 and
    // printing nothing on stdout.
    RunResult probe = run({ZELTRAK_PROBE, "printers"});
    EXPECT_EQ(probe.status, 1);
    EXPECT_NE(probe.err.find("printers: error 69: the CUPS server could not be asked"), std::string::npos)
        << probe.err;
    EXPECT_EQ(probe.out, "");
}

void collect_device(const char* uri, const char*, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(uri);
}

TEST_F(CupsQueriesTest, DeviceEnumerationRunsTheBackends)
{
    std::vector<std::string> uris;
    // Asking only for the socket backend yields a single URI, the bare scheme.
    EXPECT_EQ(cups_getDevices("socket", 10, collect_device, &uris), 0);
    EXPECT_EQ(uris, std::vector<std::string>{"socket"});
}

TEST_F(CupsQueriesTest, ResolvingUris)
{
    char out[256] = "";
    // A plain socket URI comes back unchanged; an unknown DNS-SD name and a null URI both give -1.
    EXPECT_EQ(cups_resolve_uri("socket://127.0.0.1:9100", out, sizeof out), 0);
    EXPECT_STREQ(out, "socket://127.0.0.1:9100");
    EXPECT_EQ(cups_resolve_uri("dnssd://No%20Such%20Printer._pdl-datastream._tcp.local/", out, sizeof out), -1);
    EXPECT_EQ(cups_resolve_uri(nullptr, out, sizeof out), -1);
}

TEST_F(CupsQueriesTest, ProbeListsTheQueues)
{
    RunResult probe = run({ZELTRAK_PROBE, "printers"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    EXPECT_EQ(probe.err, "");
    std::map<std::string, std::string> rows;
    size_t start = 0;
    while (start < probe.out.size()) {
        // Splits at newlines; when the last line lacks one, npos makes substr take the rest and
        // moves start to the end.
        size_t nl = probe.out.find('\n', start);
        std::string line = probe.out.substr(start, nl - start);
        start = nl == std::string::npos ? probe.out.size() : nl + 1;
        // Blank lines and the "#" header are skipped; each row is keyed by its text up to the
        // first tab.
        if (line.empty() || line[0] == '#')
            continue;
        rows[line.substr(0, line.find('\t'))] = line;
    }
    EXPECT_EQ(rows.size(), 7u);
    // Columns are queue, device URI, make and model, supported, series and default, as the header
    // in EmptySchedulerTest names them.
    EXPECT_EQ(rows["zq_pc520"], "zq_pc520\tsocket://127.0.0.1:9\tTessaly Vireo PC520DN, 1.0\tyes\t22\tyes");
    EXPECT_EQ(rows["zq_pa1100"], "zq_pa1100\tsocket://127.0.0.1:19\tTessaly Vireo PA1100N, 1.0\tyes\t17\tno");
    EXPECT_EQ(rows["zq_busy"], "zq_busy\tsocket://127.0.0.1:9\tLocal Raw Printer\tno\t0\tno");
    EXPECT_EQ(rows[kEvilQueue], kEvilQueue + "\tsocket://127.0.0.1:49\tLocal Raw Printer\tno\t0\tno");
}

// A scheduler of its own, with no queues, built outside the fixture and its setup.
TEST(EmptySchedulerTest, NoQueueMeansNothingPrintsAndAnEmptyList)
{
    PrivateCupsd empty;
    ASSERT_TRUE(empty.ok()) << empty.error();
    log_file = "/dev/null/not-a-log";
    // With no queue on the URI the device counts as idle, unlike the unreachable server, where it
    // counts as busy.
    EXPECT_EQ(cups_get_printer_status(kSharedUri.c_str()), 0);
    std::vector<Printer_struct> queues;
    EXPECT_EQ(cups_get_printers(collect_printers, &queues), 0);
    EXPECT_TRUE(queues.empty());
    std::vector<Job_struct> jobs;
    EXPECT_EQ(cups_get_job(collect_jobs, &jobs, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(jobs.empty());

    RunResult probe = run({ZELTRAK_PROBE, "printers"});
    EXPECT_EQ(probe.status, 0) << probe.err;
    // Only the header line is printed.
    EXPECT_EQ(probe.out, "# queue\tdevice-uri\tmake-and-model\tsupported\tseries\tdefault\n");
}

TEST(ProbeTest, UsageErrors)
{
    RunResult none = run({ZELTRAK_PROBE});
    // Usage errors exit with 2; --help exits with 0 and prints to stdout.
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("error 64: bad arguments or unknown subcommand"), std::string::npos) << none.err;

    RunResult unknown = run({ZELTRAK_PROBE, "frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown subcommand \"frobnicate\""), std::string::npos);
    EXPECT_NE(unknown.err.find("printers"), std::string::npos);  // the list of subcommands

    RunResult extra = run({ZELTRAK_PROBE, "printers", "extra"});
    EXPECT_EQ(extra.status, 2);
    EXPECT_NE(extra.err.find("usage: zeltrak-probe printers"), std::string::npos) << extra.err;

    RunResult help = run({ZELTRAK_PROBE, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("printers"), std::string::npos);
}

}  // namespace
