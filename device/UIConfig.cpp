// The supported-model look-ups over the model table.
#include "device/UIConfig.h"

#include "common/LogLine.h"
#include "common/SafeText.h"
#include "common/SystemPaths.h"
#include "common/Variant.h"
#include "device/SupportedModels.h"

#include <cstring>
#include <strings.h>

const char* const UIConfig::log_file = zeltrak::paths::kLibraryLog;
const char* const UIConfig::g_config_file = zeltrak::paths::kLibrarySettingsFile;
// USB transport
const char* const UIConfig::lock_stm_file = zeltrak::paths::kUsbAccessLock;
const char* const UIConfig::status_file = zeltrak::paths::kStatusStore;
const char* const UIConfig::status_lock_file = zeltrak::paths::kStatusStoreLock;
const char* const UIConfig::lock_vopscan_info_file = zeltrak::paths::kDeviceInUseMarker;
const char* const UIConfig::lock_scan_file = zeltrak::paths::kScannerLock;
const char* const UIConfig::lock_scan_info_file = zeltrak::paths::kScannerInfo;

namespace {

bool has_link_local_host(const char* uri)
{
    static const char kNeedle[] = "://[fe80";
    // n is the needle's length without its terminator: sizeof counts the NUL, so 9 − 1 = 8.
    const size_t n = sizeof kNeedle - 1;
    for (const char* p = uri; *p; ++p) {
        if (strncasecmp(p, kNeedle, n) == 0)
            return true;
    }
    return false;
}

}  // namespace

// Walks the table in order and returns the first hit, so a shorter model text that begins a longer
// one wins when it comes first. With "AB 1" listed ahead of "AB 10", a printer reporting "AB 10
// Series" gets the series of "AB 1".
int UIConfig::getModelSerial(Printer_struct* printer)
{
    if (!printer)
        return 0;
    size_t count = 0;
    const zeltrak::SupportedModel* models = zeltrak::supported_models(&count);
    for (size_t i = 0; i < count; ++i) {
        const size_t n = std::strlen(models[i].modelText);
        // strnlen keeps the read inside the array even when makeAndModel has no terminator. A
        // printer text shorter than the model text cannot match.
        if (strnlen(printer->makeAndModel, sizeof printer->makeAndModel) >= n &&
            std::strncmp(printer->makeAndModel, models[i].modelText, n) == 0)
            return models[i].series;
    }
    return 0;
}

int UIConfig::isDeviceSupported(Printer_struct* printer)
{
    return isDeviceSupported(printer, zeltrak::variant());
}

int UIConfig::isDeviceSupported(Printer_struct* printer, zeltrak::Variant variant)
{
    if (!printer)
        return 0;
    // The Tool variant skips both the model table and the link-local URI check.
    if (variant == zeltrak::Variant::Tool) {
        zeltrak::log_line("found device name:%s \n\tmodel:%s", zeltrak::safe_text(printer->name, 256).c_str(),
                          zeltrak::safe_text(printer->makeAndModel, 256).c_str());
        return 1;
    }
    if (getModelSerial(printer) == 0)
        return 0;
    // deviceUri may fill its whole array without a terminator. Copying it into a zeroed buffer one
    // byte longer guarantees a NUL before has_link_local_host scans it.
    char uri[sizeof printer->deviceUri + 1] = {};
    std::memcpy(uri, printer->deviceUri, sizeof printer->deviceUri);
    return has_link_local_host(uri) ? 0 : 1;
}

int UIConfig::getpidvid(const QString& model, int& pid, int& vid, int& interface)
{
    return getpidvid(model, pid, vid, interface, zeltrak::variant());
}

int UIConfig::getpidvid(const QString& model, int& pid, int& vid, int& interface, zeltrak::Variant variant)
{
    if (variant == zeltrak::Variant::Tool) {
        pid = -1;
        vid = -1;
        interface = 0;
        return -1;
    }
    // vid is set before the search, so a miss still leaves the maker's vendor id in the caller's
    // variable. interface is written only on a hit.
    vid = zeltrak::kUsbVendorId;
    pid = -1;
    size_t count = 0;
    const zeltrak::SupportedModel* models = zeltrak::supported_models(&count);
    for (size_t i = 0; i < count; ++i) {
        if (model.contains(QLatin1String(models[i].modelWord), Qt::CaseSensitive)) {
            pid = models[i].productId;
            interface = zeltrak::kUsbInterface;
            return 0;
        }
    }
    return -1;
}
