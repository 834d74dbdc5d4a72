// The management tool's USB open: the process's list of open devices and the older scanner lock.
#include "device/UsbProcessLocking.h"

#include "common/QueueActivity.h"
#include "common/SafeText.h"
#include "common/SystemPaths.h"
#include "device/UsbApi.h"
#include "device/UsbErrors.h"
#include "device/UsbIO.h"
#include "device/UsbReport.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr zeltrak::Variant kTool = zeltrak::Variant::Tool;

// The tool's record of the devices open in this process, by URI.
std::vector<std::string> locked_printers;
std::mutex locked_printers_mutex;

constexpr auto kLockPoll = std::chrono::milliseconds(10);

}  // namespace

UsbProcessLocking::UsbProcessLocking(UsbIO& io) : UsbLocking(io)
{
    // The tool's transport keeps libusb for its whole life.
    api().init();
}

const char* UsbProcessLocking::scannerLockFile() const
{
    return zeltrak::paths::kToolScannerLock;
}

const char* UsbProcessLocking::scannerInfoFile() const
{
    return zeltrak::paths::kToolScannerInfo;
}

int UsbProcessLocking::open(int interface, int mode)
{
    const zeltrak::UsbResultCodes codes = zeltrak::usb_result_codes(kTool);
    if (m_io.isOpened()) {
        zeltrak::usb_report(kTool, "device is opened");
        return -1;
    }
    if (interface >= 0 && zeltrak::printer_is_printing(printerName(), kTool))
        return codes.printing;
    if (m_io.is_device_scanning())
        return codes.scanning;

    // The URI goes into the list before the device is opened, so two threads
    // cannot both find it free.
    const std::string uri = url();
    {
        std::unique_lock<std::mutex> guard(locked_printers_mutex);
        while (std::find(locked_printers.begin(), locked_printers.end(), uri) != locked_printers.end()) {
            if (mode != 0) {
                zeltrak::usb_report(kTool, "usb device:%s locked", zeltrak::safe_text(uri, 256).c_str());
                return codes.locked;
            }
            guard.unlock();
            std::this_thread::sleep_for(kLockPoll);
            guard.lock();
        }
        locked_printers.push_back(uri);
    }

    const int r = api().open(m_io.vendorId(), m_io.productId(), m_io.serial(), interface);
    if (r != 0) {
        std::lock_guard<std::mutex> guard(locked_printers_mutex);
        locked_printers.erase(std::find(locked_printers.begin(), locked_printers.end(), uri));
        return r;
    }
    readDeviceAddress();
    setOpened(true);
    return 0;
}

int UsbProcessLocking::close()
{
    if (!m_io.isOpened())
        return 0;
    setOpened(false);
    api().close();
    std::lock_guard<std::mutex> guard(locked_printers_mutex);
    auto at = std::find(locked_printers.begin(), locked_printers.end(), std::string(url()));
    if (at != locked_printers.end())
        locked_printers.erase(at);
    return 0;
}

void UsbProcessLocking::release()
{
    api().close();
    api().exit();
}
