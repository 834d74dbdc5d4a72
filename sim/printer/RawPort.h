// One printer's raw port: connections served side by side, as jobs or command packets.
#pragma once

#include <cstddef>
#include <string>

namespace zeltrak::sim {

class DeviceIdSource;
class JobStore;
class TcpListener;
namespace devicecmd {
class PrinterCommands;
}

// Serves the connections of a bound listener until a stop is requested,
// several at a time (up to kMaxRawConnections; more wait in the listen
// backlog). A connection that has not sent its first bytes firstBytesMs after
// it was taken in is closed ("closed an idle connection after N ms"). A job
// connection is stored ("received job-N.bin BYTES"), then checked ("job N: M
// pages ok" or its framing error) and its pages counted in the printer's
// status; a command connection is reported (CommandConnection.h). While a
// job arrives the printer reports itself printing. Every report line begins
// with prefix. Every connection's thread is joined before this returns.
// Returns 0, or -1 with `error` set when a job cannot be stored (the stop is
// then requested, so that the other connections end).
// Command packets are answered by `commands`, which also logs every job.
inline constexpr size_t kMaxRawConnections = 8;
int serve_raw_port(TcpListener& listener, JobStore& store, DeviceIdSource& status, const std::string& prefix,
                   devicecmd::PrinterCommands& commands, int firstBytesMs, std::string& error);

}  // namespace zeltrak::sim
