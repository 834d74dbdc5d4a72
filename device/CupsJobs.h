// The CUPS job query: jobs of one queue or of all queues as Job_struct records.
#pragma once

#include "common/Export.h"
#include "device/Job_struct.h"

#include <cups/ipp.h>

// Called with the user pointer and one job.
typedef int (*JobCallback)(void* user, Job_struct* job);

// Asks CUPS for the jobs of printer (all queues when null) selected by the
// "which-jobs" keyword (passed unchanged; "all" when null: "completed",
// "not-completed", ...) and reports each job that has an id and a queue.
// The fifth argument is not used. 0 on success (also with no jobs), 1 when
// CUPS reports an error or cannot be reached.
ZELTRAK_EXPORT int cups_get_job(JobCallback callback, void* user, const char* printer, const char* whichJobs,
                                const char* unused = nullptr);

// Sends a prepared IPP request (consumed) to the CUPS server and reports the
// jobs of its reply as cups_get_job does.
ZELTRAK_EXPORT int cups_get_job_with_request(JobCallback callback, void* user, ipp_t* request);
