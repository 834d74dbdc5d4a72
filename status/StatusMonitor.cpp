// Device and store status in the caller-facing form.
#include "status/StatusMonitor.h"

#include "common/Variant.h"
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
    bool stopped = false;

    static int pass(void* self, Printer_struct* printer)
    {
        auto* f = static_cast<SupportedFilter*>(self);
        if (f->stopped)
            return 0;
        if (!UIConfig::isDeviceSupported(printer))
            return 1;
        if (f->callback(f->user, printer) == 0)
            f->stopped = true;
        return f->stopped ? 0 : 1;
    }
};

}  // namespace

int StatusMonitor::getPrinters(PrinterCallback callback, void* user)
{
    if (!callback)
        return cups_get_printers(nullptr, nullptr);
    SupportedFilter filter{callback, user};
    return cups_get_printers(&SupportedFilter::pass, &filter);
}

int StatusMonitor::getPrintersFromFile(PrinterCallback callback, void* user)
{
    if (zeltrak::variant() == zeltrak::Variant::Tool)
        return 0;
    if (!callback)
        return -1;
    SupportedFilter filter{callback, user};
    StatusManager store;
    return store.getPrintersFromFile(&SupportedFilter::pass, &filter);
}

int StatusMonitor::getDeviceStatus(DeviceIO* device, Printer_struct* printer, PrinterStatus_struct* out)
{
    if (!printer || !out)
        return -1;
    PRINTER_STATUS raw{};
    // A missing transport reads as a failed query: the caller still gets the
    // unknown state rather than whatever out held.
    int result = getStatusFromDevice(device, printer, &raw);
    if (result != 0)
        set_unknown_status(&raw);
    parsePrinterStatus(&raw, out);
    return result;
}

int StatusMonitor::getDeviceStatus(DeviceIO* device, PrinterInfo_struct* info)
{
    if (!info)
        return -1;
    return getDeviceStatus(device, &info->printer, &info->status);
}

int StatusMonitor::getDeviceStatus(DeviceIOManager* manager, Printer_struct* printer, PrinterStatus_struct* out)
{
    if (!manager || !printer || !out)
        return -1;
    DeviceIO* device = manager->getDevice(printer);
    if (zeltrak::variant() == zeltrak::Variant::Tool)
        return 0;
    return getDeviceStatus(device, printer, out);
}

int StatusMonitor::getDeviceStatus(DeviceIOManager* manager, PrinterInfo_struct* info)
{
    if (!info)
        return -1;
    return getDeviceStatus(manager, &info->printer, &info->status);
}

int StatusMonitor::getPrinterStatus(const char* printerName, PrinterStatus_struct* out)
{
    if (zeltrak::variant() == zeltrak::Variant::Tool)
        return 0;
    if (!printerName || !out)
        return -1;
    PRINTER_STATUS raw{};
    StatusManager store;
    int result = store.getStatusFromFile(printerName, &raw);
    if (result != 0)
        return result;
    parsePrinterStatus(&raw, out);
    return 0;
}
