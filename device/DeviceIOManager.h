// DeviceIOManager: what hands out the transport of a printer.
#pragma once

#include "common/Export.h"
#include "device/Printer_struct.h"

class DeviceIO;

class ZELTRAK_EXPORT DeviceIOManager {
public:
    virtual ~DeviceIOManager();
    // The transport for the printer, owned by the manager; null when none
    // can serve it.
    virtual DeviceIO* getDevice(Printer_struct* printer) = 0;
};
