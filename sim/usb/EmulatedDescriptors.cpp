// Building the device and configuration descriptors of an emulated printer.
#include "EmulatedDescriptors.h"

namespace zeltrak::usbemu {

namespace {

constexpr uint16_t kMaxPacket = 512;

// The configuration and everything it points to in one block; the
// configuration comes first so its address is the block's.
struct ConfigurationBlock {
    // As the first member, configuration shares the block's address. This lets free_configuration
    // turn the descriptor pointer it gets back into the block it came from.
    libusb_config_descriptor configuration;
    libusb_interface interfaces[kInterfaceCount];
    libusb_interface_descriptor settings[kInterfaceCount];
    // Row i holds interface i's endpoints, bulk-out at index 0 and bulk-in at 1, taken from
    // kInterfaces.
    libusb_endpoint_descriptor endpoints[kInterfaceCount][2];
};

libusb_endpoint_descriptor endpoint(uint8_t address)
{
    libusb_endpoint_descriptor e {};
    e.bLength = LIBUSB_DT_ENDPOINT_SIZE;
    e.bDescriptorType = LIBUSB_DT_ENDPOINT;
    e.bEndpointAddress = address;
    e.bmAttributes = LIBUSB_TRANSFER_TYPE_BULK;
    e.wMaxPacketSize = kMaxPacket;
    return e;
}

}  // namespace

libusb_device_descriptor device_descriptor(const EmulatedDevice& device)
{
    libusb_device_descriptor d {};
    d.bLength = LIBUSB_DT_DEVICE_SIZE;
    d.bDescriptorType = LIBUSB_DT_DEVICE;
    d.bcdUSB = 0x0200;
    d.bMaxPacketSize0 = 64;
    d.idVendor = static_cast<uint16_t>(device.vendorId);
    d.idProduct = static_cast<uint16_t>(device.productId);
    d.bcdDevice = 0x0100;
    // A string index is set only when there is text behind it. 0 tells the host the string does
    // not exist.
    d.iManufacturer = device.manufacturer.empty() ? 0 : kManufacturerIndex;
    d.iProduct = device.product.empty() ? 0 : kProductIndex;
    d.iSerialNumber = device.noSerial ? 0 : kSerialIndex;
    d.bNumConfigurations = 1;
    return d;
}

libusb_config_descriptor* new_configuration()
{
    auto* block = new ConfigurationBlock {};
    for (int i = 0; i < kInterfaceCount; ++i) {
        block->endpoints[i][0] = endpoint(kInterfaces[i].bulkOut);
        block->endpoints[i][1] = endpoint(kInterfaces[i].bulkIn);
        libusb_interface_descriptor& s = block->settings[i];
        s.bLength = LIBUSB_DT_INTERFACE_SIZE;
        s.bDescriptorType = LIBUSB_DT_INTERFACE;
        s.bInterfaceNumber = static_cast<uint8_t>(i);
        s.bNumEndpoints = 2;
        s.bInterfaceClass = kInterfaces[i].interfaceClass;
        s.bInterfaceSubClass = kInterfaces[i].subClass;
        s.bInterfaceProtocol = kInterfaces[i].protocol;
        // Every pointer in the tree points into the same block, so the whole descriptor lives and
        // dies with one allocation and no part needs its own free.
        s.endpoint = block->endpoints[i];
        block->interfaces[i].altsetting = &block->settings[i];
        block->interfaces[i].num_altsetting = 1;
    }
    libusb_config_descriptor& c = block->configuration;
    c.bLength = LIBUSB_DT_CONFIG_SIZE;
    c.bDescriptorType = LIBUSB_DT_CONFIG;
    // This is the length the descriptor set would have on the wire. With libusb's sizes it is 9 +
    // 2 × (9 + 2 × 7) = 55 bytes for the two interfaces.
    c.wTotalLength = LIBUSB_DT_CONFIG_SIZE + kInterfaceCount * (LIBUSB_DT_INTERFACE_SIZE + 2 * LIBUSB_DT_ENDPOINT_SIZE);
    c.bNumInterfaces = kInterfaceCount;
    c.bConfigurationValue = kConfigurationValue;
    c.bmAttributes = 0xC0;  // self-powered
    c.MaxPower = 1;
    c.interface = block->interfaces;
    return &block->configuration;
}

void free_configuration(libusb_config_descriptor* configuration)
{
    // Only a pointer returned by new_configuration may come here, because the cast relies on the
    // configuration sitting at the start of its block.
    delete reinterpret_cast<ConfigurationBlock*>(configuration);
}

int interface_of_endpoint(unsigned char endpoint)
{
    // Both directions of an endpoint map to their interface: 0x01 and 0x81 give 0, 0x02 and 0x82
    // give 1, and any other address gives -1.
    for (int i = 0; i < kInterfaceCount; ++i) {
        if (kInterfaces[i].bulkOut == endpoint || kInterfaces[i].bulkIn == endpoint)
            return i;
    }
    return -1;
}

}  // namespace zeltrak::usbemu
