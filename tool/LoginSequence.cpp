// The login's exchanges, role decision and downloads.
#include "LoginSequence.h"

#include "AdminRecordFile.h"
#include "FileRecord.h"
#include "LoginGlobals.h"
#include "LoginInput.h"
#include "MachineId.h"
#include "Worker.h"
#include "WorkerSend.h"


#include <cstring>

using namespace zeltrak::protocol;

// Any value other than the three known roles falls back to a role by the credentials. With the
// built-in credentials, a role byte of 7 gives the super administrator; with any other
// credentials, the security administrator.
int login_role(int roleByte, bool builtin)
{
    if (roleByte == kRoleSuperAdmin || roleByte == kRoleSecurityAdmin || roleByte == kRoleAuditor)
        return roleByte;
    return builtin ? kRoleSuperAdmin : kRoleSecurityAdmin;
}

LoginOutcome LoginSequence::run(const QString& user, const QString& password, const QDateTime& now)
{
    LoginOutcome outcome;
    const bool builtin = is_builtin_account(user, password);
    // Clears gUserID, then copies at most 32 bytes of UTF-8, leaving the last byte zero. The input
    // check limits names to 32 bytes, so a valid name fits whole.
    std::memset(gUserID, 0, sizeof gUserID);
    std::strncpy(gUserID, user.toUtf8().constData(), sizeof gUserID - 1);
    gbpassWord = password;

    const QByteArray time = now.toString("yyyyMMddHHmmss").toLatin1();
    _AUTHORIZE_GET_LOGIN answer {};
    const AuthorizeSend send = worker_send(m_worker, m_printer);
    // The password is sent as Latin-1, and the time as the 14 digits built just above.
    const int r = login_handshake(send, gUserID, password.toLatin1().constData(), time.constData(), &answer);
    // When the printer opened and answered, the default Refused is returned, and only that case
    // counts as a failed attempt.
    if (r != 0) {
        // A printer that was opened but kept silent did not say no: the
        // attempt is not counted against the user.
        if (m_worker.last_open_result() != 0 || !m_worker.last_answered()) {
            outcome.kind = LoginOutcome::Unreachable;
            outcome.openResult = m_worker.last_open_result();
        }
        return outcome;
    }

    const int role = login_role(answer.Permission, builtin);
    // A super administrator's login deletes both local account files before anything is loaded.
    if (role == kRoleSuperAdmin) {
        DeleteAdminRecord(0);
        DeleteAdminRecord(1);
    }
    gPermission = role;
    std::memset(gOperationIDCode, 0, sizeof gOperationIDCode);
    // The ID is copied at its full size and byte 32 is then zeroed, so gOperationIDCode is a
    // terminated string even when the ID fills every byte.
    std::memcpy(gOperationIDCode, answer.OperationID, sizeof answer.OperationID);
    gOperationIDCode[32] = '\0';
    gCheckCode = answer.CheckCode;
    // The handshake succeeded, so the failure count is reset even if a later download fails.
    gLoginNumber = 0;
    outcome.role = role;

    // The security administrator's function states and lists are loaded first. When they fail, the
    // globals set above stay set and the outcome is LoadFailed.
    if (role == kRoleSecurityAdmin && load_security_admin_lists() != 0) {
        outcome.kind = LoginOutcome::LoadFailed;
        return outcome;
    }
    // Non-auditors refill file 0 with their own role's accounts, and file 1 is deleted. A security
    // administrator then refills file 1 with the auditor accounts. Auditors load no files at all.
    if (role != kRoleAuditor) {
        DeleteAdminRecord(0);
        const bool ok = load_accounts(role) == 0;
        DeleteAdminRecord(1);
        if (!ok || (role == kRoleSecurityAdmin && load_accounts(kRoleAuditor) != 0)) {
            outcome.kind = LoginOutcome::LoadFailed;
            return outcome;
        }
    }
    outcome.kind = LoginOutcome::Accepted;
    return outcome;
}

