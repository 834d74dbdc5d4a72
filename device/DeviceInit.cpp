// Draining a USB printer before a protocol exchange.
#include "device/DeviceInit.h"

#include "device/DeviceIO.h"

int device_init(DeviceIO* io)
{
    if (!io)
        return -1;
    const int type = io->type();
    if (type == DeviceIO::TYPE_NETWORK)
        return 0;
    if (type == DeviceIO::TYPE_NONE)
        return -1;
    // The one 1460-byte buffer serves both the device-ID attempt and the discarding read; the
    // read's result is ignored, so a failed or empty read still yields 0.
    char scratch[1460];
    if (io->getDeviceId_without_open(scratch, sizeof scratch) != 0)
        io->read(scratch, sizeof scratch);
    return 0;
}
