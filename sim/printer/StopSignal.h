// The request to stop, raised by SIGTERM or SIGINT.
#pragma once

namespace zeltrak::sim {

// Installs handlers for SIGTERM and SIGINT that only set a flag, without
// SA_RESTART, so a blocking poll returns EINTR and the loops look at the flag.
// SIGPIPE is ignored: a client that goes away must not kill the printer.
int install_stop_handlers();

bool stop_requested();

// Stops the printer from the inside, as the signals do (a part that failed
// takes the others down with it).
void request_stop();

}  // namespace zeltrak::sim
