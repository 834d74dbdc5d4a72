// The current logins of the simulated printer: operator IDs and check codes handed out at login.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zeltrak::sim::devicecmd {

struct Session {
    std::string operatorId;  // 32 hex digits
    uint32_t checkCode = 0;  // never 0, which is what a host sends before any login
    std::string account;
    uint8_t role = 0;
};

// Logins live in memory only: a restarted printer knows none. One login per
// account: logging in again replaces the earlier one.
class LoginSessions {
public:
    LoginSessions();

    // A fresh login for the account.
    const Session& open(const std::string& account, uint8_t role);

    // The login that a changing command names: operator ID and check code
    // must both belong to it. Null when none does.
    const Session* find(const std::string& operatorId, uint32_t checkCode) const;

    // The login behind a list request: its check code, and a user name that
    // is empty, the account's name or the operator ID (a host that changed
    // its own password sends the latter). Null when none fits.
    const Session* find_for_request(const std::string& userName, uint32_t checkCode) const;

    // Ends the login of that check code; false when there is none.
    bool close(uint32_t checkCode);
    // Ends the login of an account that no longer exists.
    void drop_account(const std::string& account);
    void clear() { m_sessions.clear(); }

private:
    std::vector<Session> m_sessions;
    std::mt19937_64 m_random;
};

}  // namespace zeltrak::sim::devicecmd
