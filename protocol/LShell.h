// LShell: the client of the printer's command protocol, one request/response exchange per operation.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"
#include "protocol/AuthorizeRecords.h"
#include "protocol/SettingsRecords.h"

class DeviceIO;
class DeviceIOManager;
struct Printer_struct;

// Usage: open a printer, run one or a few operations, close. LShell borrows
// the transport the manager hands out and never deletes it; it has no lock
// and serves one thread.
//
// Results of every operation:
//    0  done (a get operation filled its record)
//   -1  no transport, the transport's preparation or a network write failed,
//       no valid reply within 20 read attempts, a reply without the magic,
//       or (tool) a set operation the printer refused
//   -3  not opened
//   -6  the (command, sub-code) pair is not known to this variant
//   >0  (library) the printer's status byte for a refused set operation
// A failed get operation leaves the caller's record untouched.
//
// The library variant knows the settings commands and its five printer
// commands of its own; the tool variant knows the settings commands shared
// by both, search and connect, the self-test key and the authorisation set.
// They differ further in how a transaction treats a status byte and whether
// the reply buffer is cleared before each read attempt.
class ZELTRAK_EXPORT LShell {
public:
    LShell(DeviceIOManager* manager, zeltrak::Variant variant);
    virtual ~LShell();
    LShell(const LShell&) = delete;
    LShell& operator=(const LShell&) = delete;

    // The printer's transport from the manager, opened on port 9100 for a
    // network printer; the transport's result (0 open), -1 when none.
    int open(Printer_struct* printer);
    // The transport's close result, -1 when there is none. The transport is
    // kept: later operations go to it (and fail at its write).
    int close();

    // Builds the packet of one table entry, runs the transaction and copies
    // the answer back; the named operations below are one call of it each.
    int lshell_cmd(int command, int subCode, void* record, int recordSize);
    // The same, and *answered tells whether the printer answered at all: the
    // tool's result is -1 for a refusal and for silence alike, and a caller
    // that must tell "no" from "no answer" (a login counted as failed) asks
    // here. answered may be null.
    int lshell_cmd(int command, int subCode, void* record, int recordSize, bool* answered);
    // One transaction: prepare the transport, write the request, read the
    // reply (up to 20 attempts). request and reply may be the same buffer.
    int writeThenRead(char* request, int requestLength, char* reply, int replyLength);
    // The same; *answered (may be null) is true when a reply with the magic came.
    int writeThenRead(char* request, int requestLength, char* reply, int replyLength, bool* answered);
    // Prepare, write, pause 200 ms; 0 when every byte went out.
    int writeNoRead(char* data, int len);

    // Tool: command 0 and command 1 (buffer of 11 bytes, neither sent nor filled).
    int searchPrinter(char* buffer);
    int connectPrinter(char* buffer);

    // Settings and maintenance
    int ipv4_get(net_info_st* record);
    int ipv4_set(net_info_st* record);
    int ipv6_get(net_ipv6_st* record);
    int ipv6_set(net_ipv6_st* record);
    int wifi_get_para(cmdst_wifi_get* record);
    int wifi_apply(cmdst_wifi_get* record);
    int wifi_get_aplist(cmdst_aplist_get* record);
    int wifi_get_status(unsigned char* state);
    int wifi_softap_get(cmdst_softap* record);
    int wifi_softap_set(cmdst_softap* record);
    int savetime_get(unsigned char* minutes);
    int savetime_set(unsigned char* minutes);
    int userconfig_get(cmdst_userconfig* record);
    int userconfig_set(cmdst_userconfig* record);
    int printerinfo_get(_fw_info_st* record);
    int password_set(cmdst_passwd* record);
    int password_get(cmdst_passwd* record);
    int password_confirm(cmdst_passwd* record);
    int fusingsc_reset();
    int poweroff_get(unsigned char* value);
    int poweroff_set(unsigned char* value);
    int usercenterinfo_get(_cmdst_user_center* record);
    int tonerend_get(unsigned char* value);
    int tonerend_set(unsigned char* value);
    int toner_reset();
    int drum_reset();
    int copy_get_para(_copycmdset* record);
    int copy(_copycmdset* record);
    // The copy defaults, without any exchange; works without open. 0.
    int copy_get_defaultPara(_copycmdset* record);
    // Library only.
    int wifi_set_enable(unsigned char* enable);
    int printer_reboot();
    int poweroff();
    int get_counter_print_scan(Counter_printer_scan* record);
    int get_consumable_supply_info(Consumabale_supply_info* record);
    // Tool only.
    int setAutoTestCmd(_AT_PUT_PANEL_KEY* record);

    // Authorisation (tool only)
    int setLogin(_AUTHORIZE_LOGIN* record);
    int getLogin(_AUTHORIZE_GET_LOGIN* record);
    int setPermission(_AUTHORIZE_SET_PERMISSION* record);
    int setSecurityFunction(_AUTHORIZE_SET_SECURITYFUNCTION* record);
    int setMachineWhitelist(_AUTHORIZE_SET_WHITELIST_MACHINE* record);
    int setUserWhitelist(_AUTHORIZE_SET_WHITELIST_USER* record);
    int setLogout(_AUTHORIZE_LOGOUT* record);
    int setPermissionData(_AUTHORIZE_PERMISSION_DATA_GET* record);
    int getPermissionData(_AUTHORIZE_PERMISSION_DATA* record);
    int setSecurityFunctionData(_AUTHORIZE_SECURITYFUNCTION_DATA_GET* record);
    int getSecurityFunctionData(_AUTHORIZE_SECURITYFUNCTION_DATA* record);
    int setWhitelistData(_AUTHORIZE_WHITELIST_DATA_GET* record);
    int getWhitelistData(_AUTHORIZE_WHITELIST_DATA* record);
    int setUserManageData(_AUTHORIZE_USERMANAGE_DATA_GET* record);
    int getUserManageData(_AUTHORIZE_USERMANAGE_DATA* record);
    int setPrintLogData(_AUTHORIZE_PRINTLOG_DATA_GET* record);
    int getPrintLogData(_AUTHORIZE_PRINTLOG_DATA* record);
    int setFunctionLogData(_AUTHORIZE_FUNCTIONLOG_DATA_GET* record);
    int getFunctionLogData(_AUTHORIZE_FUNCTIONLOG_DATA* record);
    int setLoginLogData(_AUTHORIZE_LOGINLOG_DATA_GET* record);
    int getLoginLogData(_AUTHORIZE_LOGINLOG_DATA* record);

    DeviceIO* device() const { return m_io; }
    zeltrak::Variant variant() const { return m_variant; }

protected:
    // The waits between read attempts and after a write without reply.
    virtual void pause(int milliseconds);

private:
    DeviceIOManager* m_manager;
    DeviceIO* m_io = nullptr;
    zeltrak::Variant m_variant;
};
