// The test client's exchanges with a printer.
#include "SecurityClient.h"

#include "common/FixedText.h"

#include <cstring>

using namespace zeltrak::protocol;

namespace protocoltest {

namespace {

// The one command code behind every authorize exchange; only the sub code passed to the sender
// differs.
constexpr int kAuthorize = 0x0700;
// A fixed time text put in every record, so requests are the same from run to run.
const char* const kNow = "20240601120000";

}  // namespace

AuthorizeSend SecurityClient::sender()
{
    // The lambda captures this, so an AuthorizeSend must not outlive the client. Each call opens
    // the printer, sends one command and closes it. If the open fails, its result is returned and
    // close is not called.
    return [this](int subCode, void* record, int size) {
        const int opened = m_shell.open(&m_printer);
        if (opened != 0)
            return opened;
        const int r = m_shell.lshell_cmd(kAuthorize, subCode, record, size);
        m_shell.close();
        return r;
    };
}

int SecurityClient::login(const std::string& user, const std::string& password, Login* out)
{
    _AUTHORIZE_GET_LOGIN answer {};
    const int r = login_handshake(sender(), user.c_str(), password.c_str(), kNow, &answer);
    if (r == 0 && out) {
        out->user = user;
        // OperationID need not end in a zero byte, so strnlen bounds the copy to the field.
        out->operatorId = std::string(answer.OperationID, strnlen(answer.OperationID, sizeof answer.OperationID));
        out->checkCode = answer.CheckCode;
        out->role = answer.Permission;
    }
    return r;
}

int SecurityClient::addAccount(const Login& op, const std::string& name, const std::string& password, uint8_t role,
                               const char* confirm)
{
    return sendAccount(op, kAddAccount, name, password.c_str(), confirm, role);
}

int SecurityClient::deleteAccount(const Login& op, const std::string& name, uint8_t role)
{
    return sendAccount(op, kDeleteAccount, name, nullptr, nullptr, role);
}

int SecurityClient::changePassword(const Login& op, const std::string& name, const std::string& password,
                                   const char* confirm, uint8_t role)
{
    return sendAccount(op, kChangePassword, name, password.c_str(), confirm, role);
}

int SecurityClient::sendAccount(const Login& op, uint8_t operation, const std::string& name, const char* password,
                                const char* confirm, uint8_t role)
{
    _AUTHORIZE_SET_PERMISSION r {};
    zeltrak::copy_text(r.OperationID, op.operatorId.c_str());
    r.Operation = operation;
    zeltrak::copy_text(r.UserName, name.c_str());
    // The record is zero-initialised, so a call without a password sends both password fields
    // empty. A missing confirm repeats the password, which makes the two fields match.
    if (password) {
        zeltrak::copy_text(r.Password, password);
        zeltrak::copy_text(r.ConfirmPassword, confirm ? confirm : password);
    }
    r.Permission = role;
    zeltrak::copy_text(r.Time, kNow);
    r.CheckCode = op.checkCode;
    return sender()(2, &r, sizeof r);
}

// Permission stays zero from the value-initialisation.
int SecurityClient::setSwitch(const Login& op, uint8_t function, uint8_t state)
{
    // As the tool fills it: no role.
    _AUTHORIZE_SET_SECURITYFUNCTION r {};
    r.Function = function;
    r.State = state;
    zeltrak::copy_text(r.Time, kNow);
    zeltrak::copy_text(r.OperationID, op.operatorId.c_str());
    r.CheckCode = op.checkCode;
    return sender()(3, &r, sizeof r);
}

int SecurityClient::switchState(const Login& op, uint8_t function, uint8_t* state)
{
    // This query goes by the user name, not the operator ID the set commands carry.
    return security_function_state(sender(), static_cast<SecurityFunction>(function), op.user.c_str(), op.role,
                                   op.checkCode, state);
}

int SecurityClient::machine(const Login& op, uint8_t action, const std::string& pcId, const std::string& cpuId,
                            const std::string& time)
{
    _AUTHORIZE_SET_WHITELIST_MACHINE r {};
    zeltrak::copy_text(r.OperationID, op.operatorId.c_str());
    r.Permission = op.role;
    r.Operation = action;
    zeltrak::copy_text(r.CPUID, cpuId.c_str());
    zeltrak::copy_text(r.PCID, pcId.c_str());
    // An empty time means the fixed kNow; a test passes its own time to vary it.
    zeltrak::copy_text(r.Time, time.empty() ? kNow : time.c_str());
    r.CheckCode = op.checkCode;
    return sender()(4, &r, sizeof r);
}

int SecurityClient::user(const Login& op, uint8_t action, const std::string& name)
{
    _AUTHORIZE_SET_WHITELIST_USER r {};
    r.Operation = action;
    zeltrak::copy_text(r.UserName, name.c_str());
    zeltrak::copy_text(r.Time, kNow);
    zeltrak::copy_text(r.OperationID, op.operatorId.c_str());
    r.Permission = op.role;
    r.CheckCode = op.checkCode;
    return sender()(5, &r, sizeof r);
}

int SecurityClient::logout(const Login& op)
{
    // Logout carries no operator ID, only the check code, the role and the time.
    _AUTHORIZE_LOGOUT r {};
    r.CheckCode = op.checkCode;
    r.Permission = op.role;
    zeltrak::copy_text(r.Time, kNow);
    return sender()(6, &r, sizeof r);
}

int SecurityClient::list(const Login& op, AuthorizeList which, std::vector<std::vector<uint8_t>>& entries,
                         int roleField)
{
    // entries is cleared first, so after a failure it holds only the entries received before the
    // error.
    entries.clear();
    // A non-negative roleField is cut to one byte (300 becomes 44), which lets a test send a role
    // that differs from the login's.
    return paged_list_query(sender(), which, op.user.c_str(),
                            static_cast<uint8_t>(roleField < 0 ? op.role : roleField), op.checkCode,
                            [&](const uint8_t* entry, int size) { entries.emplace_back(entry, entry + size); });
}

std::vector<std::string> SecurityClient::names(const Login& op, AuthorizeList which, int roleField)
{
    std::vector<std::vector<uint8_t>> entries;
    std::vector<std::string> out;
    // A failed query becomes a single "<failed>" name, so a comparison with the expected names
    // shows the failure.
    if (list(op, which, entries, roleField) < 0)
        return {"<failed>"};
    const bool nameFirst = which == AuthorizeList::Accounts || which == AuthorizeList::Machines;
    for (const auto& e : entries)
        out.emplace_back(reinterpret_cast<const char*>(e.data() + (nameFirst ? 0 : 15)));
    return out;
}

}  // namespace protocoltest
