// Device search, configuration, control requests and bulk transfers over libusb-1.0.
#include "device/UsbApi.h"

#include "device/UsbDeviceId.h"
#include "device/UsbErrors.h"
#include "device/UsbReport.h"

#include <libusb.h>

#include <cstdio>
#include <cstring>

namespace {

// Vendor requests of the printer's command channel and the printer-class
// GET_DEVICE_ID (bmRequestType, bRequest, wValue).
constexpr uint8_t kCommandOutType = 0x41;  // vendor, host to device, interface
// These bmRequestType/bRequest/wValue triples go unchanged into libusb_control_transfer; wIndex
// comes from controlIndex().
constexpr uint8_t kCommandOutRequest = 0x4D;
constexpr uint16_t kCommandOutValue = 0x3C2B;
constexpr uint8_t kReplyInType = 0xC1;     // vendor, device to host, interface
constexpr uint8_t kReplyInRequest = 0x00;
constexpr uint16_t kReplyInValue = 0x0000;
constexpr uint8_t kDeviceIdType = 0xA1;    // class, device to host, interface
constexpr uint8_t kDeviceIdRequest = 0x00;
constexpr uint16_t kDeviceIdValue = 0x0001;

// Time-outs are in milliseconds: 5 s for control requests and bulk writes, 3 s for the Tool
// variant's control writes.
constexpr unsigned int kControlTimeoutMs = 5000;
constexpr unsigned int kToolControlWriteTimeoutMs = 3000;
constexpr unsigned int kBulkWriteTimeoutMs = 5000;
// A print engine may take long to start before it answers.
constexpr unsigned int kBulkReadTimeoutMs = 30000;

// The serial string is read with one byte less than this size, so the zero-initialised last byte
// always terminates it.
constexpr int kSerialBufferSize = 1024;

// This is handed as the void* user through iterateDevices to _getUsbDeviceWithSerail. record is
// both the match criteria and the place where the found device and handle are stored.
struct SearchContext {
    struct_device* record;
    zeltrak::Variant variant;
    UsbApi* api;
};

// Clamps a length to the 16-bit wLength of a control transfer. For example, 70000 becomes 65535,
// and 0 or −5 becomes 0, so no data stage is sent.
uint16_t transfer_length(int len)
{
    if (len <= 0)
        return 0;
    return len > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(len);
}

}  // namespace

UsbApi::UsbApi(zeltrak::Variant variant) : m_variant(variant) {}

UsbApi::~UsbApi()
{
    close();
}

// Only the default context (nullptr) is used, so init must succeed before any search, and exit
// only after every handle is closed.
int UsbApi::init()
{
    return libusb_init(nullptr);
}

void UsbApi::exit()
{
    libusb_exit(nullptr);
}

// The result stays −1 when the list is empty. When no callback returns 0, the last callback's
// nonzero result is returned. Passing 1 to libusb_free_device_list drops the list's references to
// every device.
int UsbApi::iterateDevices(DeviceCallback callback, void* user)
{
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(nullptr, &list);
    if (count < 0)
        return static_cast<int>(count);
    int result = -1;
    for (ssize_t i = 0; i < count; ++i) {
        result = callback(list[i], user);
        if (result == 0)
            break;
    }
    // An open handle keeps its own reference to the matched device.
    libusb_free_device_list(list, 1);
    return result;
}

