// device_init: the preparation before every protocol exchange with a printer.
#pragma once

#include "common/Export.h"

class DeviceIO;

// -1 without a transport or for a transport of type 0; 0 for a network
// transport, which needs nothing. For USB it reads the device ID from the
// open device, and when that fails performs one read of up to 1460 bytes and
// throws it away (a reply an interrupted exchange left in the device); 0.
ZELTRAK_EXPORT int device_init(DeviceIO* io);
