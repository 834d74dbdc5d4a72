// The simulated printer's side of search, connect, the settings and maintenance commands and the self-test key.
#pragma once

#include "CommandFrame.h"
#include "PrinterState.h"

#include <cstdint>
#include <vector>

namespace zeltrak::sim::devicecmd {

// Every get answers the stored setting, every set stores what it carries;
// the panel password is checked, resets, reboot and power-off are carried
// out as far as a simulation has them. Returns the status; data gets a
// get's data area; changed is set when the state file must be written.
uint8_t handle_settings(PrinterState& printer, const Request& request, std::vector<uint8_t>& data, bool& changed);

}  // namespace zeltrak::sim::devicecmd
