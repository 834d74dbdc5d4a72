// One USB session of the simulated printer: an open device handle of the emulation.
#pragma once

#include "CommandResponder.h"
#include "JobStore.h"

namespace zeltrak::sim {

class DeviceIdSource;

namespace devicecmd {
class PrinterCommands;
}

// Control requests carry the command channel: command packets out, replies
// in. Bulk-out data that are not a command packet are print data and go into
// one job file per session; a command packet on bulk out is answered on bulk
// in.
class UsbSession {
public:
    UsbSession(JobStore& store, devicecmd::PrinterCommands& commands, DeviceIdSource& status)
        : m_store(store), m_commands(commands), m_status(status), m_control(commands), m_bulk(commands)
    {
    }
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

    JobStore& m_store;
    devicecmd::PrinterCommands& m_commands;
    DeviceIdSource& m_status;
    JobFile m_job;
    bool m_hasJob = false;
    CommandResponder m_control;
    CommandResponder m_bulk;
};

}  // namespace zeltrak::sim
