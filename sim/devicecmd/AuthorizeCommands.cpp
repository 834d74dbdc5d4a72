// Checking every authorisation request against the logins and the role rules, then carrying it out.
#include "AuthorizeCommands.h"

#include "AccountRules.h"
#include "AuditLogs.h"
#include "MachineWhitelist.h"
#include "RecordText.h"
#include "Status.h"
#include "TimeText.h"
#include "UserWhitelist.h"

#include "protocol/AuthorizeRecords.h"

#include <cstring>

namespace zeltrak::sim::devicecmd {

using namespace zeltrak::protocol;

namespace {

constexpr uint8_t kSuper = kRoleSuperAdmin;
constexpr uint8_t kSecurity = kRoleSecurityAdmin;
constexpr uint8_t kAuditor = kRoleAuditor;

// Copies a fixed-size record from the start of the request. Shorter data is refused; extra bytes
// are ignored.
template <typename Record>
bool read_record(const Request& request, Record& record)
{
    if (request.data.size() < sizeof record)
        return false;
    std::memcpy(&record, request.data.data(), sizeof record);
    return true;
}

// The answer is replaced by exactly the record's bytes.
template <typename Record>
void put_answer(std::vector<uint8_t>& data, const Record& record)
{
    data.assign(sizeof record, 0);
    std::memcpy(data.data(), &record, sizeof record);
}

uint8_t set_login(PrinterState& p, const Request& request, bool& changed)
{
    _AUTHORIZE_LOGIN r;
    if (!read_record(request, r))
        return kMalformed;
    std::string name, password, time;
    // The name and the password must both decode; the time may fail and is then left to
    // time_or_now.
    const bool texts = field_text(r.UserName, name) && field_text(r.Password, password);
    field_text(r.Time, time);
    // Every attempt is logged, the refused ones too.
    log_login(p.security, LoginLogEntry {time_or_now(time), name, role_of(p.security, name)});
    // Set even for a refused login, because the login log has grown.
    changed = true;
    uint8_t role = 0;
    if (!texts)
        return kWrongCredentials;
    // Only checks the credentials: the role is discarded and no session is opened. get_login opens
    // one.
    return check_login(p.security, name, password, role);
}

uint8_t get_login(PrinterState& p, const Request& request, std::vector<uint8_t>& data)
{
    _AUTHORIZE_GET_LOGIN r;
    _AUTHORIZE_GET_LOGIN answer {};
    std::string name, password;
    uint8_t role = 0;
    // The default when the fields do not decode into text.
    uint8_t status = kWrongCredentials;
    if (!read_record(request, r))
        status = kMalformed;
    else if (field_text(r.OperationID, name) && field_text(r.Password, password))
        status = check_login(p.security, name, password, role);
    // A refusal still answers with a zeroed record whose Result carries the status.
    if (status != kAccepted) {
        answer.Result = status;
        put_answer(data, answer);
        return status;
    }
    // The operator ID and check code sent back here are what later requests must quote to be found
    // by sessions.find.
    const Session session = p.sessions.open(name, role);
    put_field(answer.OperationID, session.operatorId);
    put_field(answer.Password, password);
    answer.CheckCode = session.checkCode;
    answer.Permission = role;
    answer.Result = 0;
    put_answer(data, answer);
    return kAccepted;
}

uint8_t set_permission(PrinterState& p, const Request& request, bool& changed)
{
    _AUTHORIZE_SET_PERMISSION r;
    if (!read_record(request, r))
        return kMalformed;
    std::string operatorId, name, password, confirm, time;
    if (!field_text(r.OperationID, operatorId))
        return kNotLoggedIn;
    const Session* found = p.sessions.find(operatorId, r.CheckCode);
    if (!found)
        return kNotLoggedIn;
    // A copy, since the session list changes below when an account is deleted.
    const Session op = *found;
    // All three texts must decode, even for a delete, which uses none of the passwords.
    if (!field_text(r.UserName, name) || !field_text(r.Password, password) ||
        !field_text(r.ConfirmPassword, confirm))
        return kInvalidInput;
    field_text(r.Time, time);

    uint8_t status = kInvalidInput;
    // An unknown operation keeps kInvalidInput.
    switch (r.Operation) {
    case kAddAccount:
        status = add_account(p.security, op, name, password, confirm, r.Permission, time_or_now(time));
        break;
    case kDeleteAccount:
        status = delete_account(p.security, op, name, r.Permission);
        // Sessions of a deleted account are dropped, so its check codes stop working.
        if (status == kAccepted)
            p.sessions.drop_account(name);
        break;
    case kChangePassword:
        status = change_password(p.security, op, name, password, confirm);
        break;
    }
    // The state counts as changed only when the operation was accepted.
    changed = status == kAccepted;
    return status;
}

uint8_t set_security_function(PrinterState& p, const Request& request, bool& changed)
{
    _AUTHORIZE_SET_SECURITYFUNCTION r;
    if (!read_record(request, r))
        return kMalformed;
    std::string operatorId;
    const Session* op = field_text(r.OperationID, operatorId) ? p.sessions.find(operatorId, r.CheckCode) : nullptr;
    if (!op)
        return kNotLoggedIn;
    // Only security administrators switch functions, not the super administrator.
    if (op->role != kSecurity)
        return kNotPermitted;
    // Function must lie from kMachineWhitelist to kCopyFunction and is stored at slot Function -
    // 1; State must be 0 or 1.
    if (r.Function < kMachineWhitelist || r.Function > kCopyFunction || r.State > 1)
        return kInvalidInput;
    p.security.switches[r.Function - 1] = r.State;
    // Logged with the current time; the request carries no time field here.
    log_function(p.security, FunctionLogEntry {time_text_now(), op->account, r.Function, r.State, op->role});
    changed = true;
    return kAccepted;
}

uint8_t set_machine_whitelist(PrinterState& p, const Request& request, bool& changed)
{
    _AUTHORIZE_SET_WHITELIST_MACHINE r;
    if (!read_record(request, r))
        return kMalformed;
    std::string operatorId, cpuId, pcId, time;
    const Session* op = field_text(r.OperationID, operatorId) ? p.sessions.find(operatorId, r.CheckCode) : nullptr;
    if (!op)
        return kNotLoggedIn;
    if (op->role != kSecurity)
        return kNotPermitted;
    if (!field_text(r.CPUID, cpuId) || !field_text(r.PCID, pcId))
        return kInvalidInput;
    field_text(r.Time, time);
    uint8_t status = kInvalidInput;
    switch (r.Operation) {
    case kAddEntry:
        status = add_machine(p.security, pcId, cpuId, time_or_now(time));
        break;
    case kDeleteEntry:
        status = delete_machine(p.security, pcId);
        break;
    case kModifyEntry:
        // The entry to change by its PC ID; its new PC ID in the CPU ID field.
        status = modify_machine(p.security, pcId, cpuId, time_or_now(time));
        break;
    }
    changed = status == kAccepted;
    return status;
}

uint8_t set_user_whitelist(PrinterState& p, const Request& request, bool& changed)
{
    _AUTHORIZE_SET_WHITELIST_USER r;
    if (!read_record(request, r))
        return kMalformed;
    std::string operatorId, name, time;
    const Session* op = field_text(r.OperationID, operatorId) ? p.sessions.find(operatorId, r.CheckCode) : nullptr;
    if (!op)
        return kNotLoggedIn;
    if (op->role != kSecurity)
        return kNotPermitted;
    if (!field_text(r.UserName, name))
        return kInvalidInput;
    field_text(r.Time, time);
    uint8_t status = kInvalidInput;
    // Only add and delete exist for users; any other operation gives kInvalidInput.
    if (r.Operation == kAddEntry)
        status = add_user(p.security, name, time_or_now(time));
    else if (r.Operation == kDeleteEntry)
        status = delete_user(p.security, name);
    changed = status == kAccepted;
    return status;
}

uint8_t set_logout(PrinterState& p, const Request& request)
{
    _AUTHORIZE_LOGOUT r;
    if (!read_record(request, r))
        return kMalformed;
    // A logout needs only the check code.
    return p.sessions.close(r.CheckCode) ? kAccepted : kNotLoggedIn;
}

// Which role may read what.
bool may_read(uint8_t role, uint8_t subCode, uint8_t selector)
{
    // Sub-codes 15, 17 and 19 fall to the default and are open to auditors only.
    switch (subCode) {
    case 7:  // accounts: the super administrator sees the security administrators only
        return role == kSecurity || (role == kSuper && selector != kAuditor);
    case 9:  // switch states
        return role == kSecurity || role == kAuditor;
    case 11:  // machine whitelist
    case 13:  // user whitelist
        return role == kSecurity;
    default:  // the logs
        return role == kAuditor;
    }
}

uint8_t accept_read(PrinterState& p, const Request& request)
{
    // Any earlier accepted read is cleared first, so a refused request leaves no read to answer.
    p.read = ReadRequest {};
    std::string user;
    ReadRequest read;
    read.subCode = request.subCode;
    uint32_t checkCode = 0;
    // Sub-code 9 uses its own record with a function instead of a role and index.
    if (request.subCode == 9) {
        _AUTHORIZE_SECURITYFUNCTION_DATA_GET r;
        if (!read_record(request, r))
            return kMalformed;
        if (!field_text(r.UserName, user))
            return kNotLoggedIn;
        if (r.Function < kMachineWhitelist || r.Function > kCopyFunction)
            return kInvalidInput;
        read.selector = r.Function;
        checkCode = r.CheckCode;
    } else {
        _AUTHORIZE_LIST_REQUEST r;
        if (!read_record(request, r))
            return kMalformed;
        if (!field_text(r.UserName, user))
            return kNotLoggedIn;
        // Index 0 is refused.
        if (r.Index == 0)
            return kInvalidInput;
        read.selector = r.Permission;
        read.index = r.Index;
        checkCode = r.CheckCode;
    }
    // Found by user name and check code, unlike the actions, which use the operator ID.
    const Session* op = p.sessions.find_for_request(user, checkCode);
    if (!op)
        return kNotLoggedIn;
    if (!may_read(op->role, request.subCode, read.selector))
        return kNotPermitted;
    read.accepted = true;
    // The stored request is what answer_read later serves.
    p.read = read;
    return kAccepted;
}

}  // namespace

uint8_t handle_authorize(PrinterState& printer, const Request& request, std::vector<uint8_t>& data, bool& changed)
{
    // Sub-codes 0 to 6 act at once, the odd codes 7 to 19 accept a read, and any other code up to
    // 20 answers from the read stored in printer.read.
    switch (request.subCode) {
    case 0: return set_login(printer, request, changed);
    case 1: return get_login(printer, request, data);
    case 2: return set_permission(printer, request, changed);
    case 3: return set_security_function(printer, request, changed);
    case 4: return set_machine_whitelist(printer, request, changed);
    case 5: return set_user_whitelist(printer, request, changed);
    case 6: return set_logout(printer, request);
    case 7:
    case 9:
    case 11:
    case 13:
    case 15:
    case 17:
    case 19:
        return accept_read(printer, request);
    default:
        // The other codes up to 20 (0 to 6 and the odd read codes are handled above) are answered
        // from printer.read; anything above 20 is unknown.
        if (request.subCode <= 20)
            return answer_read(printer.security, printer.read, request.subCode, data);
        return kUnknownCommand;
    }
}

}  // namespace zeltrak::sim::devicecmd
