// Running the job-stream reader over a stored job and wording the result.
#include "JobCheck.h"

#include "JobStreamReader.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace zeltrak::sim {

JobCheckResult check_job_file(const std::string& path, int number)
{
    JobCheckResult result;
    // Common start of every result line, e.g. "job 7: ".
    const std::string name = "job " + std::to_string(number) + ": ";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // On this and the framing path, ok stays false and pages stays 0.
        result.line = name + "cannot be read back";
        return result;
    }
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JobStream job;
    JobStreamError error;
    // A nonzero return means bad framing; error then carries the offset and the message for the
    // line.
    if (read_job_stream(data, job, error) != 0) {
        result.line = name + "framing error at offset " + std::to_string(error.offset) + ": " + error.message;
        return result;
    }
    result.ok = true;
    // The page count is the number of pages the reader parsed out of the stream.
    result.pages = static_cast<uint32_t>(job.pages.size());
    result.line = name + std::to_string(result.pages) + " pages ok";
    return result;
}

}  // namespace zeltrak::sim
