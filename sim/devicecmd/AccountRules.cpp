// Checking logins and carrying out account changes under the role rules.
#include "AccountRules.h"

#include "RecordText.h"
#include "Status.h"

#include <algorithm>

namespace zeltrak::sim::devicecmd {

namespace {

// Role values as stored in Account::role.
constexpr uint8_t kSuper = 0;
constexpr uint8_t kSecurity = 1;
constexpr uint8_t kAuditor = 2;

Account* find_account(SecurityState& state, const std::string& name)
{
    for (Account& a : state.accounts) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

size_t count_role(const SecurityState& state, uint8_t role)
{
    return static_cast<size_t>(
        std::count_if(state.accounts.begin(), state.accounts.end(), [&](const Account& a) { return a.role == role; }));
}

// Both length bounds are inclusive, and the confirmation must match exactly.
uint8_t check_password(const std::string& password, const std::string& confirm)
{
    if (password.size() < kMinPassword || password.size() > kMaxPassword || password != confirm)
        return kInvalidInput;
    return kAccepted;
}

}  // namespace

uint8_t check_login(const SecurityState& state, const std::string& name, const std::string& password, uint8_t& role)
{
    // The built-in name is checked before the list, and add_account refuses it, so no stored
    // account can shadow it.
    if (name == kSuperAdminName) {
        if (password != state.superAdminPassword)
            return kWrongCredentials;
        role = kSuper;
        return kAccepted;
    }
    // Both the name and the password must match the same account.
    for (const Account& a : state.accounts) {
        if (a.name == name && a.password == password) {
            role = a.role;
            return kAccepted;
        }
    }
    return kWrongCredentials;
}

uint8_t role_of(const SecurityState& state, const std::string& name)
{
    if (name == kSuperAdminName)
        return kSuper;
    for (const Account& a : state.accounts) {
        if (a.name == name)
            return a.role;
    }
    // 0xFF marks an unknown name; set_login logs it for refused logins.
    return 0xFF;
}

uint8_t add_account(SecurityState& state, const Session& op, const std::string& name, const std::string& password,
                    const std::string& confirm, uint8_t role, const std::string& created)
{
    // Only security administrators and auditors can be created, never a super administrator.
    if (role != kSecurity && role != kAuditor)
        return kInvalidInput;
    // Auditors may add nobody, and the super administrator may add security administrators only.
    if (op.role == kAuditor || (op.role == kSuper && role != kSecurity))
        return kNotPermitted;
    if (blank(name) || name.size() > kMaxName)
        return kInvalidInput;
    if (const uint8_t r = check_password(password, confirm); r != kAccepted)
        return r;
    // Names are unique across the list and the built-in name, so duplicates are refused before the
    // limit check.
    if (name == kSuperAdminName || find_account(state, name))
        return kAlreadyExists;
    // For the super administrator the limit is 1, so an add works only while no security
    // administrator exists. Example: a security administrator adding a fourth one, with three
    // present, gets kLimitReached (if the limit is three).
    const size_t limit = op.role == kSuper ? 1 : role == kSecurity ? kMaxSecurityAdmins : kMaxAuditors;
    if (count_role(state, role) >= limit)
        return kLimitReached;
    state.accounts.push_back(Account {name, password, created, role});
    return kAccepted;
}

uint8_t delete_account(SecurityState& state, const Session& op, const std::string& name, uint8_t role)
{
    if (op.role == kAuditor || (op.role == kSuper && role != kSecurity))
        return kNotPermitted;
    Account* target = find_account(state, name);
    // The role must match as well: a name held by an account of the other role gives kNotFound.
    if (!target || target->role != role)
        return kNotFound;
    // The last one is refused as such even when it is the operator itself.
    if (op.role == kSecurity && role == kSecurity && count_role(state, kSecurity) <= 1)
        return kLastSecurityAdmin;
    if (op.role == kSecurity && name == op.account)
        return kOwnAccount;
    // Turns the pointer into an index for the erase; target is not used after it.
    state.accounts.erase(state.accounts.begin() + (target - state.accounts.data()));
    return kAccepted;
}

uint8_t change_password(SecurityState& state, const Session& op, const std::string& name,
                        const std::string& password, const std::string& confirm)
{
    // A change counts as one's own when the name is the session's operator ID or its account name.
    const bool own = name == op.operatorId || name == op.account;
    const std::string& accountName = own ? op.account : name;
    // Another account must exist and fall under the operator's rights. One's own password needs no
    // permission check.
    if (!own) {
        Account* target = find_account(state, accountName);
        if (!target)
            return kNotFound;
        if (op.role == kAuditor || (op.role == kSuper && target->role != kSecurity))
            return kNotPermitted;
    }
    if (const uint8_t r = check_password(password, confirm); r != kAccepted)
        return r;
    // The super administrator's password is kept outside the account list.
    if (accountName == kSuperAdminName) {
        state.superAdminPassword = password;
        return kAccepted;
    }
    // Looked up again because the own-account case was not checked above.
    Account* target = find_account(state, accountName);
    if (!target)
        return kNotFound;
    target->password = password;
    return kAccepted;
}

}  // namespace zeltrak::sim::devicecmd
