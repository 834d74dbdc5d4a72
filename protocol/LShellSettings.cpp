// The settings and maintenance operations of LShell, one table entry each.
#include "protocol/LShell.h"

#include "common/Log.h"

#include <cstring>

namespace {

// Command numbers of the groups below; the second argument to lshell_cmd is the sub-code within a
// group, and these are not contiguous (kWifi uses 0, 1, 7, 8, 16 and 17).
constexpr int kNetwork = 0x0105;
constexpr int kWifi = 0x0106;
constexpr int kPrinter = 0x0107;
constexpr int kCopy = 0x0109;
constexpr int kAutoTest = 0x0501;

// What the panel starts a copy with: A4, text and picture, one copy, 100 %.
constexpr unsigned char kCopyDefaults[12] = {0x03, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00};
// Ties the byte table to the record, so the memcpy of sizeof kCopyDefaults bytes in
// copy_get_defaultPara can never write past a _copycmdset.
static_assert(sizeof kCopyDefaults == sizeof(_copycmdset));

}  // namespace

int LShell::ipv4_get(net_info_st* r) { return lshell_cmd(kNetwork, 0, r, sizeof *r); }
int LShell::ipv4_set(net_info_st* r) { return lshell_cmd(kNetwork, 1, r, sizeof *r); }
int LShell::ipv6_get(net_ipv6_st* r) { return lshell_cmd(kNetwork, 2, r, sizeof *r); }
int LShell::ipv6_set(net_ipv6_st* r) { return lshell_cmd(kNetwork, 3, r, sizeof *r); }

int LShell::wifi_get_para(cmdst_wifi_get* r) { return lshell_cmd(kWifi, 0, r, sizeof *r); }
int LShell::wifi_apply(cmdst_wifi_get* r) { return lshell_cmd(kWifi, 1, r, sizeof *r); }
int LShell::wifi_get_aplist(cmdst_aplist_get* r) { return lshell_cmd(kWifi, 7, r, sizeof *r); }
// Single-byte values pass a length of 1; a get copies one reply byte back into *state, capped by
// the table entry's record size.
int LShell::wifi_get_status(unsigned char* state) { return lshell_cmd(kWifi, 8, state, 1); }
int LShell::wifi_softap_get(cmdst_softap* r) { return lshell_cmd(kWifi, 16, r, sizeof *r); }
int LShell::wifi_softap_set(cmdst_softap* r) { return lshell_cmd(kWifi, 17, r, sizeof *r); }

int LShell::savetime_get(unsigned char* minutes) { return lshell_cmd(kPrinter, 0, minutes, 1); }
int LShell::savetime_set(unsigned char* minutes) { return lshell_cmd(kPrinter, 1, minutes, 1); }
int LShell::userconfig_get(cmdst_userconfig* r) { return lshell_cmd(kPrinter, 2, r, sizeof *r); }
int LShell::userconfig_set(cmdst_userconfig* r) { return lshell_cmd(kPrinter, 3, r, sizeof *r); }
int LShell::printerinfo_get(_fw_info_st* r) { return lshell_cmd(kPrinter, 4, r, sizeof *r); }
int LShell::password_set(cmdst_passwd* r) { return lshell_cmd(kPrinter, 6, r, sizeof *r); }
int LShell::password_get(cmdst_passwd* r) { return lshell_cmd(kPrinter, 7, r, sizeof *r); }
int LShell::password_confirm(cmdst_passwd* r) { return lshell_cmd(kPrinter, 8, r, sizeof *r); }
int LShell::poweroff_get(unsigned char* value) { return lshell_cmd(kPrinter, 14, value, 1); }
int LShell::poweroff_set(unsigned char* value) { return lshell_cmd(kPrinter, 15, value, 1); }
int LShell::usercenterinfo_get(_cmdst_user_center* r) { return lshell_cmd(kPrinter, 16, r, sizeof *r); }
int LShell::tonerend_get(unsigned char* value) { return lshell_cmd(kPrinter, 17, value, 1); }
int LShell::tonerend_set(unsigned char* value) { return lshell_cmd(kPrinter, 18, value, 1); }
int LShell::wifi_set_enable(unsigned char* enable) { return lshell_cmd(kPrinter, 12, enable, 1); }
int LShell::get_counter_print_scan(Counter_printer_scan* r) { return lshell_cmd(kPrinter, 66, r, sizeof *r); }
int LShell::get_consumable_supply_info(Consumabale_supply_info* r) { return lshell_cmd(kPrinter, 69, r, sizeof *r); }

// The resets carry a single zero byte, power-off a one.
int LShell::fusingsc_reset()
{
    // Only the local's address and length 1 go to lshell_cmd, which is done with them before it
    // returns. Any copy back from a get reply lands in this local and is dropped.
    unsigned char data = 0;
    return lshell_cmd(kPrinter, 11, &data, 1);
}

int LShell::toner_reset()
{
    unsigned char data = 0;
    return lshell_cmd(kPrinter, 25, &data, 1);
}

int LShell::drum_reset()
{
    unsigned char data = 0;
    return lshell_cmd(kPrinter, 26, &data, 1);
}

int LShell::poweroff()
{
    unsigned char data = 1;
    return lshell_cmd(kPrinter, 48, &data, 1);
}

int LShell::printer_reboot()
{
    // No record: lshell_cmd gets null and 0, and its get branch skips the copy for a null record,
    // so only the status or 0 comes back.
    return lshell_cmd(kPrinter, 13, nullptr, 0);
}

int LShell::copy_get_para(_copycmdset* r) { return lshell_cmd(kCopy, 0, r, sizeof *r); }

int LShell::copy(_copycmdset* r)
{
    // The library variant logs the result whatever it is; both variants return it unchanged.
    const int result = lshell_cmd(kCopy, 1, r, sizeof *r);
    if (variant() == zeltrak::Variant::Library)
        pklog("LShell:%d", result);
    return result;
}

int LShell::copy_get_defaultPara(_copycmdset* r)
{
    // A null record gives -1; otherwise the table is copied straight in with no transport, so this
    // works before open and after close.
    if (!r)
        return -1;
    std::memcpy(r, kCopyDefaults, sizeof kCopyDefaults);
    return 0;
}

// Whether this entry exists depends on the variant's table; if there is none, the result is -6 and
// nothing is written.
int LShell::setAutoTestCmd(_AT_PUT_PANEL_KEY* r) { return lshell_cmd(kAutoTest, 3, r, sizeof *r); }
