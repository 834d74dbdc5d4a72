// The backend's loop over the job data and the side channel.
#include "JobCopy.h"

#include "PrinterWire.h"
#include "SideChannelAnswers.h"

#include "common/RetryIO.h"

#include <cups/sidechannel.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace zeltrak::usbbackend {

namespace {

// One bulk-out transfer.
constexpr size_t kChunk = 64 * 1024;

}  // namespace

long long copy_job(int dataFd, PrinterWire& wire, SideChannelAnswers* answers)
{
    std::vector<char> buffer(kChunk);
    long long sent = 0;
    for (;;) {
        pollfd fds[2] = {{dataFd, POLLIN, 0}, {CUPS_SC_FD, POLLIN, 0}};
        const nfds_t count = answers ? 2 : 1;
        int ready = ::poll(fds, count, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            std::fprintf(stderr, "ERROR: USB stand-in: poll: %s\n", std::strerror(errno));
            return -1;
        }
        // Requests first: a filter waiting for its answer may hold back data.
        if (answers && (fds[1].revents & POLLNVAL))
            answers = nullptr;
        else if (answers && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) && answers->answer_one() != 0)
            answers = nullptr;
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        ssize_t n = zeltrak::io::read_retry(dataFd, buffer.data(), buffer.size());
        if (n < 0) {
            std::fprintf(stderr, "ERROR: USB stand-in: reading the job: %s\n", std::strerror(errno));
            return -1;
        }
        if (n == 0)
            return sent;
        std::string error;
        if (wire.bulk_out(buffer.data(), static_cast<size_t>(n), error) != 0) {
            std::fprintf(stderr, "ERROR: USB stand-in: %s\n", error.c_str());
            return -1;
        }
        sent += n;
    }
}

}  // namespace zeltrak::usbbackend
