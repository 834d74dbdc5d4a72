// Reading a received job for its print log entry.
#include "PrintJobLog.h"

#include "TimeText.h"

#include "JobStream.h"
#include "JobStreamReader.h"

#include <algorithm>

namespace zeltrak::sim::devicecmd {

namespace {

// The job stream's paper codes to the print log's.
uint8_t log_paper(uint8_t jobPaper)
{
    // Codes map one to one, e.g. job code 2 gives log code 3; any code not listed, such as 9, is
    // logged as 43.
    switch (jobPaper) {
    case 1: return 16;  // Letter
    case 2: return 3;   // A4
    case 3: return 6;   // A5
    case 4: return 7;   // A6
    case 5: return 4;   // B5
    case 6: return 5;   // B6
    case 7: return 23;  // Executive
    case 8: return 21;  // 16K
    case 11: return 11; // B6, long edge first
    default: return 43; // custom
    }
}

std::string attr(const JobStream& job, const char* key)
{
    // A missing attribute yields an empty text.
    const std::string* value = job.job_attr(key);
    return value ? *value : std::string();
}

}  // namespace

PrintLogEntry print_log_entry(std::span<const uint8_t> data, uint8_t port, const SecurityState& state)
{
    JobStream job;
    JobStreamError error;
    // The fields below are read from job whatever the parse result; a failed parse only affects
    // the result.
    const bool wellFormed = read_job_stream(data, job, error) == 0;

    PrintLogEntry entry;
    entry.time = time_text_now();
    entry.user = attr(job, "USR");
    entry.host = attr(job, "HST");
    entry.document = attr(job, "DOC");
    entry.port = port;
    entry.kind = 1;
    // A job without pages is logged with paper code 3.
    entry.paper = job.pages.empty() ? 3 : log_paper(job.pages.front().paper_code);
    const auto pages = std::count_if(job.pages.begin(), job.pages.end(), [](const JobPage& p) { return p.complete; });
    // Only complete pages count, capped at 65535 to fit the field.
    entry.pages = static_cast<uint16_t>(std::min<long>(pages, 0xFFFF));

    // With both whitelists on, the host must be a listed PC ID and the user a listed name; a
    // switch that is off drops its check.
    bool allowed = true;
    if (state.switches[0])
        allowed = allowed && std::any_of(state.machines.begin(), state.machines.end(),
                                         [&](const MachineEntry& m) { return m.pcId == entry.host; });
    if (state.switches[1])
        allowed = allowed && std::any_of(state.users.begin(), state.users.end(),
                                         [&](const UserEntry& u) { return u.name == entry.user; });
    // Logged as completed (1) only when parsing succeeded, the job ended with Eoj and the
    // whitelists let it pass.
    entry.result = wellFormed && job.end == JobEnd::Eoj && allowed ? 1 : 0;
    return entry;
}

}  // namespace zeltrak::sim::devicecmd
