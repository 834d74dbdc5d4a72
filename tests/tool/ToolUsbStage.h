// The stage of a tool test on the emulated USB bus: the bench, the simulated printer, a CUPS queue for it.
#pragma once

#include "PrinterSim.h"
#include "UsbBench.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace tooltest {

// Builds everything in its constructor; ok() tells whether it stands
// (error() why not). The queue is removed on destruction.
class ToolUsbStage {
public:
    ToolUsbStage();
    ~ToolUsbStage();

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    QString queue() const { return QString::fromStdString(m_queue); }
    testsupport::UsbBench& bench() { return m_bench; }
    // The simulated printer's state file (accounts and logs).
    std::string stateText() const;
    // Replaces the printer's faults file (lines as sim/devicecmd/
    // CommandFaults.h describes them; "" switches every fault off). The
    // printer takes it before its next command, and counts from there.
    void setFaults(const std::string& lines);
    testsupport::PrinterSim& printer() { return *m_printer; }
    // Adds another simulated printer on the same bus with serial number
    // serial and state (the state file format) in a folder of its own; its
    // device URI, or "" when it did not start (error() says why). No queue is
    // made for it.
    std::string addPrinter(const std::string& serial, const std::string& state);
    // The state file of the printer added as number n (0 the first added).
    std::string addedStateText(size_t n) const;
    // Stops the printer, puts text in place of its state file (the
    // simulator's state file format) and starts it again; its logins end.
    bool restartWithState(const std::string& text);

private:
    testsupport::UsbBench m_bench;
    std::unique_ptr<testsupport::PrinterSim> m_printer;
    std::vector<testsupport::Device> m_devices;
    std::vector<std::unique_ptr<testsupport::PrinterSim>> m_added;
    std::string m_queue;
    std::string m_faultsFile;
    std::string m_error;
};

// Points this process at a CUPS scheduler the emulated USB transport can
// ask: the shared one of the test run, else a private one kept until exit.
// False when none answers.
bool use_usb_test_scheduler();

// What a tool test over the emulated bus needs before it starts: the
// emulated libusb loaded and a scheduler (use_usb_test_scheduler); false,
// with the reason on standard error, when either is missing.
bool usb_test_ready();

// Makes path the tool's $HOME and the working folder.
bool use_tool_home(const QString& path);

}  // namespace tooltest
