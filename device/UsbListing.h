// The diagnostic listing of the USB devices on the system (a support tool).
#pragma once

#include "common/Export.h"

struct libusb_device;

namespace zeltrak {

// Lists every USB device on standard output, one line each:
//   "Dev (bus B, device D): MANUFACTURER - PRODUCT"
// (vendor and product ids in hex when the device cannot be opened or has no
// such string). With the single argument "-v" after the program name, also
// the serial number and the configuration, interface and endpoint
// descriptors. argv[0] is the program or command name. 0, or the libusb
// error that kept the devices from being listed.
ZELTRAK_EXPORT int test(int argc, char** argv);

// One device, indented by level steps of two spaces.
ZELTRAK_EXPORT void print_device(libusb_device* device, int level);

}  // namespace zeltrak
