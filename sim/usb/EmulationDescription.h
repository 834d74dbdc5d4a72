// The emulated USB bus as a test describes it: devices, where their printer listens, and fault switches.
#pragma once

#include <string>
#include <vector>

namespace zeltrak::usbemu {

// One emulated printer. Faults make it misbehave in one way each:
//   busy         claiming an interface fails with LIBUSB_ERROR_BUSY
//   unplugged    not listed; an open handle gets LIBUSB_ERROR_NO_DEVICE
//   timeout      every control and bulk transfer ends with LIBUSB_ERROR_TIMEOUT
//   deviceid-le  the device ID's two length bytes come least significant first
//   no-serial    the device descriptor has no serial-number string
//   access       setting the configuration fails with LIBUSB_ERROR_ACCESS
//   unconfigured the device reports configuration 0
//   open-denied  opening the device fails with LIBUSB_ERROR_ACCESS
struct EmulatedDevice {
    int bus = 1;
    int address = 1;
    int vendorId = 0;
    int productId = 0;
    std::string serial;
    std::string manufacturer;
    std::string product;
    std::string deviceId;  // the IEEE 1284 text GET_DEVICE_ID answers with
    std::string printer;   // UNIX socket of the simulated printer; "" for none
    bool busy = false;
    bool unplugged = false;
    bool timeout = false;
    bool deviceIdLittleEndian = false;
    bool noSerial = false;
    bool accessDenied = false;
    bool unconfigured = false;
    bool openDenied = false;
};

struct EmulationDescription {
    std::string logPath;  // where each libusb call is logged; "" for nowhere
    std::vector<EmulatedDevice> devices;
};

// Reads the description file. Text, one item per line, '#' starts a comment:
//   log PATH
//   device bus=N address=N vid=0xVVVV pid=0xPPPP serial=TEXT manufacturer=TEXT
//          product=TEXT device-id=TEXT printer=SOCKET faults=NAME,NAME
// (one line per device; a value with blanks is written in double quotes, in
// which \" and \\ stand for a quote and a backslash). Returns false with
// error set on a line it does not understand; a missing file is an error too.
bool read_description(const std::string& path, EmulationDescription& description, std::string& error);

}  // namespace zeltrak::usbemu
