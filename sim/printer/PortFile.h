// Publishing the bound port for the programs that start the printer.
#pragma once

#include <string>

namespace zeltrak::sim {

// Writes the port as one decimal line. The file appears complete or not at
// all (written beside it, then renamed), so a poller never reads half of it.
// Returns 0, or -1 with `error` set.
int write_port_file(const std::string& path, int port, std::string& error);

}  // namespace zeltrak::sim
