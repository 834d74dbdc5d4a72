// StatusMonitor: the printer status of a device or of the store, in the caller-facing form.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"
#include "device/CupsQueues.h"
#include "status/PrinterStatus.h"

class DeviceIO;
class DeviceIOManager;

// No state; every operation stands alone. Each takes the variant whose
// behaviour it has; the forms without one are the published entry points and
// use the process's variant (zeltrak::variant()).
class ZELTRAK_EXPORT StatusMonitor {
public:
    // The CUPS destinations the package supports (a known model, not on an
    // IPv6 link-local address), each handed to callback(user, printer); a
    // callback result of 0 ends the listing. cups_get_printers's result.
    static int getPrinters(PrinterCallback callback, void* user, zeltrak::Variant variant);
    static int getPrinters(PrinterCallback callback, void* user);
    // The same over the printers of the status store; the store's result.
    // Tool variant: 0 without doing anything.
    static int getPrintersFromFile(PrinterCallback callback, void* user, zeltrak::Variant variant);
    static int getPrintersFromFile(PrinterCallback callback, void* user);

    // Reads the printer's status through the transport and converts it into
    // out. When it cannot be read (transport code, no "STS:") out gets the
    // unknown state: PrinterStatus 255, tray 1, levels -1, 255 elsewhere.
    // Returns the read's result (0 when it worked); -1 without touching out
    // for a null transport, printer or out.
    static int getDeviceStatus(DeviceIO* device, Printer_struct* printer, PrinterStatus_struct* out,
                               zeltrak::Variant variant);
    static int getDeviceStatus(DeviceIO* device, Printer_struct* printer, PrinterStatus_struct* out);
    // The same for the printer and status parts of info.
    static int getDeviceStatus(DeviceIO* device, PrinterInfo_struct* info, zeltrak::Variant variant);
    static int getDeviceStatus(DeviceIO* device, PrinterInfo_struct* info);
    // With the transport the manager hands out; -1 for a null manager.
    // Tool variant: only obtains the transport and returns 0.
    static int getDeviceStatus(DeviceIOManager* manager, Printer_struct* printer, PrinterStatus_struct* out,
                               zeltrak::Variant variant);
    static int getDeviceStatus(DeviceIOManager* manager, Printer_struct* printer, PrinterStatus_struct* out);
    static int getDeviceStatus(DeviceIOManager* manager, PrinterInfo_struct* info, zeltrak::Variant variant);
    static int getDeviceStatus(DeviceIOManager* manager, PrinterInfo_struct* info);

    // The printer's last status in the status store, converted; the store's
    // result (-1 when it holds none for the name, out untouched), else 0.
    // Tool variant: 0 without doing anything.
    static int getPrinterStatus(const char* printerName, PrinterStatus_struct* out, zeltrak::Variant variant);
    static int getPrinterStatus(const char* printerName, PrinterStatus_struct* out);
};
