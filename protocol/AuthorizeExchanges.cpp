// Login handshake, paged list query and security function query over the authorisation commands.
#include "protocol/AuthorizeExchanges.h"

#include "common/FixedText.h"
#include "protocol/LShell.h"

#include <cstring>
#include <vector>

namespace zeltrak::protocol {

namespace {

// Command number under which every exchange here goes out; the four sub-codes below are its rows
// 0, 1, 9 and 10 in the command table.
constexpr int kAuthorize = 0x0700;
constexpr int kSetLogin = 0;
constexpr int kGetLogin = 1;
constexpr int kSetSecurityFunctionData = 9;
constexpr int kGetSecurityFunctionData = 10;
// The largest value the 16-bit Index field holds, so the paged query asks for indices 1 to 65535
// and the cast never wraps to 0.
constexpr unsigned kLastIndex = 0xFFFF;

}  // namespace

AuthorizeSend send_through(LShell& shell)
{
    // The lambda keeps a reference to shell, so that LShell must outlive every copy of the
    // returned function.
    return [&shell](int subCode, void* record, int recordSize) {
        return shell.lshell_cmd(kAuthorize, subCode, record, recordSize);
    };
}

int login_handshake(const AuthorizeSend& send, const char* user, const char* password, const char* timeText,
                    _AUTHORIZE_GET_LOGIN* answer)
{
    _AUTHORIZE_LOGIN login {};
    copy_text(login.UserName, user);
    copy_text(login.Password, password);
    copy_text(login.Time, timeText);
    if (send(kSetLogin, &login, sizeof login) != 0)
        return -1;

    // The same record serves as request and answer: it goes out carrying the user name in
    // OperationID and the password, and Result, CheckCode and Permission are then read from it, so
    // the code relies on send leaving the printer's answer in the record.
    _AUTHORIZE_GET_LOGIN request {};
    copy_text(request.OperationID, user);
    copy_text(request.Password, password);
    if (send(kGetLogin, &request, sizeof request) != 0)
        return -1;
    // Result is one byte, so a refusal comes back as 1 to 255 and never collides with 0 or -1;
    // answer stays untouched on a refusal.
    if (request.Result != 0)
        return request.Result;
    // answer may be null when only the verdict matters.
    if (answer)
        *answer = request;
    return 0;
}

int list_entry_size(AuthorizeList list)
{
    switch (list) {
    case AuthorizeList::Accounts: return sizeof(_AUTHORIZE_PERMISSION_DATA);
    case AuthorizeList::Machines: return sizeof(_AUTHORIZE_WHITELIST_DATA);
    case AuthorizeList::Users: return sizeof(_AUTHORIZE_USERMANAGE_DATA);
    case AuthorizeList::PrintLog: return sizeof(_AUTHORIZE_PRINTLOG_DATA);
    case AuthorizeList::FunctionLog: return sizeof(_AUTHORIZE_FUNCTIONLOG_DATA);
    case AuthorizeList::LoginLog: return sizeof(_AUTHORIZE_LOGINLOG_DATA);
    }
    // A value outside the enum gives 0.
    return 0;
}

bool is_end_of_list(AuthorizeList list, const uint8_t* entry)
{
    // Offset 0 is the name field of accounts and machines; offset 15 is the user name that follows
    // the 15-byte time field in the other four entry types.
    switch (list) {
    case AuthorizeList::Accounts:
    case AuthorizeList::Machines:
        return entry[0] == kEndOfList;
    case AuthorizeList::PrintLog:
        return entry[15] == kEndOfList || entry[15] == 0;
    case AuthorizeList::Users:
    case AuthorizeList::FunctionLog:
    case AuthorizeList::LoginLog:
        return entry[15] == kEndOfList;
    }
    // A value outside the enum counts as ended without reading entry, which then has no bytes.
    return true;
}

int paged_list_query(const AuthorizeSend& send, AuthorizeList list, const char* userName, uint8_t role,
                     uint32_t checkCode, const std::function<void(const uint8_t* entry, int size)>& onEntry)
{
    _AUTHORIZE_LIST_REQUEST request {};
    copy_text(request.UserName, userName);
    request.Permission = role;
    request.CheckCode = checkCode;
    // The list's value is its request sub-code and the answer's sub-code is one higher; for
    // PrintLog the request goes out as 15, the answer comes as 16 into a 248-byte entry.
    const int requestCode = static_cast<int>(list);
    const int size = list_entry_size(list);
    std::vector<uint8_t> entry(static_cast<size_t>(size));

    int count = 0;
    for (unsigned index = 1; index <= kLastIndex; ++index) {
        request.Index = static_cast<uint16_t>(index);
        if (send(requestCode, &request, sizeof request) != 0)
            return -1;
        // Zeroed before every answer so that no byte of the previous entry is read as part of this
        // one.
        std::memset(entry.data(), 0, entry.size());
        if (send(requestCode + 1, entry.data(), size) != 0)
            return -1;
        // The end mark is neither handed to onEntry nor counted.
        if (is_end_of_list(list, entry.data()))
            return count;
        // onEntry may be empty; count still grows, so the query can just count a list.
        if (onEntry)
            onEntry(entry.data(), size);
        ++count;
    }
    // Reached only after index 65535 brought no end mark.
    return -1;
}

int security_function_state(const AuthorizeSend& send, SecurityFunction function, const char* userName,
                            uint8_t role, uint32_t checkCode, uint8_t* state)
{
    // Sub-code 9 names the function to ask about, then sub-code 10 reads its state; the Function
    // byte of the answer is not compared with the one asked for.
    _AUTHORIZE_SECURITYFUNCTION_DATA_GET request {};
    copy_text(request.UserName, userName);
    request.Permission = role;
    request.Function = function;
    request.CheckCode = checkCode;
    if (send(kSetSecurityFunctionData, &request, sizeof request) != 0)
        return -1;
    _AUTHORIZE_SECURITYFUNCTION_DATA answer {};
    if (send(kGetSecurityFunctionData, &answer, sizeof answer) != 0)
        return -1;
    // *state is written only when both commands succeeded, and state may be null.
    if (state)
        *state = answer.State;
    return 0;
}

}  // namespace zeltrak::protocol
