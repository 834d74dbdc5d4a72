// The stage of one USB test: a private root for the lock files, the emulated bus, the simulated printer.
#pragma once

#include "PrinterSim.h"
#include "TempDir.h"
#include "TestRoot.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// One emulated printer; to_line() gives its line of the bus description.
struct Device {
    int bus = 1;
    int address = 4;
    int vid = 0x3A1B;
    int pid = 0x0101;  // Tessaly Vireo PA1100N
    std::string serial = "ZT0001";
    std::string manufacturer = "Tessaly";
    std::string product = "Vireo PA1100N";
    std::string deviceId = "MFG:Tessaly;MDL:Vireo PA1100N;CMD:PJL;STS:AAAA;";
    std::string printer;  // UNIX socket of the simulated printer
    std::string faults;   // comma-separated fault names

    std::string to_line() const;
};

// The URI CUPS gives a PA1100N with the serial number ZT0001.
inline const char* const kUri = "usb://Tessaly/Vireo%20PA1100N?serial=ZT0001";

// Points this process (and the processes it starts) at a fresh root for the
// fixed paths ($ZELTRAK_ROOT, with its tmp/ folder) and at a bus description
// of its own ($ZELTRAK_USB_EMULATION); the library's log goes there too.
class UsbBench {
public:
    UsbBench();
    ~UsbBench();
    UsbBench(const UsbBench&) = delete;
    UsbBench& operator=(const UsbBench&) = delete;

    // Writes the bus description (replacing the file, so the emulation reads
    // it again on its next call).
    void describe(const std::vector<Device>& devices);

    // The fixed path as this test's processes see it.
    std::string path(const char* fixedPath) const;
    std::string root() const { return m_dir.path(); }

    // The emulation's call log and the library's log, line by line.
    std::vector<std::string> calls() const;
    std::string libraryLog() const;
    // Index of the first call-log line containing every fragment, -1 if none.
    int findCall(const std::vector<std::string>& fragments, int from = 0) const;

    // Starts zeltrak-printersim with its USB side; printerSocket() is what
    // a Device's printer field names. Fails the test when it does not start.
    // more: further arguments of the printer (a scanner, say).
    void startPrinter(const std::vector<std::string>& more = {});
    std::string printerSocket() const { return m_dir / "printer-usb.sock"; }
    // Starts the printer and describes a bus of one device, `device`, wired
    // to it.
    void plugInPrinter(Device device = {}, const std::vector<std::string>& more = {});
    // The printer started by startPrinter.
    PrinterSim& printer() { return *m_printer; }
    std::string jobDir() const { return m_dir / "jobs"; }

    // The device-in-use marker file as it stands.
    std::string markerText() const;

private:
    TempDir m_dir;
    ScopedRoot m_root;
    std::string m_oldEmulation;
    bool m_hadEmulation = false;
    std::unique_ptr<PrinterSim> m_printer;
    int m_generation = 0;
};

// True when the emulated libusb (sim/usb) is the one this process loaded:
// test programs find it first through LD_LIBRARY_PATH, which their tests'
// environment sets (ZELTRAK_USB_TEST_ENV in tests/support/CMakeLists.txt).
bool usb_emulation_loaded();

}  // namespace testsupport
