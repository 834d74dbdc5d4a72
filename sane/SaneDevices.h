// The scanners the backend offers: configured network MFPs and supported USB printers.
#pragma once

#include "device/Printer_struct.h"
#include "sane/SaneConfig.h"

#include <string>
#include <vector>

namespace zeltrak::sane {

struct ScanDevice {
    // The name after the backend's prefix: "net:HOST:PORT" (HOST in brackets
    // when it is an IPv6 address) or "usb:MODEL:SERIAL".
    std::string name;
    std::string model;  // "Vireo PA1100N", or "network MFP"
    std::string type;   // SANE's device type text
    Printer_struct printer {};  // what the scan session opens
    int port = 0;               // the scanner's TCP port, 0 for USB
};

// The devices of the configuration entries, in their order; "usb" lists the
// supported printers on the bus (vendor and product in the model table)
// with their serial numbers.
std::vector<ScanDevice> find_devices(const std::vector<ConfigEntry>& entries);

// The device a name stands for, built from the name itself
// ("net:HOST[:PORT]", "usb:MODEL:SERIAL"): a frontend may open a name it
// remembered without listing first. False for a name of neither form.
bool device_of_name(const std::string& name, ScanDevice& device);

}  // namespace zeltrak::sane
