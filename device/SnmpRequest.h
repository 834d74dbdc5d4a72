// The one SNMP request the library sends: a GetRequest for the printer's IEEE 1284 device ID.
#pragma once

#include "common/Export.h"

// An SNMPv2c GetRequest, community "public", request-id 0x6602520B, for
// ppmPrinterIEEE1284DeviceId of printer 1 (1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1,
// Printer Port Monitor MIB). Sent unchanged every time: the reply is matched
// only by arriving on the socket that asked.
inline constexpr int kSnmpRequestLength = 50;
ZELTRAK_EXPORT extern const unsigned char oid_data[kSnmpRequestLength];
