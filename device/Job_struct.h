// Job_struct: one CUPS job as a job query reports it.
#pragma once

#include <cstdint>

// The record is reused for every job of one query: copy what you keep.
struct Job_struct {
    char jobName[256];    // "job-name"; "unknown" when absent
    char timeText[256];   // "time-at-creation" as strftime "%c", local time, UTF-8
    char printer[256];    // the queue: last path segment of "job-printer-uri"
    char user[256];       // "job-originating-user-name"; "unknown" when absent
    int id;               // "job-id"
    int size;             // "job-k-octets" (kilobytes)
    int sheetsCompleted;  // "job-media-sheets-completed"
    int copies;           // "copies"
    int state;            // "job-state": 3 pending, 4 held, 5 processing, 6 stopped, 7 canceled, 8 aborted, 9 completed
    int64_t created;      // "time-at-creation", seconds since the epoch
};