// The record's device and handle are cleared on each call, so a search that ends without a match
// leaves both null. Every listed device is opened just to read its serial number; a device that
// cannot be opened is skipped with −1.
int UsbApi::_getUsbDeviceWithSerail(libusb_device* device, void* user)
{
    auto* search = static_cast<SearchContext*>(user);
    struct_device* wanted = search->record;
    wanted->device = nullptr;
    wanted->handle = nullptr;

    libusb_device_handle* handle = nullptr;
    if (libusb_open(device, &handle) != 0)
        return -1;
    libusb_device_descriptor descriptor {};
    if (libusb_get_device_descriptor(device, &descriptor) != 0) {
        if (search->variant == zeltrak::Variant::Tool)
            zeltrak::usb_report(search->variant, "libusb can not get descriptor");
        libusb_close(handle);
        return -1;
    }
    char serial[kSerialBufferSize] = {};
    bool hasSerial = false;
    if (descriptor.iSerialNumber) {
        // This returns the byte count or a negative libusb error; 0 bytes also leaves hasSerial
        // false.
        int n = libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber,
                                                   reinterpret_cast<unsigned char*>(serial), sizeof serial - 1);
        hasSerial = n > 0;
        if (n < 0)
            serial[0] = '\0';
    }

    // Wanting a serial 12345 with ids 1/2: Tool accepts any device whose serial is 12345, whatever
    // its ids. Library needs ids 1/2 and serial 12345. With no wanted serial, both variants match
    // on ids alone.
    const bool wantSerial = wanted->serial[0] != '\0';
    const bool sameIds = descriptor.idVendor == wanted->vendorId && descriptor.idProduct == wanted->productId;
    const bool sameSerial = hasSerial && std::strncmp(serial, wanted->serial, sizeof wanted->serial) == 0;
    bool match;
    if (search->variant == zeltrak::Variant::Tool)
        match = wantSerial ? sameSerial : sameIds;
    else
        match = sameIds && (!wantSerial || sameSerial);
    if (!match) {
        libusb_close(handle);
        return -1;
    }
    // On a match, the open handle passes to the record (m_device for open()) and is closed later
    // by close(). Every non-matching handle is closed here.
    wanted->device = device;
    wanted->handle = handle;
    return 0;
}

int UsbApi::getDeviceWithSerial(struct_device* device)
{
    SearchContext search {device, m_variant, this};
    int r = iterateDevices(&UsbApi::_getUsbDeviceWithSerail, &search);
    // A 0 from the iteration with no handle in the record still counts as not found.
    if (r == 0 && !device->handle)
        return -1;
    return r;
}

int UsbApi::open(int vendorId, int productId, const char* serial)
{
    // Closing first releases the claimed interface and handle of any device this object already
    // held.
    close();
    m_device.vendorId = vendorId;
    m_device.productId = productId;
    // A null serial leaves the record's serial as it was, which is empty on a fresh object, so ids
    // alone decide.
    if (serial) {
        std::strncpy(m_device.serial, serial, sizeof m_device.serial - 1);
        m_device.serial[sizeof m_device.serial - 1] = '\0';
    }
    return getDeviceWithSerial(&m_device);
}

int UsbApi::open(int vendorId, int productId, const char* serial, int interface)
{
    int r = open(vendorId, productId, serial);
    if (r != 0) {
        zeltrak::usb_report(m_variant, "libusb can not get device");
        return r;
    }
    if (interface < 0)
        return 0;
    // The device is reset before configure and claim; its result is not checked.
    libusb_reset_device(m_device.handle);
    r = config(interface);
    if (r != 0)
        close();
    return r;
}

// Returns 1 for an unconfigured device (configuration 0) or an interface number outside
// configuration 0, and a libusb error when a descriptor cannot be read.
int UsbApi::configure(int interface)
{
    libusb_device_handle* handle = m_device.handle;
    int current = 0;
    int r = libusb_get_configuration(handle, &current);
    if (r != 0) {
        zeltrak::usb_report(m_variant, "libusb: Could not get configuration for device (err %d)\n", r);
        return r;
    }
    if (current == 0) {
        zeltrak::usb_report(m_variant, "libusb: Device not configured?\n");
        return 1;
    }

    libusb_device* device = libusb_get_device(handle);
    libusb_device_descriptor descriptor {};
    r = libusb_get_device_descriptor(device, &descriptor);
    if (r != 0) {
        zeltrak::usb_report(m_variant, "libusb: Could not get device descriptor for device  (err %d)\n", r);
        return r;
    }
    libusb_config_descriptor* configuration = nullptr;
    r = libusb_get_config_descriptor(device, 0, &configuration);
    if (r != 0) {
        zeltrak::usb_report(m_variant, "libusb: Could not get config[0] descriptor for device (err %d)\n", r);
        return r;
    }

    // The set result is held back and judged only after the endpoints are read. A busy
    // configuration (the kernel already uses it) still yields the endpoint addresses and 0.
    const int setResult = libusb_set_configuration(handle, configuration->bConfigurationValue);
    if (interface < 0 || interface >= configuration->bNumInterfaces) {
        libusb_free_config_descriptor(configuration);
        return 1;
    }

    auto endpoints_of = [&](int number, unsigned char& in, unsigned char& out) {
        if (number >= configuration->bNumInterfaces || configuration->interface[number].num_altsetting < 1)
            return;
        const libusb_interface_descriptor& setting = configuration->interface[number].altsetting[0];
        for (int e = 0; e < setting.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
            // The low two bits of bmAttributes are the transfer type; only bulk endpoints count.
            // Bit 0x80 of the address marks the IN direction.
            if ((endpoint.bmAttributes & 3) != LIBUSB_TRANSFER_TYPE_BULK)
                continue;
            // Of several endpoints of one direction the last one counts.
            if (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN)
                in = endpoint.bEndpointAddress;
            else
                out = endpoint.bEndpointAddress;
        }
    };
    endpoints_of(interface, m_bulkIn, m_bulkOut);
    if (m_variant == zeltrak::Variant::Tool) {
        for (int i = 0; i < 2; ++i)
            endpoints_of(i, m_interfaceBulkIn[i], m_interfaceBulkOut[i]);
    }
    libusb_free_config_descriptor(configuration);

    if (setResult == LIBUSB_ERROR_ACCESS) {
        zeltrak::usb_report(m_variant, "libusb: Make sure you run as root or set appropriate permissions\n");
        return setResult;
    }
    // Busy: the kernel holds the configuration, which is already the right one.
    if (setResult < 0 && setResult != LIBUSB_ERROR_BUSY)
        return setResult;
    return 0;
}

