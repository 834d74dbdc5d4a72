// The descriptors every emulated printer presents: one configuration with interfaces 0 and 1.
#pragma once

#include "EmulationDescription.h"

#include <libusb.h>

namespace zeltrak::usbemu {

inline constexpr int kInterfaceCount = 2;
inline constexpr int kConfigurationValue = 1;

// A multifunction printer's two interfaces. Interface 0 is the scanner's
// vendor-specific channel, which the kernel's scanner driver holds until a
// program detaches it; interface 1 is the printer-class interface (printer
// class, subclass 1, bidirectional) that carries print data and that a
// standard printer-class host driver prints to. Each has one bulk-out and one
// bulk-in endpoint.
struct InterfaceLayout {
    uint8_t interfaceClass;
    uint8_t subClass;
    uint8_t protocol;
    uint8_t bulkOut;
    uint8_t bulkIn;
    bool kernelDriver;  // the kernel has a driver bound to it at plug-in
};

inline constexpr InterfaceLayout kInterfaces[kInterfaceCount] = {
    {LIBUSB_CLASS_VENDOR_SPEC, 0, 0, 0x01, 0x81, true},
    {LIBUSB_CLASS_PRINTER, 1, 2, 0x02, 0x82, false},
};

// String descriptor indexes.
inline constexpr uint8_t kManufacturerIndex = 1;
inline constexpr uint8_t kProductIndex = 2;
inline constexpr uint8_t kSerialIndex = 3;

libusb_device_descriptor device_descriptor(const EmulatedDevice& device);

// A configuration descriptor allocated as one block; free it with
// free_configuration.
libusb_config_descriptor* new_configuration();
void free_configuration(libusb_config_descriptor* configuration);

// The interface an endpoint address belongs to, or -1.
int interface_of_endpoint(unsigned char endpoint);

}  // namespace zeltrak::usbemu
