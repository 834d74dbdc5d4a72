// The status bytes with which the simulated printer answers: 0 accepted, anything else a refusal.
#pragma once

#include <cstdint>

namespace zeltrak::sim::devicecmd {

enum Status : uint8_t {
    kAccepted = 0,
    kWrongCredentials = 1,   // no account with that name and password
    kNotLoggedIn = 2,        // operator ID or check code of no current login
    kNotPermitted = 3,       // the role may not do this
    kInvalidInput = 4,       // empty or overlong text, bad password, unknown action or value
    kLimitReached = 5,       // the list or the account kind is full
    kAlreadyExists = 6,      // the name or PC ID is taken
    kNotFound = 7,           // no such account or entry
    kOwnAccount = 8,         // an administrator cannot delete itself
    kLastSecurityAdmin = 9,  // the last security administrator stays
    kNoListRequest = 10,     // a list answer asked for without an accepted request
    kWrongPassword = 11,     // the panel password does not match
    kMalformed = 12,         // the packet is shorter than its command needs
    kUnknownCommand = 13,    // a pair outside the table
    kFaultRefusal = 14,      // refused because the faults file says so (CommandFaults.h)
};

}  // namespace zeltrak::sim::devicecmd
