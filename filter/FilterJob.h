// One print job through the filter: start-up, page loop, spooled output, end.
#pragma once

#include <csignal>

namespace zeltrak::filter {

// Set to 1 by SIGTERM; read at every page and between spooled pages.
extern volatile sig_atomic_t Canceled;

// Runs the whole job with the CUPS filter arguments and returns the exit
// status.
int runFilter(int argc, char* argv[]);

}  // namespace zeltrak::filter
