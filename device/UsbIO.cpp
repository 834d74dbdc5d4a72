// The USB transport: binding by URI, the lock protocol around open and close, and forwarding to UsbApi.
#include "device/UsbIO.h"

#include "common/QueueActivity.h"
#include "common/SystemPaths.h"
#include "device/CupsPrinterState.h"
#include "device/LockInfoFile.h"
#include "device/UIConfig.h"
#include "device/UsbApi.h"
#include "device/UsbErrors.h"
#include "device/UsbReport.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kDeviceUriKey = "Device_Uri";
constexpr const char* kBusNumberKey = "Bus_Number";
constexpr const char* kDeviceAddressKey = "Device_Address";

// The tool's record of the devices open in this process, by URI.
std::vector<std::string> locked_printers;
std::mutex locked_printers_mutex;

constexpr auto kToolLockPoll = std::chrono::milliseconds(10);

int number_or_zero(const std::string& text)
{
    return std::atoi(text.c_str());
}

// The value of the URI's query item "serial", percent-decoded.
QByteArray serial_of(const QByteArray& uri)
{
    int query = uri.indexOf('?');
    if (query < 0)
        return {};
    const QList<QByteArray> items = uri.mid(query + 1).split('&');
    for (const QByteArray& item : items) {
        if (item.startsWith("serial="))
            return QByteArray::fromPercentEncoding(item.mid(7));
    }
    return {};
}

// The model part: what follows "://", or, when a query follows, the whole
// URI up to it (the model words are matched as substrings, so the scheme in
// front does no harm).
QByteArray model_of(const QByteArray& uri)
{
    int query = uri.indexOf('?');
    if (query > 0)
        return uri.left(query);
    int scheme = uri.indexOf("://");
    return scheme < 0 ? uri : uri.mid(scheme + 3);
}

}  // namespace

UsbIO::UsbIO(zeltrak::Variant variant)
    : m_variant(variant), m_api(new UsbApi(variant)), m_scanLock(variant), m_usbLock(zeltrak::Variant::Library)
{
    // The tool's transport keeps libusb for its whole life.
    if (m_variant == zeltrak::Variant::Tool)
        m_api->init();
}

void UsbIO::lockInstance()
{
    std::unique_lock<std::mutex> guard(m_instanceGuard);
    m_instanceFree.wait(guard, [this] { return !m_instanceHeld; });
    m_instanceHeld = true;
}

void UsbIO::unlockInstance()
{
    {
        std::lock_guard<std::mutex> guard(m_instanceGuard);
        m_instanceHeld = false;
    }
    m_instanceFree.notify_one();
}

UsbIO::~UsbIO()
{
    if (m_variant == zeltrak::Variant::Tool) {
        m_api->close();
        m_api->exit();
    } else if (opened) {
        // Left open by its owner: the locks stay with the process, but the
        // instance lock is given back.
        unlockInstance();
    }
    delete m_api;
}

std::string UsbIO::path(const char* fixedPath) const
{
    return zeltrak::paths::resolve(fixedPath);
}

int UsbIO::type()
{
    return TYPE_USB;
}

int UsbIO::resolve(Printer_struct* printer)
{
    if (!printer)
        return -1;
    m_printerName = QString::fromUtf8(printer->name, static_cast<int>(strnlen(printer->name, sizeof printer->name)));
    return resolveUrl(printer->deviceUri);
}

int UsbIO::resolveUrl(const char* uri)
{
    if (!uri)
        return -1;
    if (m_productId != -1 && url[0] && std::strncmp(uri, url, sizeof url) == 0)
        return 0;

    const QByteArray text(uri, static_cast<int>(strnlen(uri, 4096)));
    const QByteArray serial = serial_of(text);
    const QByteArray model = model_of(text);

    int pid = -1;
    int vid = -1;
    int interface = m_modelInterface;
    const bool modelKnown = UIConfig::getpidvid(QString::fromLatin1(model), pid, vid, interface) == 0;
    if (!modelKnown)
        zeltrak::usb_report(m_variant, "can not get pid vid of modelname:%s", model.constData());
    m_productId = pid;
    m_vendorId = vid;
    m_modelInterface = interface;

    if (!serial.isEmpty()) {
        const size_t n = std::min<size_t>(static_cast<size_t>(serial.size()), sizeof m_serial - 1);
        std::memcpy(m_serial, serial.constData(), n);
        m_serial[n] = '\0';
        return DeviceIO::resolveUrl(uri);
    }
    m_serial[0] = '\0';
    zeltrak::usb_report(m_variant, "can not get serial of url:%s", text.constData());
    if (!modelKnown)
        return -1;
    return DeviceIO::resolveUrl(uri);
}

