// Taking the device ID out of an SNMP reply.
#pragma once

#include "common/Export.h"

// The device ID of the reply being parsed: at most 2048 bytes and a NUL.
// One buffer for the whole process; parseForDeviceId serialises its users.
inline constexpr int kSnmpDeviceIdSize = 2049;
extern char _deviceid[kSnmpDeviceIdSize];

// The VarBind callback for device IDs: an OCTET STRING value (tag 0x04) is
// copied into _deviceid, cut to 2048 bytes and terminated, and 1 returned;
// a value of any other tag is ignored (0).
ZELTRAK_EXPORT int outputDeviceIdValue(const unsigned char* oid, int oidLength, int valueTag,
                                       const unsigned char* value, int valueLength);

// Walks the reply with outputDeviceIdValue. _deviceid is cleared first, so a
// well-formed reply without an OCTET STRING (a device that does not know the
// object) yields the empty text rather than an earlier reply's. On success
// copies the text into out, cut to outSize - 1 bytes and terminated, and
// returns 1; returns 0 for a malformed reply (out untouched).
ZELTRAK_EXPORT int parseForDeviceId(const unsigned char* message, int length, char* out, int outSize);
