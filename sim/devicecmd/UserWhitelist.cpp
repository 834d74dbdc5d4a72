// Adding and deleting user whitelist entries.
#include "UserWhitelist.h"

#include "RecordText.h"
#include "Status.h"

#include <algorithm>

namespace zeltrak::sim::devicecmd {

uint8_t add_user(SecurityState& state, const std::string& name, const std::string& created)
{
    // A blank or overlong name is refused before the duplicate check, so a bad name never answers
    // kAlreadyExists.
    if (blank(name) || name.size() > kMaxName)
        return kInvalidInput;
    // Names compare exactly: "Anna" and "anna" are two users.
    if (std::any_of(state.users.begin(), state.users.end(), [&](const UserEntry& u) { return u.name == name; }))
        return kAlreadyExists;
    // The duplicate check comes before the limit, so a full list still answers kAlreadyExists for
    // a name it already holds. The created time is stored as given.
    if (state.users.size() >= kMaxUsers)
        return kLimitReached;
    state.users.push_back(UserEntry {name, created});
    return kAccepted;
}

uint8_t delete_user(SecurityState& state, const std::string& name)
{
    // The match is exact, as in add_user. Because add_user keeps names unique, at most one entry
    // can match.
    const auto it =
        std::find_if(state.users.begin(), state.users.end(), [&](const UserEntry& u) { return u.name == name; });
    if (it == state.users.end())
        return kNotFound;
    state.users.erase(it);
    return kAccepted;
}

}  // namespace zeltrak::sim::devicecmd