int UsbIO::open(int interface)
{
    return open_with_mode(interface, 0);
}

int UsbIO::open_with_mode(int interface, int mode)
{
    if (m_variant == zeltrak::Variant::Tool)
        return openTool(interface, mode);
    return openLibrary(interface);
}

int UsbIO::close()
{
    return m_variant == zeltrak::Variant::Tool ? closeTool() : closeLibrary();
}

int UsbIO::openLibrary(int interface)
{
    // A second open would wait on this object's own locks.
    if (opened)
        return -1;
    if (cups_get_printer_status(url) != 0)
        return UIConfig::usb_error_printing;

    const std::string accessLock = path(UIConfig::lock_stm_file);
    const std::string marker = path(UIConfig::lock_vopscan_info_file);
    if (interface < 0) {
        // A poller must not queue behind a scan of its own device.
        if (zeltrak::lock_info_value(marker.c_str(), kDeviceUriKey) == url)
            return UIConfig::usb_error_scanning;
        if (m_usbLock.lock(accessLock.c_str()) != 0)
            return UIConfig::usb_error_usb_locked;
        interface = 0;
    } else {
        if (m_usbLock.lock(accessLock.c_str()) != 0)
            return UIConfig::usb_error_usb_locked;
        zeltrak::lock_info_set(marker.c_str(), kDeviceUriKey, url);
    }

    int r = open_device(interface, true);
    if (r == 0) {
        opened = true;
        return 0;
    }
    opened = false;
    releaseAfterFailedOpen();
    return r;
}

void UsbIO::releaseAfterFailedOpen()
{
    m_scanLock.unlock();
    m_usbLock.unlock();
    zeltrak::lock_info_clear(path(UIConfig::lock_vopscan_info_file).c_str());
}

int UsbIO::open_device(int interface, bool configure)
{
    lockInstance();
    int r = m_api->init();
    if (r != 0) {
        unlockInstance();
        return r;
    }
    r = m_api->open(m_vendorId, m_productId, m_serial);
    if (r != 0) {
        m_api->exit();
        unlockInstance();
        return r;
    }
    m_api->getDeviceAddress(&m_address, &m_bus);

    const std::string scanLock = path(UIConfig::lock_scan_file);
    if (m_scanLock.trylock(scanLock.c_str()) != 0) {
        int address = 0;
        int bus = 0;
        if (get_locked_sane_scanner(address, bus) && address == m_address && bus == m_bus) {
            zeltrak::usb_report(m_variant, "usb locked by sane bus:%d ,address:%d", bus, address);
            m_api->close();
            m_api->exit();
            unlockInstance();
            return UIConfig::usb_error_scanning;
        }
        // The scanner driver works on another device: go on without its lock.
    }

    if (configure) {
        r = m_api->config(interface);
        if (r != 0) {
            m_api->close();
            m_api->exit();
            unlockInstance();
            return r;
        }
    }
    return 0;
}

int UsbIO::closeLibrary()
{
    if (!opened)
        return 0;
    opened = false;
    m_api->close();
    m_api->exit();
    unlockInstance();
    m_scanLock.unlock();
    m_usbLock.unlock();
    zeltrak::lock_info_clear(path(UIConfig::lock_vopscan_info_file).c_str());
    return 0;
}

int UsbIO::openTool(int interface, int mode)
{
    const zeltrak::UsbResultCodes codes = zeltrak::usb_result_codes(m_variant);
    if (opened) {
        zeltrak::usb_report(m_variant, "device is opened");
        return -1;
    }
    if (interface >= 0 && printer_is_printing(m_printerName))
        return codes.printing;
    if (is_device_scanning())
        return codes.scanning;

    // The URI goes into the list before the device is opened, so two threads
    // cannot both find it free.
    const std::string uri = url;
    {
        std::unique_lock<std::mutex> guard(locked_printers_mutex);
        while (std::find(locked_printers.begin(), locked_printers.end(), uri) != locked_printers.end()) {
            if (mode != 0) {
                zeltrak::usb_report(m_variant, "usb device:%s locked", uri.c_str());
                return codes.locked;
            }
            guard.unlock();
            std::this_thread::sleep_for(kToolLockPoll);
            guard.lock();
        }
        locked_printers.push_back(uri);
    }

    int r = m_api->open(m_vendorId, m_productId, m_serial, interface);
    if (r != 0) {
        std::lock_guard<std::mutex> guard(locked_printers_mutex);
        locked_printers.erase(std::find(locked_printers.begin(), locked_printers.end(), uri));
        return r;
    }
    m_api->getDeviceAddress(&m_address, &m_bus);
    opened = true;
    return 0;
}

