// The stage of a tool test on the emulated USB bus: the bench, the simulated printer, a CUPS queue for it.
#pragma once

#include "PrinterSim.h"
#include "UsbBench.h"

#include <QApplication>
#include <QString>
#include <QTest>

#include <memory>
#include <string>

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
    // Stops the printer, puts text in place of its state file (the
    // simulator's state file format) and starts it again; its logins end.
    bool restartWithState(const std::string& text);

private:
    testsupport::UsbBench m_bench;
    std::unique_ptr<testsupport::PrinterSim> m_printer;
    std::string m_queue;
    std::string m_error;
};

// Points this process at a CUPS scheduler the emulated USB transport can
// ask: the shared one of the test run, else a private one kept until exit.
// False when none answers.
bool use_usb_test_scheduler();

// The USB emulation is loaded and a scheduler answers; false, with the
// reason on stderr, when not.
bool usb_tool_test_ready();

// Makes path the tool's $HOME and the working folder.
bool use_tool_home(const QString& path);

// The main of a tool test over the emulated USB bus.
template <class Test>
int run_usb_tool_test(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (!usb_tool_test_ready())
        return 1;
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace tooltest
