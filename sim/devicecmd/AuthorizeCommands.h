// The simulated printer's side of the authorisation commands (0x0700): login, accounts, whitelists, switches, logs.
#pragma once

#include "CommandFrame.h"
#include "PrinterState.h"

#include <cstdint>
#include <vector>

namespace zeltrak::sim::devicecmd {

// Carries out one authorisation request and returns its status; data gets
// the answer's data area for a get. changed is set when something the state
// file keeps was changed.
uint8_t handle_authorize(PrinterState& printer, const Request& request, std::vector<uint8_t>& data, bool& changed);

}  // namespace zeltrak::sim::devicecmd