int UsbIO::closeTool()
{
    if (!opened)
        return 0;
    opened = false;
    m_api->close();
    std::lock_guard<std::mutex> guard(locked_printers_mutex);
    auto at = std::find(locked_printers.begin(), locked_printers.end(), std::string(url));
    if (at != locked_printers.end())
        locked_printers.erase(at);
    return 0;
}

bool UsbIO::is_device_scanning()
{
    // The tool's trylock is a probe: 0 means somebody else holds the lock.
    const std::string scanLock = path(zeltrak::paths::kToolScannerLock);
    if (m_scanLock.trylock(scanLock.c_str()) != 0)
        return false;
    m_scanLock.unlock();
    const std::string info = path(zeltrak::paths::kToolScannerInfo);
    const int bus = number_or_zero(zeltrak::lock_info_value(info.c_str(), kBusNumberKey));
    const int address = number_or_zero(zeltrak::lock_info_value(info.c_str(), kDeviceAddressKey));
    if (bus == 0 || address == 0)
        return false;
    int myAddress = -1;
    int myBus = -1;
    if (m_api->getDeviceAddress(m_vendorId, m_productId, m_serial, &myAddress, &myBus) != 0)
        return false;
    if (bus != myBus || address != myAddress)
        return false;
    zeltrak::usb_report(m_variant, "usb locked bus:%d ,address:%d", bus, address);
    return true;
}

bool UsbIO::get_locked_sane_scanner(int& address, int& bus)
{
    const std::string info =
        path(m_variant == zeltrak::Variant::Tool ? zeltrak::paths::kToolScannerInfo : UIConfig::lock_scan_info_file);
    address = number_or_zero(zeltrak::lock_info_value(info.c_str(), kDeviceAddressKey));
    bus = number_or_zero(zeltrak::lock_info_value(info.c_str(), kBusNumberKey));
    return address != 0 && bus != 0;
}

bool UsbIO::get_locked_device(QString& uri)
{
    uri.clear();
    const bool tool = m_variant == zeltrak::Variant::Tool;
    // Asked with the library's sense of trylock: 0 means the lock was free.
    FileLocker probe(zeltrak::Variant::Library);
    const std::string lock = path(tool ? zeltrak::paths::kToolScannerLock : UIConfig::lock_scan_file);
    if (probe.trylock(lock.c_str()) == 0) {
        probe.unlock();
        return false;
    }
    const std::string info = path(tool ? zeltrak::paths::kToolScannerInfo : UIConfig::lock_scan_info_file);
    uri = QString::fromStdString(zeltrak::lock_info_value(info.c_str(), kDeviceUriKey));
    return !uri.isEmpty();
}

int UsbIO::write(char* data, int len)
{
    return opened ? m_api->write(data, len) : -1;
}

int UsbIO::read(char* data, int len)
{
    return opened ? m_api->read(data, len) : -1;
}

int UsbIO::getDeviceId_without_open(char* buf, int len)
{
    return opened ? m_api->getDeviceId(buf, len) : -1;
}

int UsbIO::write_bulk(char* data, int len)
{
    return opened ? m_api->write_bulk(data, len) : -1;
}

int UsbIO::read_bulk(char* data, int len)
{
    return opened ? m_api->read_bulk(data, len) : -1;
}

int UsbIO::write_bulk(char* data, int len, int interfaceIndex)
{
    return opened ? m_api->write_bulk(data, len, interfaceIndex) : -1;
}

int UsbIO::read_bulk(char* data, int len, int interfaceIndex)
{
    return opened ? m_api->read_bulk(data, len, interfaceIndex) : -1;
}

int UsbIO::getDeviceId(char* buf, int len)
{
    int r = open(-1);
    if (r != 0)
        return r;
    r = m_api->getDeviceId(buf, len);
    close();
    return r;
}

int UsbIO::isConnected()
{
    // The tool looks for the device without its locks.
    if (m_variant == zeltrak::Variant::Tool)
        return opened ? 1 : m_api->isConnected(m_vendorId, m_productId, m_serial);
    if (open(-1) != 0)
        return 0;
    close();
    return 1;
}

const char* UsbIO::getDeviceAddress()
{
    if (m_variant == zeltrak::Variant::Tool) {
        if (!opened && m_api->getDeviceAddress(m_vendorId, m_productId, m_serial, &m_address, &m_bus) != 0) {
            m_address = -1;
            m_addressText[0] = '\0';
            return m_addressText;
        }
        std::snprintf(m_addressText, sizeof m_addressText, "USB%03d", m_address);
        return m_addressText;
    }
    if (open(-1) != 0) {
        m_address = -1;
        m_addressText[0] = '\0';
        return m_addressText;
    }
    const int address = m_address;
    close();
    std::snprintf(m_addressText, sizeof m_addressText, "USB%03d", address);
    return m_addressText;
}
