// Job authorisation against the job service stand-in, one answer policy at a time.
#include "JobServiceProcess.h"
#include "TempDir.h"
#include "TestRoot.h"
#include "Waiting.h"

#include "ipc/FilterManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ipctest::JobServiceProcess;

// Builds a zeroed record with fixed fields, so status and every field not set here start at 0.
// authorize defaults to 1, which asks the service; 0 skips authorisation.
filterlib_struct job(int authorize = 1)
{
    filterlib_struct j;
    std::memset(&j, 0, sizeof j);
    j.jobid = 42;
    j.authorize = authorize;
    std::strcpy(j.username, "alice");
    std::strcpy(j.filename, "report.pdf");
    std::strcpy(j.printername, "Vireo");
    return j;
}

std::string result_request(int status)
{
    return "result://Vireo?jobid=42&status=" + std::to_string(status) + "&username=alice&filename=report.pdf";
}

// m_dir is declared before m_root, so the scoped root is undone before the temporary directory is
// removed. Each test passes the same directory to JobServiceProcess, so the manager and the
// service meet under one root.
class Authorize : public testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::make_unique<testsupport::ScopedRoot>(m_dir.path());
        // A second between checks is the real pace; the tests need not wait it.
        setenv("ZELTRAK_CHECK_PERIOD_MS", "5", 1);
    }
    // Removed again so that tests outside this fixture see the default check period.
    void TearDown() override { unsetenv("ZELTRAK_CHECK_PERIOD_MS"); }

    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::ScopedRoot> m_root;
};

// options go to the service on its command line. outcome is what authorize must return, checks how
// many check requests it must send, and resultSent whether a result request ends the exchange.
struct PolicyCase {
    const char* name;
    std::vector<std::string> options;
    int outcome;
    int checks;
    bool resultSent;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const PolicyCase& c, std::ostream* os)
{
    *os << c.name;
}

class AuthorizePolicy : public Authorize, public testing::WithParamInterface<PolicyCase> {};

TEST_P(AuthorizePolicy, OutcomeChecksAndResultFollowTheAnswers)
{
    const PolicyCase& c = GetParam();
    JobServiceProcess service(m_dir.path(), c.options);
    ASSERT_TRUE(service.ready());
    filterlib_struct j = job();
    FilterManager manager(&j);
    EXPECT_EQ(manager.authorize(&j), c.outcome);

    const std::vector<std::string> seen = service.requests();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "start://Vireo?jobid=42");
    // Counting both the job's own check prefix and any check request shows that every check named
    // job 42.
    EXPECT_EQ(service.count("check://Vireo?jobid=42"), c.checks);
    EXPECT_EQ(service.count("check://"), c.checks);
    if (c.resultSent) {
        // When sent, the result is the last request, and its status equals the value authorize
        // returned.
        EXPECT_EQ(seen.back(), result_request(c.outcome));
        EXPECT_EQ(service.count("result://"), 1);
    } else {
        EXPECT_EQ(service.count("result://"), 0);
    }
}

