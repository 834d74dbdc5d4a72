// The account rules of the simulated printer: logins, and who may add, delete and re-password whom.
#pragma once

#include "LoginSessions.h"
#include "SecurityState.h"

#include <string>

namespace zeltrak::sim::devicecmd {

// kAccepted with the account's role, or kWrongCredentials. The built-in
// super administrator is "Admin" with its own password.
uint8_t check_login(const SecurityState& state, const std::string& name, const std::string& password,
                    uint8_t& role);

// The role of a known name (0 for "Admin"), or 0xFF.
uint8_t role_of(const SecurityState& state, const std::string& name);

// The super administrator may add one security administrator (when there
// is none); a security administrator may add security administrators up to
// three in all and auditors up to ten. Names are unique across all
// accounts, "Admin" included; passwords have 6 to 16 characters and the
// confirmation must match.
uint8_t add_account(SecurityState& state, const Session& operatorSession, const std::string& name,
                    const std::string& password, const std::string& confirm, uint8_t role,
                    const std::string& created);

// The super administrator may delete security administrators; a security
// administrator may delete security administrators and auditors, but not
// itself nor the last security administrator.
uint8_t delete_account(SecurityState& state, const Session& operatorSession, const std::string& name, uint8_t role);

// Anybody may change the own password (the name is the operator ID or the
// account's own name); the super administrator also those of security
// administrators, a security administrator those of both kinds.
uint8_t change_password(SecurityState& state, const Session& operatorSession, const std::string& name,
                        const std::string& password, const std::string& confirm);

}  // namespace zeltrak::sim::devicecmd
