// Checking a received job file with the job-stream reader.
#pragma once

#include <cstdint>
#include <string>

namespace zeltrak::sim {

struct JobCheckResult {
    bool ok = false;
    uint32_t pages = 0;  // pages of a well-formed job
    std::string line;    // "job N: M pages ok" or "job N: framing error at offset X: ..."
};

// Reads the job file at path (job number `number`) and checks its framing.
JobCheckResult check_job_file(const std::string& path, int number);

}  // namespace zeltrak::sim
