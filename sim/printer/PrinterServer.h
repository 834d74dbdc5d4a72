// The loopback printers: for each, a raw port and an optional SNMP agent, each on a thread of its own.
#pragma once

#include "Options.h"

#include <utility>

namespace zeltrak::sim {

class PrinterServer {
public:
    explicit PrinterServer(PrinterSimOptions options) : m_options(std::move(options)) {}

    // Binds every port first and only then publishes the port files, so a
    // test that waits for them finds all printers ready; then serves until a
    // stop is requested. Returns the process exit status: 0 after a clean
    // stop, 1 on failure.
    int run();

private:
    PrinterSimOptions m_options;
};

}  // namespace zeltrak::sim
