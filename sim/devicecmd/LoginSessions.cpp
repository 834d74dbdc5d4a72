// Handing out and checking logins.
#include "LoginSessions.h"

#include <algorithm>
#include <cstdio>

namespace zeltrak::sim::devicecmd {

// The generator is seeded once, when the sessions are created.
LoginSessions::LoginSessions() : m_random(std::random_device {}()) {}

const Session& LoginSessions::open(const std::string& account, uint8_t role)
{
    // An account holds one session at a time: logging in again drops its earlier sessions and
    // their check codes.
    drop_account(account);
    Session session;
    session.account = account;
    session.role = role;
    // The loop retries until the check code is non-zero and no other session uses it. An empty
    // name makes find_for_request match any session with that code.
    do {
        const uint64_t high = m_random();
        const uint64_t low = m_random();
        char id[33];
        std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(high),
                      static_cast<unsigned long long>(low));
        session.operatorId = id;
        // The generator's value is cut to 32 bits.
        session.checkCode = static_cast<uint32_t>(m_random());
    } while (session.checkCode == 0 || find_for_request("", session.checkCode));
    m_sessions.push_back(session);
    // The reference points into m_sessions. A later open, close or drop can invalidate it.
    return m_sessions.back();
}

const Session* LoginSessions::find(const std::string& operatorId, uint32_t checkCode) const
{
    for (const Session& s : m_sessions) {
        if (s.checkCode == checkCode && s.operatorId == operatorId)
            return &s;
    }
    return nullptr;
}

const Session* LoginSessions::find_for_request(const std::string& userName, uint32_t checkCode) const
{
    for (const Session& s : m_sessions) {
        if (s.checkCode != checkCode)
            continue;
        // An empty name matches on the check code alone. Otherwise, either the account name or the
        // operator id must match.
        if (userName.empty() || userName == s.account || userName == s.operatorId)
            return &s;
    }
    return nullptr;
}

bool LoginSessions::close(uint32_t checkCode)
{
    const auto it = std::find_if(m_sessions.begin(), m_sessions.end(),
                                 [&](const Session& s) { return s.checkCode == checkCode; });
    if (it == m_sessions.end())
        return false;
    // Only the first session with the code is removed; open keeps the codes unique.
    m_sessions.erase(it);
    return true;
}

void LoginSessions::drop_account(const std::string& account)
{
    std::erase_if(m_sessions, [&](const Session& s) { return s.account == account; });
}

}  // namespace zeltrak::sim::devicecmd

