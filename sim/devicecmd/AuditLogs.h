// Appending to the simulated printer's print, login and function logs, each kept to its newest entries.
#pragma once

#include "SecurityState.h"

namespace zeltrak::sim::devicecmd {

void log_print(SecurityState& state, const PrintLogEntry& entry);
void log_login(SecurityState& state, const LoginLogEntry& entry);
void log_function(SecurityState& state, const FunctionLogEntry& entry);

}  // namespace zeltrak::sim::devicecmd
