// The backend's end of the CUPS side channel for the filter tests: answers device-ID requests on fd 4.
//
//   side_channel_backend DEVICE_ID [BUSY_MS]
// Answers every CUPS_SC_CMD_GET_DEVICE_ID with DEVICE_ID (other commands:
// not implemented) until the filter's end closes. With BUSY_MS the backend
// is busy that long (writing print data to the printer) before it reads a
// request that came: like a real backend's loop, it then reads whatever
// arrived meanwhile at once and answers the first request in it.
// Prints "asked MS" for every device-ID request (MS: the monotonic clock in
// milliseconds, so a test can measure the pauses between requests where they
// are made), then "served N".
#include <cups/sidechannel.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <poll.h>

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: side_channel_backend DEVICE_ID [BUSY_MS]\n");
        return 2;
    }
    const char* id = argv[1];
    const long busyMs = argc == 3 ? std::atol(argv[2]) : 0;
    int served = 0;
    for (;;) {
        pollfd p{CUPS_SC_FD, POLLIN, 0};
        int r = poll(&p, 1, -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0 || !(p.revents & POLLIN))
            break;
        if (busyMs > 0) {
            timespec busy {busyMs / 1000, (busyMs % 1000) * 1000000};
            while (nanosleep(&busy, &busy) != 0 && errno == EINTR) {
            }
        }
        cups_sc_command_t command;
        cups_sc_status_t status;
        char data[2048];
        int length = sizeof data;
        if (cupsSideChannelRead(&command, &status, data, &length, 1.0) != 0)
            break;  // the filter's end is closed
        if (command == CUPS_SC_CMD_GET_DEVICE_ID) {
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("asked %lld\n", static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000);
            cupsSideChannelWrite(command, CUPS_SC_STATUS_OK, id, static_cast<int>(std::strlen(id)), 1.0);
            ++served;
        } else {
            cupsSideChannelWrite(command, CUPS_SC_STATUS_NOT_IMPLEMENTED, nullptr, 0, 1.0);
        }
    }
    std::printf("served %d\n", served);
    return 0;
}
