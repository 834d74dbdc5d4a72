// Asking the simulated printer for its IEEE 1284 device ID over SNMP.
#pragma once

#include <string>

namespace zeltrak::usbbackend {

// Sends the library's device-ID GetRequest to address:port and reads the
// text out of the reply with the library's parser. The wait is short: the
// filter gives the whole side-channel exchange one second. 0 with id set, or
// -1 (no reply in time, a malformed one, or one without a device ID).
int query_device_id(const std::string& address, int port, int waitMs, std::string& id);

}  // namespace zeltrak::usbbackend
