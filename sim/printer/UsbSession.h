// One USB session of the simulated printer: an open device handle of the emulation.
#pragma once

#include "CommandResponder.h"
#include "JobStore.h"

#include <memory>

namespace zeltrak::sim {

class DeviceIdSource;
class ScannerDevice;
class UsbScanBridge;

namespace devicecmd {
class PrinterCommands;
}

// Control requests carry the command channel: command packets out, replies
// in. Bulk-out data that are not a command packet are print data and go into
// one job file per session; a command packet on bulk out is answered on bulk
// in. The bulk pipes of interface 0 lead to the scanner, when the printer
// has one (else they fail with an I/O error).
class UsbSession {
public:
    UsbSession(JobStore& store, devicecmd::PrinterCommands& commands, DeviceIdSource& status,
               ScannerDevice* scanner);
    ~UsbSession();
    UsbSession(const UsbSession&) = delete;
    UsbSession& operator=(const UsbSession&) = delete;

    // Reads and answers one request from the emulation. False when the
    // connection ended or broke.
    bool serve(int fd);

    // Commits the session's job, if any, reports it and has it logged. Returns 0, or -1
    // when the job could not be stored.
    int finish();

private:
    int store_print_data(const std::string& data);
    bool serve_scanner(int fd, char op, const std::string& payload, size_t wanted);

    JobStore& m_store;
    devicecmd::PrinterCommands& m_commands;
    DeviceIdSource& m_status;
    JobFile m_job;
    bool m_hasJob = false;
    CommandResponder m_control;
    CommandResponder m_bulk;
    ScannerDevice* m_scanner;
    std::unique_ptr<UsbScanBridge> m_scan;  // from the first scanner transfer on
};

}  // namespace zeltrak::sim
