// The command table of the printer's protocol: every pair, its direction, sizes and deliverables.
#include "protocol/CommandTable.h"

#include <cstring>

namespace zeltrak::protocol {

namespace {

// Short aliases keep each table row on one line.
constexpr Direction G = Direction::Get;
constexpr Direction S = Direction::Set;
constexpr Direction X = Direction::Special;

// command, sub-code, sub-code on the wire, direction, n, rec, deliverables, name
constexpr CommandSpec kTable[] = {
    {0x0000, 0, 0, X, 0, 0, kTool, "searchPrinter"},
    {0x0001, 0, 0, X, 20, 0, kTool, "connectPrinter"},

    {0x0105, 0, 0, G, 128, 19, kBoth, "ipv4_get"},
    {0x0105, 1, 1, S, 128, 19, kBoth, "ipv4_set"},
    {0x0105, 2, 2, G, 360, 342, kBoth, "ipv6_get"},
    {0x0105, 3, 3, S, 360, 342, kBoth, "ipv6_set"},

    {0x0106, 0, 0, G, 180, 180, kBoth, "wifi_get_para"},
    {0x0106, 1, 1, S, 180, 180, kBoth, "wifi_apply"},
    {0x0106, 7, 7, G, 340, 340, kBoth, "wifi_get_aplist"},
    {0x0106, 8, 8, G, 1, 1, kBoth, "wifi_get_status"},
    {0x0106, 16, 16, G, 180, 104, kBoth, "wifi_softap_get"},
    {0x0106, 17, 17, S, 180, 104, kBoth, "wifi_softap_set"},
    // The apply packet again; the tool writes it and reads nothing, the
    // library reads the answer as for wifi_apply.
    {0x0106, kWifiApplyNoRead, 1, S, 180, 180, kBoth, nullptr},

    {0x0107, 0, 0, G, 1, 1, kBoth, "savetime_get"},
    {0x0107, 1, 1, S, 1, 1, kBoth, "savetime_set"},
    {0x0107, 2, 2, G, 16, 6, kBoth, "userconfig_get"},
    {0x0107, 3, 3, S, 16, 6, kBoth, "userconfig_set"},
    {0x0107, 4, 4, G, 480, 448, kBoth, "printerinfo_get"},
    {0x0107, 5, 5, G, 480, 448, kBoth, nullptr},
    {0x0107, 6, 6, S, 32, 32, kBoth, "password_set"},
    {0x0107, 7, 7, G, 32, 32, kBoth, "password_get"},
    {0x0107, 8, 8, S, 32, 32, kBoth, "password_confirm"},
    {0x0107, 11, 11, S, 1, 1, kBoth, "fusingsc_reset"},
    {0x0107, 12, 12, S, 1, 1, kLibrary, "wifi_set_enable"},
    {0x0107, 13, 13, S, 0, 0, kLibrary, "printer_reboot"},
    {0x0107, 14, 14, G, 1, 1, kBoth, "poweroff_get"},
    {0x0107, 15, 15, S, 1, 1, kBoth, "poweroff_set"},
    {0x0107, 16, 16, G, 64, 40, kBoth, "usercenterinfo_get"},
    {0x0107, 17, 17, G, 1, 1, kBoth, "tonerend_get"},
    {0x0107, 18, 18, S, 1, 1, kBoth, "tonerend_set"},
    {0x0107, 25, 25, S, 1, 1, kBoth, "toner_reset"},
    {0x0107, 26, 26, S, 1, 1, kBoth, "drum_reset"},
    {0x0107, 48, 48, S, 1, 1, kLibrary, "poweroff"},
    {0x0107, 66, 66, G, 39, 28, kLibrary, "get_counter_print_scan"},
    {0x0107, 69, 69, G, 51, 40, kLibrary, "get_consumable_supply_info"},

    {0x0109, 0, 0, G, 128, 12, kBoth, "copy_get_para"},
    {0x0109, 1, 1, S, 128, 12, kBoth, "copy"},

    {0x0501, 3, 3, G, 2, 2, kTool, "setAutoTestCmd"},

    {0x0700, 0, 0, S, 65, 65, kTool, "setLogin"},
    {0x0700, 1, 1, G, 56, 56, kTool, "getLogin"},
    {0x0700, 2, 2, S, 124, 124, kTool, "setPermission"},
    {0x0700, 3, 3, S, 56, 56, kTool, "setSecurityFunction"},
    {0x0700, 4, 4, S, 184, 184, kTool, "setMachineWhitelist"},
    {0x0700, 5, 5, S, 88, 88, kTool, "setUserWhitelist"},
    {0x0700, 6, 6, S, 20, 20, kTool, "setLogout"},
    {0x0700, 7, 7, S, 40, 40, kTool, "setPermissionData"},
    {0x0700, 8, 8, G, 66, 66, kTool, "getPermissionData"},
    {0x0700, 9, 9, S, 39, 39, kTool, "setSecurityFunctionData"},
    {0x0700, 10, 10, G, 2, 2, kTool, "getSecurityFunctionData"},
    {0x0700, 11, 11, S, 40, 40, kTool, "setWhitelistData"},
    {0x0700, 12, 12, G, 80, 80, kTool, "getWhitelistData"},
    {0x0700, 13, 13, S, 40, 40, kTool, "setUserManageData"},
    {0x0700, 14, 14, G, 48, 48, kTool, "getUserManageData"},
    {0x0700, 15, 15, S, 40, 40, kTool, "setPrintLogData"},
    {0x0700, 16, 16, G, 248, 248, kTool, "getPrintLogData"},
    {0x0700, 17, 17, S, 40, 40, kTool, "setFunctionLogData"},
    {0x0700, 18, 18, G, 51, 51, kTool, "getFunctionLogData"},
    {0x0700, 19, 19, S, 40, 40, kTool, "setLoginLogData"},
    {0x0700, 20, 20, G, 49, 49, kTool, "getLoginLogData"},
};

}  // namespace

const CommandSpec* command_table(size_t* count)
{
    // The table has no end marker, so callers need this row count to walk it; count may be null
    // when only the pointer is wanted.
    if (count)
        *count = sizeof kTable / sizeof kTable[0];
    return kTable;
}

bool known_to(const CommandSpec& spec, zeltrak::Variant variant)
{
    // Variant::Tool tests the kTool bit and every other variant the kLibrary bit, so kBoth rows
    // pass for both; printer_reboot is kLibrary (1), and 1 & kTool (2) is 0, so the tool does not
    // know it.
    return (spec.deliverables & (variant == zeltrak::Variant::Tool ? kTool : kLibrary)) != 0;
}

// Matches the caller's sub-code, not the wire sub-code: 255 finds the Wi-Fi apply row without
// reply, whose packet still carries sub-code 1. The scan is linear and the first row in table
// order wins.
const CommandSpec* find_any_command(int command, int subCode)
{
    for (const CommandSpec& spec : kTable) {
        if (spec.command == command && spec.subCode == subCode)
            return &spec;
    }
    return nullptr;
}

const CommandSpec* find_command(int command, int subCode, zeltrak::Variant variant)
{
    // Looks the pair up across all rows first and only then filters by variant, so a pair the
    // printer knows but the variant lacks gives null; for the tool, (0x0107, 12) finds the
    // kLibrary-only wifi_set_enable row and returns null.
    const CommandSpec* spec = find_any_command(command, subCode);
    return spec && known_to(*spec, variant) ? spec : nullptr;
}

const CommandSpec* find_command_by_name(const char* name)
{
    if (!name)
        return nullptr;
    for (const CommandSpec& spec : kTable) {
        // Rows without a name are skipped, so (0x0106, 255) and (0x0107, 5) are reachable only by
        // command and sub-code; names compare exactly and case-sensitively.
        if (spec.name && std::strcmp(spec.name, name) == 0)
            return &spec;
    }
    return nullptr;
}

}  // namespace zeltrak::protocol