int LoginSequence::load_security_admin_lists()
{
    const AuthorizeSend send = worker_send(m_worker, m_printer);
    // States and functions pair up by index. The first query that fails stops the loop with -1,
    // and the states after it are left as they were.
    uint8_t* states[] = {&gDeviceWhitelistFunction, &gUserWhitelistFunction, &gCopyFunction};
    const SecurityFunction functions[] = {kMachineWhitelist, kUserWhitelist, kCopyFunction};
    for (int i = 0; i < 3; ++i)
        if (security_function_state(send, functions[i], gUserID, static_cast<uint8_t>(gPermission), gCheckCode,
                                    states[i]) != 0)
            return -1;

    m_NormalList.clear();
    // The callback runs once per entry. memcpy copies the raw bytes into an aligned struct before
    // its fields are read.
    const int users = paged_list_query(send, AuthorizeList::Users, gUserID, static_cast<uint8_t>(gPermission),
                                       gCheckCode, [](const uint8_t* entry, int) {
                                           _AUTHORIZE_USERMANAGE_DATA user;
                                           std::memcpy(&user, entry, sizeof user);
                                           FileRecord_Tag row;
                                           std::memset(&row, 0, sizeof row);
                                           // Names travel as UTF-8.
                                           row.set(FileRecord_Tag::Name,
                                                   QString::fromUtf8(user.UserName,
                                                                     qstrnlen(user.UserName, sizeof user.UserName)));
                                           row.set(FileRecord_Tag::Date, date_text(user.Time));
                                           row.sortKey = date_sort_key(user.Time);
                                           m_NormalList.append(row);
                                       });
    // A list cut short is no list: nothing of it stays to be shown.
    if (users < 0) {
        m_NormalList.clear();
        return -1;
    }

    m_DeviceList.clear();
    const QString machine = machine_id();
    const int machines = paged_list_query(send, AuthorizeList::Machines, gUserID, static_cast<uint8_t>(gPermission),
                                          gCheckCode, [&machine](const uint8_t* entry, int) {
                                              _AUTHORIZE_WHITELIST_DATA pc;
                                              std::memcpy(&pc, entry, sizeof pc);
                                              FileRecord_Tag row;
                                              std::memset(&row, 0, sizeof row);
                                              const QString pcId =
                                                  QString::fromUtf8(pc.PCID, qstrnlen(pc.PCID, sizeof pc.PCID));
                                              row.set(FileRecord_Tag::PcId, pcId);
                                              row.set(FileRecord_Tag::Name, pcId);
                                              row.set(FileRecord_Tag::CpuId, machine);
                                              row.set(FileRecord_Tag::Date, date_text(pc.Time));
                                              row.sortKey = date_sort_key(pc.Time);
                                              m_DeviceList.append(row);
                                          });
    // A failed machine list clears the user list as well, so neither list is left half loaded.
    if (machines < 0) {
        m_NormalList.clear();
        m_DeviceList.clear();
        return -1;
    }
    return 0;
}

int LoginSequence::load_accounts(int role)
{
    // Auditor accounts go to record kind 1; any other role goes to kind 0. The same kind is passed
    // to WriteAdminRecord and DeleteAdminRecord.
    const int kind = role == kRoleAuditor ? 1 : 0;
    const int n = paged_list_query(worker_send(m_worker, m_printer), AuthorizeList::Accounts, gUserID,
                                   static_cast<uint8_t>(role), gCheckCode, [&](const uint8_t* entry, int) {
                                       _AUTHORIZE_PERMISSION_DATA account;
                                       std::memcpy(&account, entry, sizeof account);
                                       WriteAdminRecord(account.UserName, account.Password, account.Time, kind);
                                   });
    // The accounts written before the list broke off are not the list.
    if (n < 0) {
        DeleteAdminRecord(kind);
        return -1;
    }
    return 0;
}
