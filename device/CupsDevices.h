// cups_getDevices: the devices the CUPS backends find.
#pragma once

#include "common/Export.h"

// Called for each device found, with its URI, its IEEE 1284 device ID and
// the user pointer.
typedef void (*DeviceCallback)(const char* uri, const char* deviceId, void* user);

// Has CUPS run its backends for the comma-separated URI schemes in
// includeSchemes (all when null) for at most timeout seconds and reports
// every device (and logs it). 0 when CUPS reports success, -1 otherwise.
ZELTRAK_EXPORT int cups_getDevices(const char* includeSchemes, int timeout, DeviceCallback callback, void* user);
