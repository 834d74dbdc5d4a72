// CUPS-Get-Devices through the CUPS client, one callback per device.
#include "device/CupsDevices.h"

#include "common/LogLine.h"
#include "common/SafeText.h"

#include <cups/adminutil.h>
#include <cups/cups.h>

namespace {

// Carries the caller's callback and user pointer through the single void* that cupsGetDevices
// hands to on_device.
struct Forward {
    DeviceCallback callback;
    void* user;
};

const char* text(const char* s)
{
    // Turns a missing device value into "", so the callback never receives null for the URI or the
    // device ID.
    return s ? s : "";
}

void on_device(const char* deviceClass, const char* deviceId, const char* deviceInfo, const char* makeAndModel,
               const char* deviceUri, const char* location, void* data)
{
    zeltrak::log_line("Device: uri = %s\n        class = %s\n        info = %s\n        make-and-model = %s\n"
                      "        device-id = %s\n        location = %s",
                      zeltrak::safe_text(deviceUri).c_str(), zeltrak::safe_text(deviceClass).c_str(),
                      zeltrak::safe_text(deviceInfo).c_str(), zeltrak::safe_text(makeAndModel).c_str(),
                      zeltrak::safe_text(deviceId).c_str(), zeltrak::safe_text(location).c_str());
    auto* forward = static_cast<Forward*>(data);
    // Every device is logged, but it is forwarded only when a callback was given. Only the URI and
    // the device ID reach the caller; the other fields go to the log alone.
    if (forward->callback)
        forward->callback(text(deviceUri), text(deviceId), forward->user);
}

}  // namespace

int cups_getDevices(const char* includeSchemes, int timeout, DeviceCallback callback, void* user)
{
    Forward forward{callback, user};
    // Deprecated upstream in favour of printer-side discovery, but still the
    // only client call that runs the scheduler's backends.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ipp_status_t status = cupsGetDevices(CUPS_HTTP_DEFAULT, timeout, includeSchemes, CUPS_EXCLUDE_NONE, on_device,
                                         &forward);
#pragma GCC diagnostic pop
    // Only IPP_STATUS_OK counts as success; any other status, including the other successful ones,
    // gives -1.
    return status == IPP_STATUS_OK ? 0 : -1;
}
