// FilterManager: asks the local job service whether a job may print and reports how it ended.
#pragma once

#include "common/Export.h"
#include "ipc/filterlib_struct.h"

#include <atomic>

// Outcome codes: sent to the service as the job's status and returned by
// authorize.
enum FilterOutcome {
    kOutcomePrint = 0,         // the service answered "ok"
    kOutcomeFailure = 1,       // no "startok", or a check answer not known
    kOutcomeCancelled = 2,     // "cancel"
    kOutcomeTimeout = 4,       // "timeout", or the waiting time ran out
    kOutcomeAborted = 6,       // the job was aborted while waiting
    kOutcomeRefused = 7,       // "fail"
    kOutcomeNoAuthorize = 8,   // the job needs no authorisation
};

// Requests go to the job service's socket, one connection each:
//   "start://<printer>?jobid=<id>"   answered with a text containing
//                                    "startok", optionally "startok:<seconds>"
//   "check://<printer>?jobid=<id>"   "checking", "ok", "fail", "cancel", "timeout"
//   "result://<printer>?jobid=<id>&status=<outcome>&username=<user>&filename=<file>"
//                                    "resultok"
class ZELTRAK_EXPORT FilterManager {
public:
    // Keeps a copy of the job record (for abort's result report).
    explicit FilterManager(filterlib_struct* job);
    ~FilterManager();
    FilterManager(const FilterManager&) = delete;
    FilterManager& operator=(const FilterManager&) = delete;

    // Starts the job at the service, then asks once a second until it
    // decides, for at most the waiting time it gave (30 s when it gave none)
    // plus 10 s, and reports the outcome with a result request. Returns the
    // outcome (-1 for a null record). A start without "startok" gives 1 and
    // sends nothing more; the waiting time -10 skips the checks (outcome 4).
    int authorize(filterlib_struct* job);
    // Reports the record's own status with a result request; 0 (-1 for null).
    int result(filterlib_struct* job);
    // First call: the running authorize ends with 6 at its next round. A
    // further call while that stands reports 6 for the kept record. 0.
    int abort();

    // The process's one job manager, for callers that go through these.
    // filtermanager_job: a job whose authorisation switch is 0 gets status 8,
    // a result report and 0; any other is authorised by the job manager
    // (created from the record when there is none).
    static int filtermanager_job(filterlib_struct* job);
    // abort() on the job manager when there is one; 0.
    static int filtermanager_job_abort();
    // Deletes the job manager; 0.
    static int filtermanager_job_exit();

private:
    filterlib_struct m_job;
    std::atomic<int> m_abort{0};
};
