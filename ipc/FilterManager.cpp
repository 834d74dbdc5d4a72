// Job authorisation by the local job service, and the process's job manager.
#include "ipc/FilterManager.h"

#include "common/Log.h"
#include "common/SystemPaths.h"
#include "ipc/JobService.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// Waiting time used when the start answer has no "startok:<n>" or n does not parse. With it the
// loop runs 30 + 10 = 40 rounds.
constexpr int kDefaultWaitSeconds = 30;
constexpr int kExtraRounds = 10;
// A waiting time of exactly -10 gives no check rounds at all, so the reported outcome stays 4
// (timeout).
constexpr int kSkipChecks = -10;
constexpr unsigned kCheckPeriodMs = 1000;

// A field may fill all 256 bytes without a terminator, so its length is bounded by the array
// rather than found with strlen.
std::string text_of(const char (&field)[256])
{
    return std::string(field, strnlen(field, sizeof field));
}

// snprintf cuts the request at 1024 characters, so a very long printer name loses its tail.
std::string format(const char* pattern, const std::string& printer, int jobId)
{
    char request[1025];
    std::snprintf(request, sizeof request, pattern, printer.c_str(), jobId);
    return request;
}

std::string start_request(const filterlib_struct& job)
{
    return format("start://%s?jobid=%d", text_of(job.printername), job.jobid);
}

std::string check_request(const filterlib_struct& job)
{
    return format("check://%s?jobid=%d", text_of(job.printername), job.jobid);
}

// Returns 0 whatever the service answered; only a "resultok" answer is logged.
int send_result(const filterlib_struct& job, int status)
{
    char request[1025];
    std::snprintf(request, sizeof request, "result://%s?jobid=%d&status=%d&username=%s&filename=%s",
                  text_of(job.printername).c_str(), job.jobid, status, text_of(job.username).c_str(),
                  text_of(job.filename).c_str());
    if (zeltrak::jobservice::request(request) == "resultok")
        pklog("filterlib: result:%d", status);
    return 0;
}

// An empty answer, which request gives when the service is unreachable, falls through to 1
// (failure), as does any word not listed.
int outcome_of(const std::string& answer)
{
    if (answer == "cancel")
        return kOutcomeCancelled;
    if (answer == "timeout")
        return kOutcomeTimeout;
    if (answer == "ok")
        return kOutcomePrint;
    if (answer == "fail")
        return kOutcomeRefused;
    return kOutcomeFailure;
}

std::mutex gJobMutex;
FilterManager* gJobManager = nullptr;

}  // namespace

FilterManager::FilterManager(filterlib_struct* job)
{
    // Zeroing first gives a null record an all-empty copy for abort's report.
    std::memset(&m_job, 0, sizeof m_job);
    if (job)
        std::memcpy(&m_job, job, sizeof m_job);
}

FilterManager::~FilterManager() = default;

int FilterManager::authorize(filterlib_struct* job)
{
    if (!job)
        return -1;
    // The flag is cleared on each call, so an abort left from an earlier job on the reused manager
    // does not end this one at once.
    m_abort = 0;
    int waitSeconds = kDefaultWaitSeconds;

    const std::string started = zeltrak::jobservice::request(start_request(*job));
    if (started.find("startok") == std::string::npos) {
        pklog("filterlib: fail to start");
        return kOutcomeFailure;
    }
    const size_t at = started.find("startok:");
    if (at != std::string::npos)
        std::sscanf(started.c_str() + at, "startok:%d", &waitSeconds);

    int outcome = kOutcomeTimeout;
    // Computed in long so that a huge waiting time plus 10 cannot overflow int. For example,
    // "startok:20" gives 30 rounds of about one period each.
    const long rounds = static_cast<long>(waitSeconds) + kExtraRounds;
    if (waitSeconds != kSkipChecks && rounds >= 0) {
        const unsigned period = zeltrak::paths::testPeriodMs("ZELTRAK_CHECK_PERIOD_MS", kCheckPeriodMs);
        for (long round = 0; round < rounds; ++round) {
            if (m_abort.load()) {
                outcome = kOutcomeAborted;
                break;
            }
            const std::string answer = zeltrak::jobservice::request(check_request(*job));
            if (answer == "checking") {
                // Sleeping in steps that test the flag lets an abort end the wait within about 10
                // ms. The next round then sees the flag and gives 6.
                zeltrak::jobservice::sleep_unless(period, [this] { return m_abort.load() != 0; });
                continue;
            }
            outcome = outcome_of(answer);
            break;
        }
    }
    // Every outcome reached after a successful start is reported, including 4 when all rounds
    // answered "checking".
    send_result(*job, outcome);
    return outcome;
}

int FilterManager::result(filterlib_struct* job)
{
    if (!job)
        return -1;
    return send_result(*job, job->status);
}

int FilterManager::abort()
{
    // exchange returns the previous value. The first call only raises the flag; a call that finds
    // it already raised sends 6 for the record kept at construction.
    if (m_abort.exchange(1) != 0)
        send_result(m_job, kOutcomeAborted);
    return 0;
}

int FilterManager::filtermanager_job(filterlib_struct* job)
{
    pklog("filterlib: filtermanager_job enter");
    if (!job)
        return -1;
    if (job->authorize == 0) {
        job->status = kOutcomeNoAuthorize;
        send_result(*job, job->status);
        return 0;
    }
    FilterManager* manager;
    {
        std::lock_guard<std::mutex> guard(gJobMutex);
        // Only the first job creates the manager. Later jobs in the process reuse it, so abort
        // reports use that first record until filtermanager_job_exit deletes it.
        if (!gJobManager)
            gJobManager = new FilterManager(job);
        manager = gJobManager;
    }
    // authorize runs outside the lock, so filtermanager_job_abort can take the lock and raise the
    // flag while authorize waits.
    return manager->authorize(job);
}

int FilterManager::filtermanager_job_abort()
{
    std::lock_guard<std::mutex> guard(gJobMutex);
    if (gJobManager)
        gJobManager->abort();
    return 0;
}

int FilterManager::filtermanager_job_exit()
{
    pklog("filterlib: filtermanager_job exit");
    std::lock_guard<std::mutex> guard(gJobMutex);
    delete gJobManager;
    gJobManager = nullptr;
    return 0;
}
