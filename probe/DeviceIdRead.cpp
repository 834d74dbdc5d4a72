// The device-ID read shared by the subcommands that show an ID or what it carries.
#include "DeviceIdRead.h"

#include "ProbeResult.h"

#include "device/DeviceIO.h"
#include "device/DeviceManager.h"

#include <cstring>
#include <string>

namespace probe {

int read_device_id(Printer_struct& printer, char* id, int size)
{
    // Clears all size bytes before any transport writes into id.
    std::memset(id, 0, static_cast<size_t>(size));
    const std::string uri = printer.deviceUri;
    DeviceManager manager(zeltrak::Variant::Library);
    DeviceIO* io = manager.getDevice(&printer);
    // No transport for this URI: id stays empty and the result is -1.
    if (!io) {
        set_failure_context("no transport serves " + uri);
        return -1;
    }
    const int r = io->getDeviceId(&printer, id, size);
    if (r == 0)
        return 0;
    const char* address = io->getDeviceAddress();
    // The reason follows the transport: USB, else SNMP when the device has an address, else an
    // empty address is reported as a host that does not resolve.
    if (io->type() == DeviceIO::TYPE_USB)
        set_failure_context("no device ID from " + uri + " by USB");
    else if (*address)
        set_failure_context("no device ID from " + uri + " by SNMP at " + address);
    else
        set_failure_context("the host of " + uri + " does not resolve");
    return r;
}

}  // namespace probe
