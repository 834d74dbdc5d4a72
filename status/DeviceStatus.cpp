// Fetching a device ID through a transport and decoding its status.
#include "status/DeviceStatus.h"

#include "device/DeviceIO.h"
#include "device/DeviceIOManager.h"
#include "status/StatusDecoder.h"

namespace {

constexpr int kDeviceIdSize = 1024;

}  // namespace

int getStatusFromDevice(DeviceIO* device, Printer_struct* printer, PRINTER_STATUS* out)
{
    if (!device || !printer || !out)
        return -1;
    // One byte more than the transport may fill keeps the text terminated
    // whatever it wrote.
    char id[kDeviceIdSize + 1] = {};
    int result = device->getDeviceId(printer, id, kDeviceIdSize);
    if (result != 0)
        return result;
    return DecodeStatusFromDeviceID(id, out);
}

int getStatusFromDevice(DeviceIOManager* manager, Printer_struct* printer, PRINTER_STATUS* out)
{
    if (!manager || !printer || !out)
        return -1;
    return getStatusFromDevice(manager->getDevice(printer), printer, out);
}
