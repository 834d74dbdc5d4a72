// Meanings of the result codes zeltrak-probe may print; subcommands add theirs.
#include "ProbeResult.h"
#include "common/SafeText.h"

#include "device/UIConfig.h"
#include "device/UsbErrors.h"
#include "scan/ScanResult.h"

namespace probe {

namespace {

// Pairs one result code with the text that result_meaning returns for it.
struct Meaning {
    int code;
    const char* text;
};

// Gathers the probe's own codes, the USB lock codes and the scan results into one table. The
// search stops at the first match, so if two sources ever share a value, the earlier row's text is
// the one shown.
const Meaning kMeanings[] = {
    {-1, "operation failed"},
    {-2, "no callback given"},
    {kUsageError, "bad arguments or unknown subcommand"},
    {kCupsUnavailable, "the CUPS server could not be asked"},
    {kUnknownQueue, "no such CUPS queue, or it has no device URI"},
    {kNoStatusField, "the device ID has no status field"},
    {kUnsupportedQueue, "not a supported printer of the CUPS list"},
    {UIConfig::usb_error_printing, "a queue of the USB device is printing, or CUPS cannot be asked"},
    {UIConfig::usb_error_scanning, "the USB device is in use (scanning, or opened by another program)"},
    {UIConfig::usb_error_usb_locked, "the USB access lock cannot be taken"},
    {SCAN_CANCELLED, "the scan was cancelled"},
    {SCAN_IO_ERROR, "the scanner could not be reached, or its answer did not fit"},
    {SCAN_PARAMETER_ERROR, "the scanner refused the scan, stayed in use, or the page broke off"},
    {SCAN_BUSY, "the scanner is busy"},
    {SCAN_LOCK_FAILED, "the scanner could not be locked (still warming up?)"},
    {SCAN_CONVERT_FAILED, "the page came but could not be converted into the file"},
};

// Stays empty until a subcommand calls set_failure_context. main's fail reads it to put the
// context into the error line.
std::string gFailureContext;

}  // namespace

const char* result_meaning(int code)
{
    // A linear search in table order. A code found here never reaches the libusb range below.
    for (const Meaning& m : kMeanings) {
        if (m.code == code)
            return m.text;
    }
    // The USB transport passes libusb's own negative codes on.
    if ((code <= -3 && code >= -12) || code == -99)
        return zeltrak::usb_error_text(code);
    // Reached for any code in neither the table nor the range -3..-12 nor -99, e.g. 5.
    return "unknown result code";
}

// Each call replaces the earlier context. Nothing in the probe clears it.
void set_failure_context(const std::string& text)
{
    // Queue names, URIs and the scheduler's texts come from outside.
    gFailureContext = zeltrak::safe_text(text);
}

const std::string& failure_context()
{
    // Returns a reference to the one static string. It stays valid for the whole run, but a later
    // set_failure_context changes what it reads.
    return gFailureContext;
}

}  // namespace probe
