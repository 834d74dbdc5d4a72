// One printer's raw port: connections served one after another, as jobs or command packets.
#pragma once

#include <string>

namespace zeltrak::sim {

class DeviceIdSource;
class JobStore;
class TcpListener;
namespace devicecmd {
class PrinterCommands;
}

// Serves the connections of a bound listener until a stop is requested. A
// job connection is stored ("received job-N.bin BYTES"), then checked ("job
// N: M pages ok" or its framing error) and its pages counted in the
// printer's status; a command connection is reported (CommandConnection.h).
// While a job arrives the printer reports itself printing. Every report
// line begins with prefix. Returns 0, or -1 with `error` set when a job
// cannot be stored.
// Command packets are answered by `commands`, which also logs every job.
int serve_raw_port(TcpListener& listener, JobStore& store, DeviceIdSource& status, const std::string& prefix,
                   devicecmd::PrinterCommands& commands, std::string& error);

}  // namespace zeltrak::sim
