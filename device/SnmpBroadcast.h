// Printer discovery: the device-ID request sent to a list of (broadcast) addresses.
#pragma once

#include "common/Export.h"
#include "device/SnmpHandler.h"

// Sends the request to every IPv4 address text and reports each well-formed
// reply through callback(sender address, device-ID text, its length,
// context); the text lives in buffer (size bytes, cut to fit) and is
// overwritten by the next reply. Waits count + 4 seconds for replies.
// Returns 0 at once for count 0; otherwise snmp_handler's result.
ZELTRAK_EXPORT int snmp_broadcast(const char* const* addresses, int count, char* buffer, int size,
                                  SnmpReplyCallback callback, void* context);

// The same over IPv6, with IPv6 address texts.
ZELTRAK_EXPORT int snmp_broadcast6(const char* const* addresses, int count, char* buffer, int size,
                                   SnmpReplyCallback callback, void* context);
