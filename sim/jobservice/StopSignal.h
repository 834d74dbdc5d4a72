// The job service's stop request, raised by SIGTERM or SIGINT.
#pragma once

namespace zeltrak::jobservice_sim {

// Handlers that only set a flag, without SA_RESTART, so the blocking accept
// returns and the loop looks at the flag. SIGPIPE is ignored.
int install_stop_handlers();

bool stop_requested();

}  // namespace zeltrak::jobservice_sim