int UsbApi::config(int interface)
{
    // m_interface is stored before the checks, and close() releases whatever it holds when it is 0
    // or above.
    m_interface = interface;
    if (interface < 0)
        return -1;
    if (!m_device.handle)
        return -1;
    int r = configure(interface);
    if (r != 0) {
        zeltrak::usb_report(m_variant, "libusb can not config");
        return r;
    }
    r = claimInterface(interface);
    if (r != 0)
        zeltrak::usb_report(m_variant, "libusb can not claim interface:%d", interface);
    return r;
}

int UsbApi::claimInterface(int interface)
{
    libusb_device_handle* handle = m_device.handle;
    // A kernel driver bound to the interface would make the claim fail with busy, so it is
    // detached first; the detach result is not checked.
    if (libusb_kernel_driver_active(handle, interface) == 1)
        libusb_detach_kernel_driver(handle, interface);
    int r = libusb_claim_interface(handle, interface);
    if (r != 0) {
        zeltrak::usb_report(m_variant, "libusb: libusb complained: %s\n", zeltrak::usb_error_text(r));
        if (r == LIBUSB_ERROR_ACCESS)
            zeltrak::usb_report(m_variant, "libusb: Make sure you run as root or set appropriate permissions\n");
        else if (r == LIBUSB_ERROR_BUSY)
            zeltrak::usb_report(m_variant, "libusb: Maybe the kernel scanner driver claims the scanner's interface?\n");
    }
    return r;
}

int UsbApi::releaseInterface(int interface)
{
    libusb_device_handle* handle = m_device.handle;
    int r = libusb_release_interface(handle, interface);
    // The system's own printer driver gets the device back after every use.
    libusb_attach_kernel_driver(handle, interface);
    return r;
}

void UsbApi::close()
{
    // Without a handle, close does nothing, so calling it twice or before any open is harmless.
    if (!m_device.handle)
        return;
    if (m_interface >= 0)
        releaseInterface(m_interface);
    libusb_close(m_device.handle);
    m_device.handle = nullptr;
    m_device.device = nullptr;
    m_interface = -1;
}

int UsbApi::controlIndex() const
{
    // Interface 1 sends wIndex 0x0100; every other value, including −1 for none claimed, sends 0.
    return m_interface == 1 ? 0x0100 : 0;
}

// Returns the number of bytes sent or a libusb error. Lengths above 65535 are cut by
// transfer_length. On error, the first byte of data is zeroed when len is above 0.
int UsbApi::write(char* data, int len)
{
    if (!m_device.handle || !data || len < 0)
        return -1;
    const bool tool = m_variant == zeltrak::Variant::Tool;
    int r = libusb_control_transfer(m_device.handle, kCommandOutType, kCommandOutRequest, kCommandOutValue,
                                    static_cast<uint16_t>(controlIndex()), reinterpret_cast<unsigned char*>(data),
                                    transfer_length(len), tool ? kToolControlWriteTimeoutMs : kControlTimeoutMs);
    if (r < 0) {
        zeltrak::usb_report(m_variant, "libusb: control write error:%d", r);
        if (len > 0)
            data[0] = 0;
    } else if (tool) {
        zeltrak::usb_report(m_variant, "libusb: control write success:%d", r);
    }
    return r;
}

