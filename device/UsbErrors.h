// What the USB transport's result codes mean: its own codes and libusb's error texts.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"

namespace zeltrak {

// The three codes UsbIO::open adds to libusb's negative ones. The library
// uses UIConfig::usb_error_printing/_scanning/_usb_locked (1, 106, 256); the
// management tool's transport answers with its older values (-100, -101, -102).
struct UsbResultCodes {
    int printing;  // a queue of the device is printing, or CUPS cannot be asked
    int scanning;  // the device is being scanned
    int locked;    // the device cannot be locked for this process
};

ZELTRAK_EXPORT UsbResultCodes usb_result_codes(Variant variant);

// The text for a libusb error code (LIBUSB_ERROR_*), as the transport logs it
// after "libusb complained:"; "Unknown libusb-1.0 error code" for others.
ZELTRAK_EXPORT const char* usb_error_text(int code);

}  // namespace zeltrak
