// Running zeltrak-printersim from a test: start, wait for its ports and report lines, stop.
#pragma once

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace simtest {

// A fresh directory under /tmp named after tag; removed by nobody (tests
// leave their evidence behind).
std::string make_temp_dir(const std::string& tag);

// Writes content beside path and renames it into place, as a test changes a
// control file under a running printer.
bool replace_file(const std::string& path, const std::string& content);

std::string read_file(const std::string& path);

// One run of the simulated printer with stdout and stderr in files of dir.
class SimProcess {
public:
    // Starts the printer with args and waits until every file of portFiles
    // holds a port (or the printer exits, or 20 s pass).
    SimProcess(const std::vector<std::string>& args, const std::vector<std::string>& portFiles,
               const std::string& dir);
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool ok() const { return m_ok; }
    // What went wrong at start, with the printer's stderr.
    std::string error() const;

    // The port published in a port file; 0 when it holds none.
    static int port(const std::string& portFile);

    // Waits until stdout holds the exact line (20 s at most).
    bool wait_for_line(const std::string& line) const;
    std::string out() const;
    std::string err() const;

    // SIGTERM and wait; the exit status, or -1 when it did not exit normally.
    int stop();

private:
    pid_t m_pid = -1;
    bool m_ok = false;
    std::string m_error;
    std::string m_outPath;
    std::string m_errPath;
};

// A PC410DN on loopback with its raw port and SNMP agent on free ports, its
// port files and jobs in dir, more arguments appended (a device-ID or
// status file, say); points this process's SNMP queries at its agent
// (ZELTRAK_SNMP_PORT, with a short ZELTRAK_SNMP_SLACK_MS). Check ok().
std::unique_ptr<SimProcess> start_network_printer(const std::string& dir, const std::vector<std::string>& more = {});

// Runs the printer to its end (for command lines it refuses); the exit status.
int run_to_end(const std::vector<std::string>& args, const std::string& dir);

}  // namespace simtest