int UsbApi::read(char* data, int len)
{
    if (!m_device.handle || !data || len < 0)
        return -1;
    // The reply is at most len bytes, clamped to 65535, and r is the count actually received. On
    // error, data[0] is set to 0.
    int r = libusb_control_transfer(m_device.handle, kReplyInType, kReplyInRequest, kReplyInValue,
                                    static_cast<uint16_t>(controlIndex()), reinterpret_cast<unsigned char*>(data),
                                    transfer_length(len), kControlTimeoutMs);
    if (r < 0) {
        zeltrak::usb_report(m_variant, "libusb: control read error:%d", r);
        if (len > 0)
            data[0] = 0;
    }
    return r;
}

// Unlike read, this returns 0 on success rather than a byte count. Afterwards buf holds the
// NUL-terminated ID text cut by cut_device_id.
int UsbApi::getDeviceId(char* buf, int len)
{
    if (!m_device.handle || !buf || len <= 0)
        return -1;
    // What the device does not send must not pass for ID text.
    std::memset(buf, 0, static_cast<size_t>(len));
    int r = libusb_control_transfer(m_device.handle, kDeviceIdType, kDeviceIdRequest, kDeviceIdValue,
                                    static_cast<uint16_t>(controlIndex()), reinterpret_cast<unsigned char*>(buf),
                                    transfer_length(len), kControlTimeoutMs);
    if (r < 0) {
        zeltrak::usb_report(m_variant, "libusb: get device id error:%d", r);
        buf[0] = 0;
        return -1;
    }
    zeltrak::cut_device_id(buf, len);
    return 0;
}

int UsbApi::getDeviceAddress(int* address, int* bus)
{
    if (!m_device.handle)
        return -1;
    libusb_device* device = libusb_get_device(m_device.handle);
    if (address)
        *address = libusb_get_device_address(device);
    if (bus)
        *bus = libusb_get_bus_number(device);
    return 0;
}

// len goes to libusb unclipped. On a time-out or other error, the negative code is returned and
// any bytes moved before it are not reported.
int UsbApi::bulk(unsigned char endpoint, char* data, int len, bool in)
{
    if (!m_device.handle || !data || len < 0)
        return -1;
    int transferred = 0;
    int r = libusb_bulk_transfer(m_device.handle, endpoint, reinterpret_cast<unsigned char*>(data), len,
                                 &transferred, in ? kBulkReadTimeoutMs : kBulkWriteTimeoutMs);
    if (r < 0) {
        if (in)
            zeltrak::usb_report(m_variant, "libusb bulk read error:%d", r);
        else
            zeltrak::usb_report(m_variant, "libusb bulk write error:%d", r);
        return r;
    }
    return transferred;
}

int UsbApi::write_bulk(char* data, int len)
{
    // m_bulkOut and m_bulkIn are 0 until configure has read the descriptor.
    return bulk(m_bulkOut, data, len, false);
}

int UsbApi::read_bulk(char* data, int len)
{
    return bulk(m_bulkIn, data, len, true);
}

int UsbApi::write_bulk(char* data, int len, int interfaceIndex)
{
    if (interfaceIndex != 0 && interfaceIndex != 1)
        return -1;
    return bulk(m_interfaceBulkOut[interfaceIndex], data, len, false);
}

int UsbApi::read_bulk(char* data, int len, int interfaceIndex)
{
    if (interfaceIndex != 0 && interfaceIndex != 1)
        return -1;
    return bulk(m_interfaceBulkIn[interfaceIndex], data, len, true);
}

// This goes through open() and close(), so any device this UsbApi held open is closed. Afterwards
// nothing is open, whatever the result.
int UsbApi::isConnected(int vendorId, int productId, const char* serial)
{
    if (open(vendorId, productId, serial) != 0)
        return 0;
    close();
    return 1;
}

int UsbApi::getDeviceAddress(int vendorId, int productId, const char* serial, int* address, int* bus)
{
    if (open(vendorId, productId, serial) != 0)
        return -1;
    // The address call cannot fail once open succeeded, because a handle exists; address and bus
    // are left untouched only when given as null.
    getDeviceAddress(address, bus);
    close();
    return 0;
}
