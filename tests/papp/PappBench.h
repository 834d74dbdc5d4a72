// A test bench of the Printer Application: the simulated printer on
// loopback, the app's server, and a printer "p" of the app printing to it.
#pragma once

#include "FilterHarness.h"
#include "PappServer.h"
#include "PrinterSim.h"
#include "ProgramRun.h"
#include "TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace zeltrak::test {

struct PappBench {
    TestRoot root;
    testsupport::TempDir dir;
    std::unique_ptr<testsupport::PrinterSim> sim;
    std::unique_ptr<PappServer> server;
    std::string deviceUri;

    // Starts both and adds the printer with `driver`; "" when all went
    // well, else what failed. `simArgs` go to the simulated printer.
    std::string start(const std::string& driver, const std::vector<std::string>& simArgs = {});

    // Submits a file to the printer with the app's "submit" (job name "doc").
    testsupport::RunResult submit(const std::string& file, const std::vector<std::string>& options = {}) const;
    // Runs ipptool with a test file against the printer's URI.
    testsupport::RunResult ipptool(const std::vector<std::string>& args) const;
    // Waits for the simulated printer to have received job `n` and checked
    // it; its bytes ("" after 60 s).
    std::string receivedJob(int n) const;
};

}  // namespace zeltrak::test