// The cases expect wait + 10 checks when "checking" never ends: 0 gives 10, and -10 or -11 give
// none. With --checking 2, two "checking" answers come before the decision, hence 3 checks.
// NoStart gives outcome 1 with no checks and no result.
INSTANTIATE_TEST_SUITE_P(
    Ipc, AuthorizePolicy,
    testing::Values(PolicyCase{"Print", {"--policy", "print"}, 0, 1, true},
                    PolicyCase{"Refuse", {"--policy", "refuse"}, 7, 1, true},
                    PolicyCase{"Cancel", {"--policy", "cancel"}, 2, 1, true},
                    PolicyCase{"Timeout", {"--policy", "timeout"}, 4, 1, true},
                    PolicyCase{"UnknownAnswer", {"--policy", "unknown"}, 1, 1, true},
                    PolicyCase{"NoStart", {"--policy", "nostart"}, 1, 0, false},
                    PolicyCase{"DecidesAfterChecking", {"--checking", "2"}, 0, 3, true},
                    PolicyCase{"SlowAnswers", {"--delay-ms", "300", "--policy", "refuse"}, 7, 1, true},
                    // Waiting time 5: 5 + 10 rounds of "checking", then the time has run out.
                    PolicyCase{"WaitingTimeRunsOut", {"--wait", "5", "--checking", "-1"}, 4, 15, true},
                    PolicyCase{"WaitingTimeMinusTenSkipsChecks", {"--wait", "-10", "--checking", "-1"}, 4, 0, true},
                    PolicyCase{"NegativeRoundsSkipChecks", {"--wait", "-11"}, 4, 0, true},
                    PolicyCase{"WaitingTimeZeroStillChecks", {"--wait", "0", "--checking", "-1"}, 4, 10, true}),
    [](const testing::TestParamInfo<PolicyCase>& info) { return info.param.name; });

// Without a service authorize returns 1; a null record gives -1 from both authorize and result.
TEST_F(Authorize, NoServiceFailsAfterOneRequest)
{
    filterlib_struct j = job();
    FilterManager manager(&j);
    EXPECT_EQ(manager.authorize(&j), 1);
    EXPECT_EQ(manager.authorize(nullptr), -1);
    EXPECT_EQ(manager.result(nullptr), -1);
}

// With authorize 0 no start or check is sent: status becomes 8 and only the result goes out.
TEST_F(Authorize, JobWithoutAuthorisationIsReportedWithStatusEight)
{
    JobServiceProcess service(m_dir.path(), {});
    ASSERT_TRUE(service.ready());
    filterlib_struct j = job(0);
    EXPECT_EQ(FilterManager::filtermanager_job(&j), 0);
    EXPECT_EQ(j.status, 8);
    EXPECT_EQ(service.requests(), std::vector<std::string>{result_request(8)});
    EXPECT_EQ(FilterManager::filtermanager_job_exit(), 0);
}

TEST_F(Authorize, AbortEndsTheWaitAndReportsSix)
{
    JobServiceProcess service(m_dir.path(), {"--wait", "600", "--checking", "-1"});
    ASSERT_TRUE(service.ready());
    filterlib_struct j = job();
    int outcome = -9;
    // filtermanager_job blocks until a decision or an abort, so it runs on its own thread. outcome
    // is read only after the join.
    std::thread waiting([&] { outcome = FilterManager::filtermanager_job(&j); });
    // Two checks show the job is inside its waiting loop before the abort is sent.
    ASSERT_TRUE(testsupport::wait_until([&] { return service.count("check://") >= 2; }));
    EXPECT_EQ(FilterManager::filtermanager_job_abort(), 0);
    waiting.join();
    EXPECT_EQ(outcome, 6);
    EXPECT_EQ(service.requests().back(), result_request(6));
    // A further abort while the first stands reports the kept job again.
    EXPECT_EQ(FilterManager::filtermanager_job_abort(), 0);
    EXPECT_EQ(service.count(result_request(6)), 2);
    EXPECT_EQ(FilterManager::filtermanager_job_exit(), 0);
    // Without a job manager there is nothing to abort.
    EXPECT_EQ(FilterManager::filtermanager_job_abort(), 0);
    EXPECT_EQ(service.count("result://"), 2);
}

// result sends the status already in the record, 7 here, without any start request first.
TEST_F(Authorize, ResultReportsTheRecordsOwnStatus)
{
    JobServiceProcess service(m_dir.path(), {});
    ASSERT_TRUE(service.ready());
    filterlib_struct j = job();
    j.status = 7;
    FilterManager manager(&j);
    EXPECT_EQ(manager.result(&j), 0);
    EXPECT_EQ(service.requests(), std::vector<std::string>{result_request(7)});
}

}  // namespace
