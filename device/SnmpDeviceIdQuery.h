// The device-ID queries of the network transport: one printer, or the first answer to a broadcast.
#pragma once

#include "common/Export.h"

// Asks the printer at target for its device ID and puts the text into buf,
// cut to size - 1 bytes and terminated. target is a dotted IPv4 address or
// "udp6:[" IPv6 address "]" (a bare IPv6 text is taken too). One request, the
// first reply (within 5 seconds) decides. Returns 0; -1 when nothing usable
// came back (no reply, a malformed one, or one without a device ID), the
// target cannot be read, or the arguments are unusable; buf is then "" (when
// it has room). In a process of the management tool's variant it is the
// tool's entry below.
ZELTRAK_EXPORT int snmp_get_deviceid(const char* target, char* buf, int size);

namespace zeltrak {
// The exchange itself, whatever the process's variant (the network
// transport's query).
ZELTRAK_EXPORT int snmp_query_deviceid(const char* target, char* buf, int size);
}  // namespace zeltrak

// The management tool's device-ID entry: it has no network access, so it
// empties buf (when it has room) and returns -1.
ZELTRAK_EXPORT int snmpGetDeviceID(const char* target, char* buf, int size);

// The same request sent to a broadcast address (IPv4, or "udp6:[...]"); the
// first device that answers with a device ID fills buf. 0 when one did,
// -1 otherwise (tool variant: -1 at once).
ZELTRAK_EXPORT int snmp_get_deviceid_broadcast(const char* target, char* buf, int size);
