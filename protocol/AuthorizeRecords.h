// The records of the printer's authorisation commands: accounts, whitelists, switches, logs.
#pragma once

#include "protocol/RecordLayout.h"

#include <cstdint>

// Wire formats: packed, multi-byte integers little-endian (the host order of
// every platform the package runs on), texts zero-terminated and zero-filled
// to the field width. Field kinds:
//   user text      33 bytes, at most 32 bytes of text
//   password text  17 bytes, at most 16 characters
//   time text      15 bytes, "%04d%02d%02d%02d%02d%02d"
//   operator ID    33 bytes, the text the login answer gave, sent back unchanged
//   check code     32 bits, from the login answer, sent back unchanged
//   role           0 super administrator, 1 security administrator, 2 auditor
// In every list answer a first byte of 0xFF in the name field ends the list.

namespace zeltrak::protocol {

inline constexpr int kUserTextSize = 33;
inline constexpr int kPasswordTextSize = 17;
inline constexpr int kTimeTextSize = 15;
inline constexpr uint8_t kEndOfList = 0xFF;

enum Role : uint8_t { kRoleSuperAdmin = 0, kRoleSecurityAdmin = 1, kRoleAuditor = 2 };

// _AUTHORIZE_SET_PERMISSION actions.
enum PermissionAction : uint8_t { kAddAccount = 1, kDeleteAccount = 2, kChangePassword = 3 };
// Whitelist actions (user whitelists know 1 and 2).
enum WhitelistAction : uint8_t { kAddEntry = 1, kDeleteEntry = 2, kModifyEntry = 3 };
// Security functions.
enum SecurityFunction : uint8_t { kMachineWhitelist = 1, kUserWhitelist = 2, kCopyFunction = 3 };

}  // namespace zeltrak::protocol

#pragma pack(push, 1)

// setLogin: an attempt to log in.
struct _AUTHORIZE_LOGIN {
    char UserName[33];
    char Password[17];
    char Time[15];  // when the attempt was made
};

// getLogin. The request carries the user name in OperationID and the
// password in Password (the rest zero); the answer carries the login.
struct _AUTHORIZE_GET_LOGIN {
    char OperationID[33];
    char Password[17];   // the password as the printer holds it
    uint32_t CheckCode;
    uint8_t Permission;  // role of the account
    uint8_t Result;      // 0 accepted, else refused
};

// setPermission: add or delete an account, or change a password.
struct _AUTHORIZE_SET_PERMISSION {
    char OperationID[33];
    uint8_t Operation;         // PermissionAction
    char UserName[33];         // the account; one's own password: the operator ID
    char Password[17];
    char ConfirmPassword[17];
    uint8_t Permission;        // role of the account (1 or 2); one's own password: the operator's role
    char Time[15];             // now; for a deletion the account's creation time
    uint32_t CheckCode;
    uint8_t Reserved[3];
};

// setSecurityFunction: switch one security function on or off.
struct _AUTHORIZE_SET_SECURITYFUNCTION {
    uint8_t Function;  // SecurityFunction
    uint8_t State;     // 1 on, 0 off
    char Time[15];
    char OperationID[33];
    uint8_t Permission;
    uint32_t CheckCode;
    uint8_t Reserved;
};

// setMachineWhitelist. Add: CPU ID, PC ID and the current time. Delete: the
// PC ID and the entry's creation time. Modify: the PC ID of the entry to
// change, the new PC ID in CPUID, and the current time, which becomes the
// entry's time.
struct _AUTHORIZE_SET_WHITELIST_MACHINE {
    char OperationID[33];
    uint8_t Permission;
    uint8_t Operation;  // WhitelistAction
    char CPUID[65];
    char PCID[65];
    char Time[15];
    uint32_t CheckCode;
};

// setUserWhitelist: add or delete a user name.
struct _AUTHORIZE_SET_WHITELIST_USER {
    uint8_t Operation;  // kAddEntry or kDeleteEntry
    char UserName[33];
    char Time[15];
    char OperationID[33];
    uint8_t Permission;
    uint32_t CheckCode;
    uint8_t Reserved;
};

