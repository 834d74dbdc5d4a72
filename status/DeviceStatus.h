// Reading the raw status of a printer from its device ID through a transport.
#pragma once

#include "common/Export.h"
#include "status/PrinterStatus.h"

class DeviceIO;
class DeviceIOManager;

// Asks the transport for the printer's device ID (1024-byte buffer; USB
// opens and closes the device for it, the network asks by SNMP) and decodes
// its status field into out. -1 for a null argument; the transport's code
// when the ID cannot be read (for USB for example 1 printing, 106 in use,
// 256 locked), out untouched; otherwise DecodeStatusFromDeviceID's result.
ZELTRAK_EXPORT int getStatusFromDevice(DeviceIO* device, Printer_struct* printer, PRINTER_STATUS* out);

// The same with the transport the manager hands out for the printer (-1
// when it has none).
ZELTRAK_EXPORT int getStatusFromDevice(DeviceIOManager* manager, Printer_struct* printer, PRINTER_STATUS* out);
