// Device and store status in the caller-facing form.
#include "status/StatusMonitor.h"

#include "common/Variant.h"
#include "device/CupsQueues.h"
#include "device/DeviceIOManager.h"
#include "device/UIConfig.h"
#include "status/DeviceStatus.h"
#include "status/StatusConversion.h"
#include "status/StatusManager.h"

#include <cstring>

namespace {

// What a failed query reads as: every byte 0xFF, which converts into state
// 255, tray 1, every level -1 and 255 elsewhere.
void set_unknown_status(PRINTER_STATUS* raw)
{
    std::memset(raw, 0xFF, sizeof *raw);
}

// Passes supported printers on to the caller's callback and stops the
// listing when it says so; the store lists everything whatever the callback
// returns, so the caller's "stop" is kept here.
struct SupportedFilter {
    PrinterCallback callback;
    void* user;
    zeltrak::Variant variant;
    bool stopped = false;

    // Returns 1 to go on and 0 to stop; an unsupported printer is skipped with 1 and never reaches
    // the caller.
    static int pass(void* self, Printer_struct* printer)
    {
        auto* f = static_cast<SupportedFilter*>(self);
        // Once stopped, later printers are neither checked nor delivered, which matters for the
        // store, since it keeps calling.
        if (f->stopped)
            return 0;
        if (!UIConfig::isDeviceSupported(printer, f->variant))
            return 1;
        // Example: with supported printers A, B and C and the callback returning 0 for B, A and B
        // are delivered and C is dropped.
        if (f->callback(f->user, printer) == 0)
            f->stopped = true;
        return f->stopped ? 0 : 1;
    }
};

}  // namespace

using zeltrak::Variant;

int StatusMonitor::getPrinters(PrinterCallback callback, void* user)
{
    return getPrinters(callback, user, zeltrak::variant());
}

int StatusMonitor::getPrinters(PrinterCallback callback, void* user, Variant variant)
{
    if (!callback)
        return zeltrak::cups_get_printers(nullptr, nullptr, variant);
    // The filter lives on this stack frame and is valid only for the duration of this call.
    SupportedFilter filter{callback, user, variant};
    return zeltrak::cups_get_printers(&SupportedFilter::pass, &filter, variant);
}

int StatusMonitor::getPrintersFromFile(PrinterCallback callback, void* user)
{
    return getPrintersFromFile(callback, user, zeltrak::variant());
}

int StatusMonitor::getPrintersFromFile(PrinterCallback callback, void* user, Variant variant)
{
    // Tool returns 0 before touching the store, which exists only in the library variant.
    if (variant == Variant::Tool)
        return 0;
    if (!callback)
        return -1;
    SupportedFilter filter{callback, user, variant};
    // A fresh manager per call is enough, because its file lock orders it against every other
    // manager.
    StatusManager store;
    return store.getPrintersFromFile(&SupportedFilter::pass, &filter);
}

int StatusMonitor::getDeviceStatus(DeviceIO* device, Printer_struct* printer, PrinterStatus_struct* out)
{
    return getDeviceStatus(device, printer, out, zeltrak::variant());
}

int StatusMonitor::getDeviceStatus(DeviceIO* device, Printer_struct* printer, PrinterStatus_struct* out,
                                   Variant variant)
{
    if (!device || !printer || !out)
        return -1;
    PRINTER_STATUS raw{};
    int result = getStatusFromDevice(device, printer, &raw);
    // On any transport or decode failure the record becomes the all-0xFF unknown state, so out is
    // still filled.
    if (result != 0)
        set_unknown_status(&raw);
    // Except under Tool, where the conversion leaves out untouched, out is filled even on failure;
    // the return is getStatusFromDevice's code, for example 106 for a device in use, not the
    // conversion's result.
    zeltrak::parsePrinterStatus(&raw, out, variant);
    return result;
}

int StatusMonitor::getDeviceStatus(DeviceIO* device, PrinterInfo_struct* info)
{
    return getDeviceStatus(device, info, zeltrak::variant());
}

int StatusMonitor::getDeviceStatus(DeviceIO* device, PrinterInfo_struct* info, Variant variant)
{
    if (!info)
        return -1;
    return getDeviceStatus(device, &info->printer, &info->status, variant);
}

int StatusMonitor::getDeviceStatus(DeviceIOManager* manager, Printer_struct* printer, PrinterStatus_struct* out)
{
    return getDeviceStatus(manager, printer, out, zeltrak::variant());
}

int StatusMonitor::getDeviceStatus(DeviceIOManager* manager, Printer_struct* printer, PrinterStatus_struct* out,
                                   Variant variant)
{
    if (!manager || !printer || !out)
        return -1;
    // getDevice runs before the Tool check, so the Tool variant still asks the manager for a
    // device before returning 0.
    DeviceIO* device = manager->getDevice(printer);
    if (variant == Variant::Tool)
        return 0;
    // A null device from the manager reaches the overload above, which returns -1.
    return getDeviceStatus(device, printer, out, variant);
}

int StatusMonitor::getDeviceStatus(DeviceIOManager* manager, PrinterInfo_struct* info)
{
    return getDeviceStatus(manager, info, zeltrak::variant());
}

int StatusMonitor::getDeviceStatus(DeviceIOManager* manager, PrinterInfo_struct* info, Variant variant)
{
    if (!info)
        return -1;
    return getDeviceStatus(manager, &info->printer, &info->status, variant);
}

int StatusMonitor::getPrinterStatus(const char* printerName, PrinterStatus_struct* out)
{
    return getPrinterStatus(printerName, out, zeltrak::variant());
}

int StatusMonitor::getPrinterStatus(const char* printerName, PrinterStatus_struct* out, Variant variant)
{
    if (variant == Variant::Tool)
        return 0;
    if (!printerName || !out)
        return -1;
    PRINTER_STATUS raw{};
    StatusManager store;
    int result = store.getStatusFromFile(printerName, &raw);
    // A missing status group returns -1 with out untouched, unlike a device failure, which fills
    // out with the unknown state.
    if (result != 0)
        return result;
    zeltrak::parsePrinterStatus(&raw, out, variant);
    return 0;
}