// setLogout: ends the login of that check code.
struct _AUTHORIZE_LOGOUT {
    uint32_t CheckCode;
    uint8_t Permission;
    char Time[15];
};

// The request of one step of a paged list query (set operations 7, 11, 13,
// 15, 17, 19); each list has a type of its own with this layout.
struct _AUTHORIZE_LIST_REQUEST {
    char UserName[33];  // the operator's user name
    uint8_t Permission; // the operator's role; in the account list: 0 or 1 asks for the
                        // security administrators, 2 for the auditors
    uint16_t Index;     // the entry asked for, counting from 1
    uint32_t CheckCode;
};
struct _AUTHORIZE_PERMISSION_DATA_GET : _AUTHORIZE_LIST_REQUEST {};
struct _AUTHORIZE_WHITELIST_DATA_GET : _AUTHORIZE_LIST_REQUEST {};
struct _AUTHORIZE_USERMANAGE_DATA_GET : _AUTHORIZE_LIST_REQUEST {};
struct _AUTHORIZE_PRINTLOG_DATA_GET : _AUTHORIZE_LIST_REQUEST {};
struct _AUTHORIZE_FUNCTIONLOG_DATA_GET : _AUTHORIZE_LIST_REQUEST {};
struct _AUTHORIZE_LOGINLOG_DATA_GET : _AUTHORIZE_LIST_REQUEST {};

// setSecurityFunctionData: which function's state the next answer gives.
struct _AUTHORIZE_SECURITYFUNCTION_DATA_GET {
    char UserName[33];
    uint8_t Permission;
    uint8_t Function;
    uint32_t CheckCode;
};

// getSecurityFunctionData.
struct _AUTHORIZE_SECURITYFUNCTION_DATA {
    uint8_t Function;
    uint8_t State;  // 1 on, 0 off
};

// getPermissionData: one account.
struct _AUTHORIZE_PERMISSION_DATA {
    char UserName[33];  // 0xFF: end of list
    char Password[18];
    char Time[15];      // creation time
};

// getWhitelistData: one machine.
struct _AUTHORIZE_WHITELIST_DATA {
    char PCID[65];  // 0xFF: end of list
    char Time[15];  // creation time
};

// getUserManageData: one user name.
struct _AUTHORIZE_USERMANAGE_DATA {
    char Time[15];
    char UserName[33];  // 0xFF: end of list
};

// getLoginLogData: one login attempt.
struct _AUTHORIZE_LOGINLOG_DATA {
    char Time[15];
    char UserName[33];  // 0xFF: end of list
    uint8_t Permission;
};

// getPrintLogData: one job. The user field is one 98-byte text as far as
// the protocol goes; what the printer puts behind the user name's
// terminator (some firmware the sending computer's name at its byte 33) is
// its own business.
struct _AUTHORIZE_PRINTLOG_DATA {
    char Time[15];
    char UserName[98];   // first byte 0x00 or 0xFF: end of list
    char DocName[129];
    uint8_t PaperSize;   // 2 B4, 3 A4, 4 B5, 5 B6, 6 A5, 7 A6, 10 B5 long edge, 11 B6 long edge,
                         // 16 Letter, 21 16K, 23 Executive, 43 custom
    uint8_t JobType;     // 1 print, 2 copy, 3 scan, 4 fax, 5 network fax, 6 report page
    uint8_t Port;        // 1 USB, 2 LPR, 4 9100, 8 IPP, 16 WSD, 32 report, 64 GCP
    uint8_t Result;      // 1 completed, other cancelled
    uint16_t Pages;
};

// getFunctionLogData: one switch of a security function.
struct _AUTHORIZE_FUNCTIONLOG_DATA {
    char Time[15];
    char UserName[33];  // 0xFF: end of list
    uint8_t Function;
    uint8_t State;
    uint8_t Permission;
};

#pragma pack(pop)

static_assert(sizeof(_AUTHORIZE_LOGIN) == 65);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_LOGIN, Password, 33);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_LOGIN, Time, 50);

static_assert(sizeof(_AUTHORIZE_GET_LOGIN) == 56);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_GET_LOGIN, Password, 33);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_GET_LOGIN, CheckCode, 50);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_GET_LOGIN, Permission, 54);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_GET_LOGIN, Result, 55);

