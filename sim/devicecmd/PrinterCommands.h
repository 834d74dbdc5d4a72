// PrinterCommands: the command side of one simulated printer, the entry its USB and raw-port paths call.
#pragma once

#include "CommandFaults.h"
#include "PrinterState.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace zeltrak::sim::devicecmd {

// Answers every command of the protocol's table with a security model of
// its own (accounts, logins, whitelists, switches, audit logs) and a store of
// device settings, and keeps both in a state file so that they survive a
// restart. The USB side and the raw port of one printer share one object;
// every call is serialised by its mutex.
class PrinterCommands {
public:
    // stateFile: where the state lives ("" keeps it in memory only); an
    // existing file is read now. modelName goes into the printer information.
    // faultsFile: the faults a test switches on while the printer runs
    // (CommandFaults.h); "" for none.
    explicit PrinterCommands(std::string stateFile = "", const std::string& modelName = "",
                             std::string faultsFile = "");

    // False when the state file exists but could not be read; the printer
    // then starts from the factory state and leaves the file alone.
    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    // The answer to one whole request packet (as request_size measures it);
    // empty when the bytes are not a command packet. A pair outside the
    // table, a short packet and every refusal are answered with a status
    // byte other than 0. When the faults file has the printer keep silent,
    // the answer is empty and *silent (if given) true: the packet was a
    // command, and the host is to get no answer at all.
    std::vector<uint8_t> handleCommand(std::span<const uint8_t> packet, bool* silent = nullptr);

    // The size of the request that begins with head, 0 while more bytes are
    // needed to tell (CommandFrame.h).
    static size_t request_size(std::span<const uint8_t> head);

    // A job received through port (kPortUsb, kPortRaw9100 of
    // PrintJobLog.h): one print log entry, and its pages counted.
    void record_job(std::span<const uint8_t> job, uint8_t port);
    // The same for a stored job file; -1 when it cannot be read.
    int record_job_file(const std::string& path, uint8_t port);

    // A copy of the security state, for checks.
    SecurityState security() const;

private:
    void save();

    mutable std::mutex m_mutex;
    std::string m_stateFile;
    PrinterState m_state;
    CommandFaults m_faults;
    std::string m_error;
};

}  // namespace zeltrak::sim::devicecmd
