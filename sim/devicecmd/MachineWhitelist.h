// The machine whitelist of the simulated printer: up to 512 computers with unique PC IDs.
#pragma once

#include "SecurityState.h"

#include <string>

namespace zeltrak::sim::devicecmd {

uint8_t add_machine(SecurityState& state, const std::string& pcId, const std::string& cpuId, const std::string& created);
uint8_t delete_machine(SecurityState& state, const std::string& pcId);
// The entry of pcId takes the PC ID newPcId (which no other entry may have)
// and the time `changed`.
uint8_t modify_machine(SecurityState& state, const std::string& pcId, const std::string& newPcId,
                       const std::string& changed);

}  // namespace zeltrak::sim::devicecmd
