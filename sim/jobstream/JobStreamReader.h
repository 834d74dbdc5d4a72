// Reading a captured job stream: PJL header, binary records and plane data.
#pragma once

#include "JobStream.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zeltrak::sim {

// Parses the job stream in data into job. Returns 0 when the whole stream is
// well formed, -1 at the first framing error, which is described in err (its
// offset counts from the start of data). On error job holds everything read
// up to that point. Never reads outside data.
int read_job_stream(std::span<const uint8_t> data, JobStream& job, JobStreamError& err);

}  // namespace zeltrak::sim
