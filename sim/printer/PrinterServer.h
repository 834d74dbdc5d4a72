// The loopback printer: accepts raw-port connections and stores them as jobs.
#pragma once

#include "Options.h"

#include <utility>

namespace zeltrak::sim {

class PrinterServer {
public:
    explicit PrinterServer(PrinterSimOptions options) : m_options(std::move(options)) {}

    // Serves connections one after another until a stop is requested.
    // Returns the process exit status: 0 after a clean stop, 1 on failure.
    int run();

private:
    PrinterSimOptions m_options;
};

}  // namespace zeltrak::sim
