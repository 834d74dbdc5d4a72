// A test bench of the Printer Application: the simulated printer on
// loopback or on the emulated USB bus, the app's server, and a printer "p"
// of the app printing to it.
#pragma once

#include "FilterHarness.h"
#include "PappServer.h"
#include "PrinterSim.h"
#include "ProgramRun.h"
#include "TempDir.h"
#include "UsbBench.h"

#include <memory>
#include <string>
#include <vector>

namespace zeltrak::test {

struct PappBench {
    TestRoot root;
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::UsbBench> usb;  // outlives the processes on its bus
    std::unique_ptr<testsupport::PrinterSim> sim;
    std::unique_ptr<PappServer> server;
    std::string deviceUri;
    std::string printer = "p";  // the app's printer that submit and ipptool name

    // Starts both and adds the printer with `driver`; "" when all went
    // well, else what failed. `simArgs` go to the simulated printer.
    std::string start(const std::string& driver, const std::vector<std::string>& simArgs = {});
    // The same with the printer on the emulated USB bus as `device` (its
    // printer socket is filled in) and the server on the emulated libusb;
    // with an empty `driver` no printer is added.
    std::string startUsb(const std::string& driver, testsupport::Device device);

    // Submits a file to the printer with the app's "submit" (job name "doc").
    testsupport::RunResult submit(const std::string& file, const std::vector<std::string>& options = {}) const;
    // Runs ipptool with a test file against the printer's URI.
    testsupport::RunResult ipptool(const std::vector<std::string>& args) const;
    // Waits for the simulated printer to have received job `n` and checked
    // it; its bytes ("" after 60 s).
    std::string receivedJob(int n) const;
};

// The job stream with the date and time of the job header blanked: the only
// bytes two runs of the same job may differ in.
std::string withoutClock(const std::string& stream);
// A job attribute of the job header ("USR", say); "" when absent.
std::string jobAttribute(const std::string& stream, const std::string& name);

}  // namespace zeltrak::test
