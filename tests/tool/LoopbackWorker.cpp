// The in-process printer behind a Worker for the bridge and login model tests.
#include "LoopbackWorker.h"

#include "device/DeviceIOManager.h"

#include <cstring>

namespace tooltest {

namespace {

// Owns the printer and its transport, so both exist before the Worker.
class LoopbackManager : public DeviceIOManager {
public:
    // Declared before device, so the printer already exists when device is constructed from it.
    zeltrak::sim::devicecmd::PrinterCommands printer {"", "Vireo PC520DN"};
    FlakyDevice device {printer};
    // Every printer gets the same device, whatever Printer_struct is passed in.
    DeviceIO* getDevice(Printer_struct*) override { return &device; }
};

}  // namespace

int FlakyDevice::open(int mode)
{
    // Every attempt is counted, failed ones included.
    ++opens;
    // With failOpens set to 2, the first two opens return openFailure (106 by default) and the
    // third reaches the loopback.
    if (failOpens > 0) {
        --failOpens;
        return openFailure;
    }
    return LoopbackDevice::open(mode);
}

int FlakyDevice::read(char* data, int len)
{
    // Returns -1 without calling the loopback, so no reply bytes are used up.
    return dropReplies ? -1 : LoopbackDevice::read(data, len);
}

int FlakyDevice::write(char* data, int len)
{
    // Each packet is recorded before it is passed on, even if the loopback write then fails.
    writes.emplace_back(data, len);
    return LoopbackDevice::write(data, len);
}

// The Worker owns the manager from here on; device() and printer() cast device_manager() back,
// which holds because this constructor always passes a LoopbackManager.
LoopbackWorker::LoopbackWorker(bool knownPrinter)
    : Worker(std::make_unique<LoopbackManager>(), nullptr), m_known(knownPrinter)
{
}

FlakyDevice& LoopbackWorker::device()
{
    return static_cast<LoopbackManager*>(device_manager())->device;
}

zeltrak::sim::devicecmd::PrinterCommands& LoopbackWorker::printer()
{
    return static_cast<LoopbackManager*>(device_manager())->printer;
}

LoopbackWorker::~LoopbackWorker() = default;

bool LoopbackWorker::find_printer(const QString& name, Printer_struct& printer)
{
    // Only kPrinterName is found, and only when knownPrinter was true; the record is zeroed before
    // the name and URI are copied in.
    if (!m_known || name != kPrinterName)
        return false;
    std::memset(&printer, 0, sizeof printer);
    std::strcpy(printer.name, kPrinterName);
    std::strcpy(printer.deviceUri, "socket://127.0.0.1:9100");
    return true;
}

}  // namespace tooltest
