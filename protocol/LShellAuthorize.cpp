// The authorisation operations of LShell (command 0x0700), one sub-code each.
#include "protocol/LShell.h"

namespace {

// The command number shared by every authorisation operation; the sub-code passed beside it picks
// the table entry, so the wrappers below differ only in that sub-code and their record type.
constexpr int kAuthorize = 0x0700;

}  // namespace

// sizeof *r is not evaluated, so it gives the record size even for a null pointer. lshell_cmd
// returns -3 when not opened, -6 when the table has no (0x0700, sub-code) entry for this variant,
// and otherwise the transaction's result.
int LShell::setLogin(_AUTHORIZE_LOGIN* r) { return lshell_cmd(kAuthorize, 0, r, sizeof *r); }
// For a get entry, lshell_cmd copies back at most the smaller of sizeof *r and the table's record
// size, so any tail of a larger record keeps its old bytes.
int LShell::getLogin(_AUTHORIZE_GET_LOGIN* r) { return lshell_cmd(kAuthorize, 1, r, sizeof *r); }
int LShell::setPermission(_AUTHORIZE_SET_PERMISSION* r) { return lshell_cmd(kAuthorize, 2, r, sizeof *r); }
int LShell::setSecurityFunction(_AUTHORIZE_SET_SECURITYFUNCTION* r) { return lshell_cmd(kAuthorize, 3, r, sizeof *r); }
int LShell::setMachineWhitelist(_AUTHORIZE_SET_WHITELIST_MACHINE* r) { return lshell_cmd(kAuthorize, 4, r, sizeof *r); }
int LShell::setUserWhitelist(_AUTHORIZE_SET_WHITELIST_USER* r) { return lshell_cmd(kAuthorize, 5, r, sizeof *r); }
int LShell::setLogout(_AUTHORIZE_LOGOUT* r) { return lshell_cmd(kAuthorize, 6, r, sizeof *r); }
int LShell::setPermissionData(_AUTHORIZE_PERMISSION_DATA_GET* r) { return lshell_cmd(kAuthorize, 7, r, sizeof *r); }
// Each call is its own write and read; nothing here ties a setter to the getter that follows it,
// such as sub-code 7 then 8.
int LShell::getPermissionData(_AUTHORIZE_PERMISSION_DATA* r) { return lshell_cmd(kAuthorize, 8, r, sizeof *r); }
int LShell::setSecurityFunctionData(_AUTHORIZE_SECURITYFUNCTION_DATA_GET* r) { return lshell_cmd(kAuthorize, 9, r, sizeof *r); }
int LShell::getSecurityFunctionData(_AUTHORIZE_SECURITYFUNCTION_DATA* r) { return lshell_cmd(kAuthorize, 10, r, sizeof *r); }
int LShell::setWhitelistData(_AUTHORIZE_WHITELIST_DATA_GET* r) { return lshell_cmd(kAuthorize, 11, r, sizeof *r); }
int LShell::getWhitelistData(_AUTHORIZE_WHITELIST_DATA* r) { return lshell_cmd(kAuthorize, 12, r, sizeof *r); }
int LShell::setUserManageData(_AUTHORIZE_USERMANAGE_DATA_GET* r) { return lshell_cmd(kAuthorize, 13, r, sizeof *r); }
int LShell::getUserManageData(_AUTHORIZE_USERMANAGE_DATA* r) { return lshell_cmd(kAuthorize, 14, r, sizeof *r); }
int LShell::setPrintLogData(_AUTHORIZE_PRINTLOG_DATA_GET* r) { return lshell_cmd(kAuthorize, 15, r, sizeof *r); }
int LShell::getPrintLogData(_AUTHORIZE_PRINTLOG_DATA* r) { return lshell_cmd(kAuthorize, 16, r, sizeof *r); }
int LShell::setFunctionLogData(_AUTHORIZE_FUNCTIONLOG_DATA_GET* r) { return lshell_cmd(kAuthorize, 17, r, sizeof *r); }
int LShell::getFunctionLogData(_AUTHORIZE_FUNCTIONLOG_DATA* r) { return lshell_cmd(kAuthorize, 18, r, sizeof *r); }
int LShell::setLoginLogData(_AUTHORIZE_LOGINLOG_DATA_GET* r) { return lshell_cmd(kAuthorize, 19, r, sizeof *r); }
int LShell::getLoginLogData(_AUTHORIZE_LOGINLOG_DATA* r) { return lshell_cmd(kAuthorize, 20, r, sizeof *r); }
