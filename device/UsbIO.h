// UsbIO: the USB transport, guarding every open of the printer with a cross-process lock protocol.
#pragma once

#include "common/Export.h"
#include "common/FileLocker.h"
#include "common/Variant.h"
#include "device/DeviceIO.h"

#include <QString>

#include <memory>
#include <string>

class UsbApi;
class UsbLocking;

// The transport guards every open against the printer's other users (status
// pollers, the management tool, the scan path, an outside scanner driver)
// with the locking design of its variant (UsbLocking.h): the library's shared
// lock files, or the management tool's older in-process design, with the
// tool's own result codes (UsbErrors.h).
//
// open(interface): a negative interface is a probe open (status, device ID,
// connection test, command protocol), which claims interface 0; 0 or above
// is a full open of that interface.
class ZELTRAK_EXPORT UsbIO : public DeviceIO {
public:
    using DeviceIO::getDeviceAddress;
    using DeviceIO::getDeviceId;
    using DeviceIO::isConnected;
    using DeviceIO::open;

    explicit UsbIO(zeltrak::Variant variant);
    // Does not close an open device (owners close first); deletes the api.
    ~UsbIO() override;

    int type() override;
    int close() override;
    // Vendor control requests of the command channel; -1 when not opened.
    int write(char* data, int len) override;
    int read(char* data, int len) override;
    int getDeviceId_without_open(char* buf, int len) override;
    int write_bulk(char* data, int len) override;
    int read_bulk(char* data, int len) override;

    // Remembers the queue name, then binds to its device URI.
    int resolve(Printer_struct* printer) override;
    int open(int interface) override;
    // Takes the serial number from the URI's "serial" query item and the USB
    // ids from the model table; binds when either is known.
    int resolveUrl(const char* uri) override;
    int isConnected() override;
    int getDeviceId(char* buf, int len) override;
    const char* getDeviceAddress() override;

    // Tool: open with mode 0 waits while the device is open elsewhere in this
    // process; any other mode refuses at once with the locked code. The
    // library's transport ignores the mode.
    int open_with_mode(int interface, int mode);
    // Tool: bulk transfers on interface 0 or 1 (else -1); -1 when not opened.
    int write_bulk(char* data, int len, int interfaceIndex);
    int read_bulk(char* data, int len, int interfaceIndex);
    // Tool: true when the scanner driver holds its lock for this device.
    bool is_device_scanning();

    // The scanner driver's device from its info file (0 when absent); true
    // when both address and bus are non-zero.
    bool get_locked_sane_scanner(int& address, int& bus);
    // The URI the scanner driver is scanning; false (and uri empty) when its
    // lock is free or it names no URI.
    bool get_locked_device(QString& uri);

    zeltrak::Variant variant() const { return m_variant; }
    int vendorId() const { return m_vendorId; }
    int productId() const { return m_productId; }
    int modelInterface() const { return m_modelInterface; }
    const char* serial() const { return m_serial; }
    int deviceAddress() const { return m_address; }
    int busNumber() const { return m_bus; }

private:
    friend class UsbLocking;
    std::string path(const char* fixedPath) const;

    zeltrak::Variant m_variant;
    UsbApi* m_api;
    int m_modelInterface = 0;
    int m_address = -1;
    int m_bus = 0;
    int m_vendorId = -1;
    int m_productId = -1;
    char m_serial[256] = {};
    QString m_printerName;
    FileLocker m_scanLock;
    std::unique_ptr<UsbLocking> m_locking;
    char m_addressText[16] = {};
};
