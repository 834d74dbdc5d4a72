// The one SNMP request the library sends: a GetRequest for the printer's IEEE 1284 device ID.
#pragma once

#include "common/Export.h"

// An SNMPv2c GetRequest, community "public", request-id 0x6602520B, for
// ppmPrinterIEEE1284DeviceId of printer 1 (1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1,
// Printer Port Monitor MIB). The template of every request: each exchange
// puts a random request-id of its own into bytes 17..20 and takes only
// replies that carry it back.
inline constexpr int kSnmpRequestLength = 50;
ZELTRAK_EXPORT extern const unsigned char oid_data[kSnmpRequestLength];
