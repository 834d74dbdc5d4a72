// Printing the USB devices and their descriptors for support.
#include "device/UsbListing.h"

#include <libusb.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace zeltrak {

namespace {

// Set only by test and read by print_device, so a direct call to print_device uses whatever the
// last test call left (false before any).
bool verbose = false;

std::string indent(int level)
{
    // A level of zero or below gives no indent; level 3 gives six spaces.
    return std::string(static_cast<size_t>(level > 0 ? level * 2 : 0), ' ');
}

// A string descriptor as text, or "" when there is none or it cannot be read.
std::string string_of(libusb_device_handle* handle, uint8_t index)
{
    // Index 0 means the device has no such string, and a null handle comes from a device
    // libusb_open could not open; both give "".
    if (!handle || !index)
        return "";
    unsigned char text[256] = {};
    // n is the number of characters written or a negative libusb error; zero and errors both fall
    // back to "" below.
    int n = libusb_get_string_descriptor_ascii(handle, index, text, sizeof text - 1);
    if (n <= 0)
        return "";
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(n));
}

void print_endpoint(const libusb_endpoint_descriptor& endpoint, const std::string& pad)
{
    std::printf("%s      Endpoint:\n", pad.c_str());
    std::printf("%s        bEndpointAddress: %02xh\n", pad.c_str(), endpoint.bEndpointAddress);
    std::printf("%s        bmAttributes:     %02xh\n", pad.c_str(), endpoint.bmAttributes);
    std::printf("%s        wMaxPacketSize:   %u\n", pad.c_str(), endpoint.wMaxPacketSize);
    std::printf("%s        bInterval:        %u\n", pad.c_str(), endpoint.bInterval);
}

void print_interface(const libusb_interface_descriptor& setting, const std::string& pad)
{
    std::printf("%s    Interface:\n", pad.c_str());
    std::printf("%s      bInterfaceNumber:   %u\n", pad.c_str(), setting.bInterfaceNumber);
    std::printf("%s      bAlternateSetting:  %u\n", pad.c_str(), setting.bAlternateSetting);
    std::printf("%s      bNumEndpoints:      %u\n", pad.c_str(), setting.bNumEndpoints);
    std::printf("%s      bInterfaceClass:    %u\n", pad.c_str(), setting.bInterfaceClass);
    std::printf("%s      bInterfaceSubClass: %u\n", pad.c_str(), setting.bInterfaceSubClass);
    std::printf("%s      bInterfaceProtocol: %u\n", pad.c_str(), setting.bInterfaceProtocol);
    for (int e = 0; e < setting.bNumEndpoints; ++e)
        print_endpoint(setting.endpoint[e], pad);
}

void print_configuration(const libusb_config_descriptor& configuration, const std::string& pad)
{
    std::printf("%s  Configuration:\n", pad.c_str());
    std::printf("%s    wTotalLength:        %u\n", pad.c_str(), configuration.wTotalLength);
    std::printf("%s    bNumInterfaces:      %u\n", pad.c_str(), configuration.bNumInterfaces);
    std::printf("%s    bConfigurationValue: %u\n", pad.c_str(), configuration.bConfigurationValue);
    std::printf("%s    bmAttributes:        %02xh\n", pad.c_str(), configuration.bmAttributes);
    std::printf("%s    MaxPower:            %u\n", pad.c_str(), configuration.MaxPower);
    // Every alternate setting of each interface is printed, so an interface with two settings
    // shows twice under the same bInterfaceNumber.
    for (int i = 0; i < configuration.bNumInterfaces; ++i) {
        for (int a = 0; a < configuration.interface[i].num_altsetting; ++a)
            print_interface(configuration.interface[i].altsetting[a], pad);
    }
}

}  // namespace

void print_device(libusb_device* device, int level)
{
    const std::string pad = indent(level);
    libusb_device_descriptor descriptor {};
    // Without a device descriptor only the bus and address are known, and nothing else is printed
    // for this device.
    if (libusb_get_device_descriptor(device, &descriptor) != 0) {
        std::printf("%sDev (bus %d, device %d): descriptor not readable\n", pad.c_str(),
                    libusb_get_bus_number(device), libusb_get_device_address(device));
        return;
    }

    libusb_device_handle* handle = nullptr;
    // A failed open (for example, no permission) leaves the handle null, so every string below
    // falls back to its hex id.
    if (libusb_open(device, &handle) != 0)
        handle = nullptr;
    // Eight bytes hold four hex digits and the terminator, e.g. idVendor 0x1A2B becomes "1A2B".
    char idText[8];
    std::string manufacturer = string_of(handle, descriptor.iManufacturer);
    if (manufacturer.empty()) {
        std::snprintf(idText, sizeof idText, "%04X", descriptor.idVendor);
        manufacturer = idText;
    }
    std::string product = string_of(handle, descriptor.iProduct);
    if (product.empty()) {
        std::snprintf(idText, sizeof idText, "%04X", descriptor.idProduct);
        product = idText;
    }
    std::printf("%sDev (bus %d, device %d): %s - %s\n", pad.c_str(), libusb_get_bus_number(device),
                libusb_get_device_address(device), manufacturer.c_str(), product.c_str());

    // The serial needs the handle, but configuration descriptors are read from the device itself,
    // so they print even when the open failed.
    if (verbose) {
        const std::string serial = string_of(handle, descriptor.iSerialNumber);
        if (!serial.empty())
            std::printf("%s  - Serial Number: %s\n", pad.c_str(), serial.c_str());
        for (int c = 0; c < descriptor.bNumConfigurations; ++c) {
            libusb_config_descriptor* configuration = nullptr;
            // An unreadable configuration is reported and skipped; the remaining indexes are still
            // tried.
            if (libusb_get_config_descriptor(device, static_cast<uint8_t>(c), &configuration) != 0) {
                std::printf("%s  Configuration: not readable\n", pad.c_str());
                continue;
            }
            print_configuration(*configuration, pad);
            libusb_free_config_descriptor(configuration);
        }
    }
    // Closed only when the open succeeded.
    if (handle)
        libusb_close(handle);
}

int test(int argc, char** argv)
{
    // Verbose only for exactly one argument equal to "-v"; any other argument list gives the short
    // listing.
    verbose = argc == 2 && argv && argv[1] && std::strcmp(argv[1], "-v") == 0;
    // The default libusb context; an init failure is returned unchanged as a libusb error code.
    int r = libusb_init(nullptr);
    if (r != 0)
        return r;
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(nullptr, &list);
    // A negative count is a libusb error; the context is shut down before returning it.
    if (count < 0) {
        libusb_exit(nullptr);
        return static_cast<int>(count);
    }
    for (ssize_t i = 0; i < count; ++i)
        print_device(list[i], 0);
    // The 1 drops the list's reference to each device along with the list.
    libusb_free_device_list(list, 1);
    libusb_exit(nullptr);
    // Flushed so the listing is out before the caller goes on.
    std::fflush(stdout);
    return 0;
}

}  // namespace zeltrak
