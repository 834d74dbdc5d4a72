// The USB transport: binding by URI, opening through its locking design, and forwarding to UsbApi.
#include "device/UsbIO.h"

#include "common/SafeText.h"
#include "common/SystemPaths.h"
#include "device/LockInfoFile.h"
#include "device/UIConfig.h"
#include "device/UsbApi.h"
#include "device/UsbLocking.h"
#include "device/UsbReport.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Keys read from lock info files through zeltrak::lock_info_value.
constexpr const char* kDeviceUriKey = "Device_Uri";
constexpr const char* kBusNumberKey = "Bus_Number";
constexpr const char* kDeviceAddressKey = "Device_Address";

// atoi gives 0 for empty or non-numeric text, and callers treat 0 as no bus or address.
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
    : m_variant(variant), m_api(new UsbApi(variant)), m_scanLock(variant), m_locking(UsbLocking::create(variant, *this))
{
}

// Locks are released and the locking object is destroyed before m_api is deleted.
UsbIO::~UsbIO()
{
    m_locking->release();
    m_locking.reset();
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
    // The name is read only up to its array size, so an unterminated name is cut rather than
    // overrun.
    m_printerName = QString::fromUtf8(printer->name, static_cast<int>(strnlen(printer->name, sizeof printer->name)));
    return resolveUrl(printer->deviceUri);
}

int UsbIO::resolveUrl(const char* uri)
{
    if (!uri)
        return -1;
    // The same URI is parsed only once, and only while a product id is known. After a model miss,
    // m_productId is −1, so every call parses again.
    if (m_productId != -1 && url[0] && std::strncmp(uri, url, sizeof url) == 0)
        return 0;

    const QByteArray text(uri, static_cast<int>(strnlen(uri, 4096)));
    const QByteArray serial = serial_of(text);
    const QByteArray model = model_of(text);

    int pid = -1;
    int vid = -1;
    // interface starts from the previous value because getpidvid leaves it untouched on a miss.
    // Library misses keep the old interface, and Tool always sets 0.
    int interface = m_modelInterface;
    const bool modelKnown = UIConfig::getpidvid(QString::fromLatin1(model), pid, vid, interface, m_variant) == 0;
    if (!modelKnown)
        zeltrak::usb_report(m_variant, "can not get pid vid of modelname:%s",
                            zeltrak::safe_text(model.constData(), 256).c_str());
    m_productId = pid;
    m_vendorId = vid;
    m_modelInterface = interface;

    // A serial in the URI is enough to bind even when the model is unknown; the search then
    // matches by serial. Without a serial, an unknown model fails with −1. The serial is cut to
    // fit m_serial.
    if (!serial.isEmpty()) {
        const size_t n = std::min<size_t>(static_cast<size_t>(serial.size()), sizeof m_serial - 1);
        std::memcpy(m_serial, serial.constData(), n);
        m_serial[n] = '\0';
        return DeviceIO::resolveUrl(uri);
    }
    m_serial[0] = '\0';
    zeltrak::usb_report(m_variant, "can not get serial of url:%s", zeltrak::safe_text(text.constData(), 256).c_str());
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
    return m_locking->open(interface, mode);
}

int UsbIO::close()
{
    return m_locking->close();
}

bool UsbIO::is_device_scanning()
{
    // The tool's trylock is a probe: 0 means somebody else holds the lock.
    const std::string scanLock = path(zeltrak::paths::kToolScannerLock);
    // A nonzero result means the lock was taken here, so no scanner holds it and the device cannot
    // be in use by one.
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
    // The device is looked up again by ids and serial through m_api, which closes any device m_api
    // held open.
    if (m_api->getDeviceAddress(m_vendorId, m_productId, m_serial, &myAddress, &myBus) != 0)
        return false;
    if (bus != myBus || address != myAddress)
        return false;
    zeltrak::usb_report(m_variant, "usb locked bus:%d ,address:%d", bus, address);
    return true;
}

bool UsbIO::get_locked_sane_scanner(int& address, int& bus)
{
    const std::string info = path(m_locking->scannerInfoFile());
    address = number_or_zero(zeltrak::lock_info_value(info.c_str(), kDeviceAddressKey));
    bus = number_or_zero(zeltrak::lock_info_value(info.c_str(), kBusNumberKey));
    // Both numbers must be nonzero; a missing file or key reads as 0 and gives false.
    return address != 0 && bus != 0;
}

bool UsbIO::get_locked_device(QString& uri)
{
    uri.clear();
    // Asked with the library's sense of trylock: 0 means the lock was free.
    FileLocker probe(zeltrak::Variant::Library);
    const std::string lock = path(m_locking->scannerLockFile());
    if (probe.trylock(lock.c_str()) == 0) {
        probe.unlock();
        return false;
    }
    const std::string info = path(m_locking->scannerInfoFile());
    // A held lock with an empty or missing URI entry still gives false.
    uri = QString::fromStdString(zeltrak::lock_info_value(info.c_str(), kDeviceUriKey));
    return !uri.isEmpty();
}

int UsbIO::write(char* data, int len)
{
    // Every forwarder gives −1 without touching the device while opened is false.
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
    // The device is opened with interface −1 just for the request and closed again; the close
    // result is ignored.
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
    if (m_locking->looksWithoutOpen())
        return opened ? 1 : m_api->isConnected(m_vendorId, m_productId, m_serial);
    if (open(-1) != 0)
        return 0;
    close();
    return 1;
}

const char* UsbIO::getDeviceAddress()
{
    if (m_locking->looksWithoutOpen()) {
        // When opened, no search is made and the stored m_address is formatted as it stands.
        if (!opened && m_api->getDeviceAddress(m_vendorId, m_productId, m_serial, &m_address, &m_bus) != 0) {
            m_address = -1;
            m_addressText[0] = '\0';
            return m_addressText;
        }
        // The address is zero-padded to three digits, so 5 becomes "USB005". The returned pointer
        // is to a member buffer that the next call overwrites.
        std::snprintf(m_addressText, sizeof m_addressText, "USB%03d", m_address);
        return m_addressText;
    }
    if (open(-1) != 0) {
        m_address = -1;
        m_addressText[0] = '\0';
        return m_addressText;
    }
    // The address is copied before close().
    const int address = m_address;
    close();
    std::snprintf(m_addressText, sizeof m_addressText, "USB%03d", address);
    return m_addressText;
}