static_assert(sizeof(_AUTHORIZE_SET_PERMISSION) == 124);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_PERMISSION, Operation, 33);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_PERMISSION, UserName, 34);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_PERMISSION, Password, 67);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_PERMISSION, ConfirmPassword, 84);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_PERMISSION, Permission, 101);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_PERMISSION, Time, 102);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_PERMISSION, CheckCode, 117);

static_assert(sizeof(_AUTHORIZE_SET_SECURITYFUNCTION) == 56);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_SECURITYFUNCTION, State, 1);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_SECURITYFUNCTION, Time, 2);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_SECURITYFUNCTION, OperationID, 17);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_SECURITYFUNCTION, Permission, 50);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_SECURITYFUNCTION, CheckCode, 51);

static_assert(sizeof(_AUTHORIZE_SET_WHITELIST_MACHINE) == 184);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_MACHINE, Permission, 33);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_MACHINE, Operation, 34);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_MACHINE, CPUID, 35);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_MACHINE, PCID, 100);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_MACHINE, Time, 165);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_MACHINE, CheckCode, 180);

static_assert(sizeof(_AUTHORIZE_SET_WHITELIST_USER) == 88);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_USER, UserName, 1);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_USER, Time, 34);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_USER, OperationID, 49);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_USER, Permission, 82);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SET_WHITELIST_USER, CheckCode, 83);

static_assert(sizeof(_AUTHORIZE_LOGOUT) == 20);

static_assert(sizeof(_AUTHORIZE_LIST_REQUEST) == 40);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_LIST_REQUEST, Permission, 33);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_LIST_REQUEST, Index, 34);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_LIST_REQUEST, CheckCode, 36);
static_assert(sizeof(_AUTHORIZE_PERMISSION_DATA_GET) == 40 && sizeof(_AUTHORIZE_WHITELIST_DATA_GET) == 40 &&
              sizeof(_AUTHORIZE_USERMANAGE_DATA_GET) == 40 && sizeof(_AUTHORIZE_PRINTLOG_DATA_GET) == 40 &&
              sizeof(_AUTHORIZE_FUNCTIONLOG_DATA_GET) == 40 && sizeof(_AUTHORIZE_LOGINLOG_DATA_GET) == 40);

static_assert(sizeof(_AUTHORIZE_SECURITYFUNCTION_DATA_GET) == 39);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SECURITYFUNCTION_DATA_GET, Permission, 33);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SECURITYFUNCTION_DATA_GET, Function, 34);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_SECURITYFUNCTION_DATA_GET, CheckCode, 35);

static_assert(sizeof(_AUTHORIZE_SECURITYFUNCTION_DATA) == 2);

static_assert(sizeof(_AUTHORIZE_PERMISSION_DATA) == 66);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_PERMISSION_DATA, Password, 33);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_PERMISSION_DATA, Time, 51);

static_assert(sizeof(_AUTHORIZE_WHITELIST_DATA) == 80);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_WHITELIST_DATA, Time, 65);

static_assert(sizeof(_AUTHORIZE_USERMANAGE_DATA) == 48);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_USERMANAGE_DATA, UserName, 15);

static_assert(sizeof(_AUTHORIZE_LOGINLOG_DATA) == 49);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_LOGINLOG_DATA, UserName, 15);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_LOGINLOG_DATA, Permission, 48);

static_assert(sizeof(_AUTHORIZE_PRINTLOG_DATA) == 248);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_PRINTLOG_DATA, UserName, 15);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_PRINTLOG_DATA, DocName, 113);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_PRINTLOG_DATA, PaperSize, 242);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_PRINTLOG_DATA, JobType, 243);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_PRINTLOG_DATA, Port, 244);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_PRINTLOG_DATA, Result, 245);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_PRINTLOG_DATA, Pages, 246);

static_assert(sizeof(_AUTHORIZE_FUNCTIONLOG_DATA) == 51);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_FUNCTIONLOG_DATA, UserName, 15);
ZELTRAK_RECORD_FIELD(_AUTHORIZE_FUNCTIONLOG_DATA, Function, 48);
