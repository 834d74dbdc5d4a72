// The library's USB open: the access lock, the device-in-use marker, the scanner lock and the instance lock.
#include "device/UsbSharedLocking.h"

#include "common/SystemPaths.h"
#include "device/CupsPrinterState.h"
#include "device/LockInfoFile.h"
#include "device/UIConfig.h"
#include "device/UsbApi.h"
#include "device/UsbIO.h"
#include "device/UsbReport.h"

#include <string>

namespace {

constexpr const char* kDeviceUriKey = "Device_Uri";

std::string path(const char* fixedPath)
{
    return zeltrak::paths::resolve(fixedPath);
}

}  // namespace

const char* UsbSharedLocking::scannerLockFile() const
{
    return UIConfig::lock_scan_file;
}

const char* UsbSharedLocking::scannerInfoFile() const
{
    return UIConfig::lock_scan_info_file;
}

void UsbSharedLocking::lockInstance()
{
    std::unique_lock<std::mutex> guard(m_instanceGuard);
    m_instanceFree.wait(guard, [this] { return !m_instanceHeld; });
    m_instanceHeld = true;
}

void UsbSharedLocking::unlockInstance()
{
    {
        std::lock_guard<std::mutex> guard(m_instanceGuard);
        m_instanceHeld = false;
    }
    m_instanceFree.notify_one();
}

int UsbSharedLocking::open(int interface, int /*mode*/)
{
    // A second open would wait on this object's own locks.
    if (m_io.isOpened())
        return -1;
    if (cups_get_printer_status(url()) != 0)
        return UIConfig::usb_error_printing;

    const std::string accessLock = path(UIConfig::lock_stm_file);
    const std::string marker = path(UIConfig::lock_vopscan_info_file);
    if (interface < 0) {
        // A poller must not queue behind a scan of its own device.
        if (zeltrak::lock_info_value(marker.c_str(), kDeviceUriKey) == url())
            return UIConfig::usb_error_scanning;
        if (m_usbLock.lock(accessLock.c_str()) != 0)
            return UIConfig::usb_error_usb_locked;
        interface = 0;
    } else {
        if (m_usbLock.lock(accessLock.c_str()) != 0)
            return UIConfig::usb_error_usb_locked;
        zeltrak::lock_info_set(marker.c_str(), kDeviceUriKey, url());
    }

    const int r = openDevice(interface);
    if (r == 0) {
        setOpened(true);
        return 0;
    }
    setOpened(false);
    releaseAfterFailedOpen();
    return r;
}

void UsbSharedLocking::releaseAfterFailedOpen()
{
    scanLock().unlock();
    m_usbLock.unlock();
    zeltrak::lock_info_clear(path(UIConfig::lock_vopscan_info_file).c_str());
}

int UsbSharedLocking::openDevice(int interface)
{
    lockInstance();
    UsbApi& usb = api();
    int r = usb.init();
    if (r != 0) {
        unlockInstance();
        return r;
    }
    r = usb.open(m_io.vendorId(), m_io.productId(), m_io.serial());
    if (r != 0) {
        usb.exit();
        unlockInstance();
        return r;
    }
    readDeviceAddress();

    const std::string scannerLock = path(scannerLockFile());
    if (scanLock().trylock(scannerLock.c_str()) != 0) {
        int address = 0;
        int bus = 0;
        if (m_io.get_locked_sane_scanner(address, bus) && address == m_io.deviceAddress() &&
            bus == m_io.busNumber()) {
            zeltrak::usb_report(zeltrak::Variant::Library, "usb locked by sane bus:%d ,address:%d", bus, address);
            usb.close();
            usb.exit();
            unlockInstance();
            return UIConfig::usb_error_scanning;
        }
        // The scanner driver works on another device: go on without its lock.
    }

    r = usb.config(interface);
    if (r != 0) {
        usb.close();
        usb.exit();
        unlockInstance();
        return r;
    }
    return 0;
}

int UsbSharedLocking::close()
{
    if (!m_io.isOpened())
        return 0;
    setOpened(false);
    api().close();
    api().exit();
    unlockInstance();
    scanLock().unlock();
    m_usbLock.unlock();
    zeltrak::lock_info_clear(path(UIConfig::lock_vopscan_info_file).c_str());
    return 0;
}

void UsbSharedLocking::release()
{
    // Left open by its owner: the lock files stay with the process, but the
    // instance lock is given back.
    if (m_io.isOpened())
        unlockInstance();
}
