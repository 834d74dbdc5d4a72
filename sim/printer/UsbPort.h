// The simulated printer's USB side: where the USB emulation's devices connect.
#pragma once

#include "JobStore.h"

#include <atomic>
#include <string>
#include <thread>

namespace zeltrak::sim {

class DeviceIdSource;
class ScannerDevice;

namespace devicecmd {
class PrinterCommands;
}

// Listens on a UNIX socket (--usb-socket; nothing when the path is empty)
// and serves every connection of the emulation in a thread of its own,
// beside the raw port. USB print jobs go to JOBDIR/usb/job-N.bin.
class UsbPort {
public:
    // Command packets are answered by `commands`, which also logs every job;
    // `status` shows the printer printing while a USB job comes in.
    // `scanner` (may be null) answers the bulk pipes of interface 0.
    UsbPort(std::string socketPath, const std::string& jobDir, devicecmd::PrinterCommands& commands,
            DeviceIdSource& status, ScannerDevice* scanner);
    // Stops serving and removes the socket file.
    ~UsbPort();
    UsbPort(const UsbPort&) = delete;
    UsbPort& operator=(const UsbPort&) = delete;

    // False when the socket was asked for and could not be set up (the
    // reason is already on standard error).
    bool ok() const { return m_ok; }

private:
    void serve();

    std::string m_path;
    JobStore m_store;
    devicecmd::PrinterCommands& m_commands;
    DeviceIdSource& m_status;
    ScannerDevice* m_scanner;
    int m_listenFd = -1;
    bool m_ok = true;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace zeltrak::sim
