// Signal handlers that turn SIGTERM and SIGINT into a flag.
#include "StopSignal.h"

#include <atomic>
#include <csignal>

namespace zeltrak::sim {

namespace {

// Lock-free, so the signal handler may set it while the printer's threads read it.
std::atomic<bool> gStopRequested {false};
static_assert(std::atomic<bool>::is_always_lock_free);

void on_stop_signal(int)
{
    gStopRequested = true;
}

}  // namespace

int install_stop_handlers()
{
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    if (sigaction(SIGTERM, &action, nullptr) != 0 || sigaction(SIGINT, &action, nullptr) != 0)
        return -1;

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    if (sigaction(SIGPIPE, &ignore, nullptr) != 0)
        return -1;
    return 0;
}

bool stop_requested()
{
    return gStopRequested;
}

void request_stop()
{
    gStopRequested = true;
}

}  // namespace zeltrak::sim
