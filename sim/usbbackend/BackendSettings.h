// Where the stand-in usb backend finds the simulated printer, from its environment.
#pragma once

#include <string>

namespace zeltrak::usbbackend {

// The scheduler hands these to its backends (SetEnv in cups-files.conf):
//   ZELTRAK_USBSIM_PRINTER  the UNIX socket of the printer's USB side
//                           (zeltrak-printersim --usb-socket)
//   ZELTRAK_USBSIM_SNMP     ADDRESS:PORT of the printer's SNMP agent, which
//                           gives the device ID; unset: no device ID
struct BackendSettings {
    std::string printerSocket;
    std::string snmpAddress;  // dotted IPv4
    int snmpPort = 0;         // 0: no SNMP agent to ask
};

// 0, or -1 with error set when the printer socket is missing or the SNMP
// address cannot be read.
int read_settings(BackendSettings& settings, std::string& error);

}  // namespace zeltrak::usbbackend
