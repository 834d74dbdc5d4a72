// UsbApi: the thin layer over libusb-1.0 that finds, configures and talks to one USB printer.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"

// libusb's own opaque types (its header declares them as typedefs of these).
struct libusb_device;
struct libusb_device_handle;

// What the device search looks for, and what it found.
struct struct_device {
    int vendorId = -1;
    int productId = -1;
    char serial[256] = {};                  // empty: any serial number
    libusb_device* device = nullptr;        // the matched device
    libusb_device_handle* handle = nullptr; // its open handle
};

// One UsbApi serves one UsbIO and one device at a time. Results are 0 or a
// byte count on success and libusb's negative LIBUSB_ERROR_* codes (or -1)
// on failure, as the transport passes them on unchanged.
//
// The variant chooses between the library's behaviour and the management
// tool's older one: the tool matches a wanted serial number alone, opens and
// configures in one step (open with an interface), keeps the bulk endpoints
// of interfaces 0 and 1 apart, writes control requests with a 3 s time-out
// and reports on standard error instead of the log.
class ZELTRAK_EXPORT UsbApi {
public:
    // Called for each device; returning 0 stops the iteration.
    using DeviceCallback = int (*)(libusb_device* device, void* user);

    explicit UsbApi(zeltrak::Variant variant);
    // Closes a device left open.
    ~UsbApi();
    UsbApi(const UsbApi&) = delete;
    UsbApi& operator=(const UsbApi&) = delete;

    // libusb_init / libusb_exit on the default context.
    int init();
    void exit();

    // Lists the USB devices and calls back for each until a call returns 0.
    // The last callback result, -1 when there was no device, or the listing's
    // libusb error.
    int iterateDevices(DeviceCallback callback, void* user);
    // Finds and opens the device the record asks for; 0 when found.
    int getDeviceWithSerial(struct_device* device);
    // Fills the match record (serial only when given) and searches.
    int open(int vendorId, int productId, const char* serial);
    // Tool: finds the device; for an interface of 0 or above also resets,
    // configures it and claims the interface (closing it again on failure).
    int open(int vendorId, int productId, const char* serial, int interface);

    // Configures the open device and claims the interface (the interface is
    // remembered even when it is negative, which gives -1).
    int config(int interface);
    // Detaches an active kernel driver from the interface and claims it.
    int claimInterface(int interface);
    // Releases the interface and gives it back to the kernel's driver.
    int releaseInterface(int interface);
    // Releases the claimed interface, closes and forgets the handle.
    void close();

    // Protocol command out and reply in (vendor control requests), and the
    // printer-class device ID (the buffer then holds the plain ID text).
    int write(char* data, int len);
    int read(char* data, int len);
    int getDeviceId(char* buf, int len);
    // The open device's address and, when bus is given, its bus number.
    int getDeviceAddress(int* address, int* bus = nullptr);

    // Bulk transfers on the claimed interface: write waits up to 5 s, read
    // up to 30 s. Transferred byte count or libusb error.
    int write_bulk(char* data, int len);
    int read_bulk(char* data, int len);
    // Tool: the same on the endpoints of interface 0 or 1 (else -1).
    int write_bulk(char* data, int len, int interfaceIndex);
    int read_bulk(char* data, int len, int interfaceIndex);

    // Tool: search, open and close again without keeping the device.
    int isConnected(int vendorId, int productId, const char* serial);
    int getDeviceAddress(int vendorId, int productId, const char* serial, int* address, int* bus);

    bool isOpen() const { return m_device.handle != nullptr; }
    int claimedInterface() const { return m_interface; }
    unsigned char bulkInEndpoint() const { return m_bulkIn; }
    unsigned char bulkOutEndpoint() const { return m_bulkOut; }

private:
    static int _getUsbDeviceWithSerail(libusb_device* device, void* user);
    int configure(int interface);
    int controlIndex() const;
    int bulk(unsigned char endpoint, char* data, int len, bool in);

    zeltrak::Variant m_variant;
    struct_device m_device;
    int m_interface = -1;
    unsigned char m_bulkIn = 0;
    unsigned char m_bulkOut = 0;
    // Tool: bulk endpoints per interface 0 and 1.
    unsigned char m_interfaceBulkIn[2] = {};
    unsigned char m_interfaceBulkOut[2] = {};
};
