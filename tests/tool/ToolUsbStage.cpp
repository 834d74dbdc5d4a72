// Setting up the emulated USB printer and its queue for the tool's tests.
#include "ToolUsbStage.h"

#include "Files.h"
#include "PrivateCupsd.h"
#include "ProgramRun.h"

#include <QDir>
#include <QFile>

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#ifndef ZELTRAK_USB_TEST_CUPSD
#error "ZELTRAK_USB_TEST_CUPSD must name the shared scheduler's work directory"
#endif

namespace tooltest {

// The queue name carries the process id, so test processes sharing one scheduler each get a queue;
// setFaults rewrites the faults file in the bench root.
ToolUsbStage::ToolUsbStage()
    : m_queue("ZtTool" + std::to_string(getpid())), m_faultsFile(m_bench.root() + "/printer.faults")
{
    testsupport::make_dirs(m_bench.jobDir());
    const std::string portFile = m_bench.root() + "/printer.port";
    m_printer = std::make_unique<testsupport::PrinterSim>(
        std::vector<std::string> {"--port", "0", "--port-file", portFile, "--dir", m_bench.jobDir(), "--usb-socket",
                                  m_bench.printerSocket(), "--faults", m_faultsFile},
        std::vector<std::string> {portFile}, m_bench.root());
    // On a failed start the error is kept and no device or queue is made, so ok() is false.
    if (!m_printer->ok()) {
        m_error = m_printer->error();
        return;
    }
    testsupport::Device device;
    device.printer = m_bench.printerSocket();
    m_devices.push_back(device);
    m_bench.describe(m_devices);
    // -E enables the queue and -v points it at the bench's device URI; a nonzero status leaves
    // lpadmin's error text in m_error.
    const testsupport::RunResult r = testsupport::run({"lpadmin", "-p", m_queue, "-E", "-v", testsupport::kUri});
    if (r.status != 0)
        m_error = "lpadmin: " + r.err;
}

ToolUsbStage::~ToolUsbStage()
{
    testsupport::run({"lpadmin", "-x", m_queue});
}

std::string ToolUsbStage::addPrinter(const std::string& serial, const std::string& state)
{
    // The folder is numbered by how many printers were added before, so the first is added0, the
    // one addedStateText(0) reads; the state is written before the simulator starts.
    const std::string dir = m_bench.root() + "/added" + std::to_string(m_added.size());
    testsupport::make_dirs(dir + "/jobs");
    testsupport::write_file(dir + "/jobs/printer-state", state);
    const std::string portFile = dir + "/printer.port";
    const std::string socket = dir + "/printer-usb.sock";
    auto printer = std::make_unique<testsupport::PrinterSim>(
        std::vector<std::string> {"--port", "0", "--port-file", portFile, "--dir", dir + "/jobs", "--usb-socket", socket},
        std::vector<std::string> {portFile}, dir);
    if (!printer->ok()) {
        m_error = printer->error();
        return "";
    }
    m_added.push_back(std::move(printer));
    testsupport::Device device;
    // Each added device takes the address after the last one: with the main printer at address a,
    // the first added gets a+1 and the second a+2.
    device.address = m_devices.back().address + 1;
    device.serial = serial;
    device.printer = socket;
    m_devices.push_back(device);
    m_bench.describe(m_devices);
    return std::string("usb://Tessaly/Vireo%20PA1100N?serial=") + serial;
}

std::string ToolUsbStage::addedStateText(size_t n) const
{
    return testsupport::read_file(m_bench.root() + "/added" + std::to_string(n) + "/jobs/printer-state");
}

std::string ToolUsbStage::stateText() const
{
    return testsupport::read_file(m_bench.jobDir() + "/printer-state");
}

void ToolUsbStage::setFaults(const std::string& lines)
{
    testsupport::replace_file(m_faultsFile, lines);
}

// The state file is replaced only while the simulator is stopped; the result is whether it started
// again.
bool ToolUsbStage::restartWithState(const std::string& text)
{
    m_printer->stop();
    testsupport::write_file(m_bench.jobDir() + "/printer-state", text);
    return m_printer->restart();
}

bool use_usb_test_scheduler()
{
    // The shared scheduler is asked first; LC_ALL=C keeps lpstat's reply in English so the "is
    // running" match holds.
    const std::string shared = std::string(ZELTRAK_USB_TEST_CUPSD) + "/run/cups.sock";
    const testsupport::RunResult r = testsupport::run({"env", "LC_ALL=C", "CUPS_SERVER=" + shared, "lpstat", "-r"});
    if (r.status == 0 && r.out.find("is running") != std::string::npos) {
        // Passing null to cupsSetServer makes libcups take its server again from the defaults,
        // which now include CUPS_SERVER.
        setenv("CUPS_SERVER", shared.c_str(), 1);
        cupsSetServer(nullptr);
        return true;
    }
    // A private scheduler is started by the first call that reaches here and kept until exit;
    // later calls reuse it.
    static testsupport::PrivateCupsd own;
    return own.ok();
}

bool usb_test_ready()
{
    if (!testsupport::usb_emulation_loaded()) {
        std::fprintf(stderr, "the USB emulation is not loaded: run with LD_LIBRARY_PATH naming its folder\n");
        return false;
    }
    if (!use_usb_test_scheduler()) {
        std::fprintf(stderr, "no CUPS scheduler answers\n");
        return false;
    }
    return true;
}

bool use_tool_home(const QString& path)
{
    // HOME is set whether or not the folder change succeeds; only the folder change decides the
    // result.
    qputenv("HOME", QFile::encodeName(path));
    return QDir::setCurrent(path);
}

}  // namespace tooltest
