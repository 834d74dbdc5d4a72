// Reading a connection's first bytes and classifying them.
#include "StreamKind.h"

#include "StopSignal.h"

#include "common/RetryIO.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace zeltrak::sim {

namespace {

// Caps each poll, so a stop request is noticed within 200 ms even when the deadline is far off.
constexpr int kPollMs = 200;

}  // namespace

// A head shorter than four bytes can never match the magic, so it is taken as a job.
StreamKind classify_stream(std::span<const uint8_t> head)
{
    if (head.size() == kStreamHeadSize && std::equal(head.begin(), head.end(), kCommandMagic))
        return StreamKind::Command;
    return StreamKind::Job;
}

// Fixes the deadline once, then waits in slices of at most 200 ms, or less when the time left is
// shorter. For example, deadlineMs 1000 gives about five slices. A stop request ends the loop and
// returns what has been read so far.
int read_stream_head(int fd, uint8_t (&head)[kStreamHeadSize], int deadlineMs, std::string& error)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
    size_t got = 0;
    while (got < kStreamHeadSize && !stop_requested()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Times out even when 1 to 3 bytes have already come in; those bytes are not returned.
        if (left <= 0)
            return kHeadTimedOut;
        pollfd pfd {fd, POLLIN, 0};
        int ready = ::poll(&pfd, 1, static_cast<int>(std::min<long long>(left, kPollMs)));
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        if (ready < 0) {
            error = std::string("poll: ") + std::strerror(errno);
            return -1;
        }
        ssize_t n = io::read_retry(fd, head + got, kStreamHeadSize - got);
        if (n <= 0)
            break;  // the client closed (or reset) before four bytes
        got += static_cast<size_t>(n);
    }
    return static_cast<int>(got);
}

}  // namespace zeltrak::sim
