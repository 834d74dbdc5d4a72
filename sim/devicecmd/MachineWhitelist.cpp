// Adding, deleting and changing machine whitelist entries.
#include "MachineWhitelist.h"

#include "RecordText.h"
#include "Status.h"

#include <algorithm>

namespace zeltrak::sim::devicecmd {

namespace {

// Exact, case-sensitive match on the PC ID; add and modify keep IDs unique, so at most one entry
// matches.
std::vector<MachineEntry>::iterator find_machine(SecurityState& state, const std::string& pcId)
{
    return std::find_if(state.machines.begin(), state.machines.end(),
                        [&](const MachineEntry& m) { return m.pcId == pcId; });
}

// A PC ID must hold a non-blank character and at most kMaxPcId bytes, so a 65-byte ID is refused.
bool valid_pc_id(const std::string& pcId)
{
    return !blank(pcId) && pcId.size() <= kMaxPcId;
}

}  // namespace

uint8_t add_machine(SecurityState& state, const std::string& pcId, const std::string& cpuId, const std::string& created)
{
    // The checks run in this order, so a duplicate ID on a full list reports kAlreadyExists, not
    // kLimitReached; the CPU ID and the time are taken unchecked.
    if (!valid_pc_id(pcId))
        return kInvalidInput;
    if (find_machine(state, pcId) != state.machines.end())
        return kAlreadyExists;
    if (state.machines.size() >= kMaxMachines)
        return kLimitReached;
    state.machines.push_back(MachineEntry {pcId, cpuId, created});
    return kAccepted;
}

uint8_t delete_machine(SecurityState& state, const std::string& pcId)
{
    const auto it = find_machine(state, pcId);
    if (it == state.machines.end())
        return kNotFound;
    state.machines.erase(it);
    return kAccepted;
}

uint8_t modify_machine(SecurityState& state, const std::string& pcId, const std::string& newPcId,
                       const std::string& changed)
{
    // An unknown pcId gives kNotFound before newPcId is looked at.
    const auto it = find_machine(state, pcId);
    if (it == state.machines.end())
        return kNotFound;
    if (!valid_pc_id(newPcId))
        return kInvalidInput;
    // Keeping the same ID is allowed and only updates the time; the CPU ID is never changed here.
    if (newPcId != pcId && find_machine(state, newPcId) != state.machines.end())
        return kAlreadyExists;
    it->pcId = newPcId;
    it->created = changed;
    return kAccepted;
}

}  // namespace zeltrak::sim::devicecmd
