// Signal handlers that turn SIGTERM and SIGINT into a flag.
#include "StopSignal.h"

#include <csignal>

namespace zeltrak::jobservice_sim {

namespace {

// volatile sig_atomic_t is the type a handler may set and the main loop may read.
volatile std::sig_atomic_t gStopRequested = 0;

void on_stop_signal(int)
{
    gStopRequested = 1;
}

}  // namespace

int install_stop_handlers()
{
    // sa_flags stays zero, so SA_RESTART is off and a blocking accept returns early on the signal.
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGTERM, &action, nullptr) != 0 || sigaction(SIGINT, &action, nullptr) != 0)
        return -1;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Writing to a client that hung up then returns an error instead of ending the process. The
    // result is sigaction's 0 or -1.
    return sigaction(SIGPIPE, &ignore, nullptr);
}

bool stop_requested()
{
    return gStopRequested != 0;
}

}  // namespace zeltrak::jobservice_sim
