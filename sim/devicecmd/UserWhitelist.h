// The user whitelist of the simulated printer: up to 512 unique user names.
#pragma once

#include "SecurityState.h"

#include <string>

namespace zeltrak::sim::devicecmd {

uint8_t add_user(SecurityState& state, const std::string& name, const std::string& created);
uint8_t delete_user(SecurityState& state, const std::string& name);

}  // namespace zeltrak::sim::devicecmd
