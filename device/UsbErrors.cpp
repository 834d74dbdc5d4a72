// The USB transport's result codes per variant and libusb's error texts.
#include "device/UsbErrors.h"

#include "device/UIConfig.h"

namespace zeltrak {

namespace {

struct ErrorText {
    int code;
    const char* text;
};

// The values are libusb's LIBUSB_ERROR_* codes, which are part of its ABI.
const ErrorText kTexts[] = {
    {-1, "Input/output error"},
    {-2, "Invalid parameter"},
    {-3, "Access denied (insufficient permissions)"},
    {-4, "No such device (it may have been disconnected)"},
    {-5, "Entity not found"},
    {-6, "Resource busy"},
    {-7, "Operation timed out"},
    {-8, "Overflow"},
    {-9, "Pipe error"},
    {-10, "System call interrupted (perhaps due to signal)"},
    {-11, "Insufficient memory"},
    {-12, "Operation not supported or unimplemented on this platform"},
    {-99, "Other error"},
};

}  // namespace

UsbResultCodes usb_result_codes(Variant variant)
{
    if (variant == Variant::Tool)
        return {-100, -101, -102};
    return {UIConfig::usb_error_printing, UIConfig::usb_error_scanning, UIConfig::usb_error_usb_locked};
}

const char* usb_error_text(int code)
{
    for (const ErrorText& e : kTexts) {
        if (e.code == code)
            return e.text;
    }
    return "Unknown libusb-1.0 error code";
}

}  // namespace zeltrak
