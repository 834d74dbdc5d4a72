// The receive loop of one raw-port connection.
#include "JobReceiver.h"

#include "JobStore.h"
#include "StopSignal.h"

#include "common/RetryIO.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace zeltrak::sim {

namespace {

// How often a quiet connection looks at the stop flag.
constexpr int kPollMs = 200;

}  // namespace

long long receive_job(int clientFd, JobFile& job, std::string& error)
{
    char buffer[64 * 1024];
    while (!stop_requested()) {
        pollfd pfd {clientFd, POLLIN, 0};
        int ready = ::poll(&pfd, 1, kPollMs);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        if (ready < 0)
            break;
        ssize_t n = io::read_retry(clientFd, buffer, sizeof buffer);
        if (n <= 0)
            break;  // end of file or a reset: the job ends with what arrived
        if (job.write(buffer, static_cast<size_t>(n), error) != 0)
            return -1;
    }
    return job.bytes();
}

}  // namespace zeltrak::sim
