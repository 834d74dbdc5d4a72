// zeltrak-printersim as a child process: started, waited for until it listens, stopped, restarted.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// One run of the simulated printer with its standard output and error in
// files of a folder. The printer publishes each port it listens on in a
// port file once it accepts connections there.
class PrinterSim {
public:
    // Starts the printer with args (its own arguments, without the program)
    // and waits until every file of portFiles holds a port, the printer
    // exits, or 30 s pass. Output goes to logDir/printersim.out and .err.
    PrinterSim(std::vector<std::string> args, std::vector<std::string> portFiles, std::string logDir);
    ~PrinterSim();
    PrinterSim(const PrinterSim&) = delete;
    PrinterSim& operator=(const PrinterSim&) = delete;

    bool ok() const { return m_ok; }
    // What went wrong at start, with the printer's standard error.
    std::string error() const;

    // The port published in a port file; 0 when it holds none.
    static int port(const std::string& portFile);
    // The port in the first port file.
    int port() const { return m_portFiles.empty() ? 0 : port(m_portFiles.front()); }

    // Waits until the standard output holds the exact line (20 s at most).
    bool wait_for_line(const std::string& line) const;
    std::string out() const;
    std::string err() const;

    // SIGTERM and wait: the exit status, or -1 when it did not exit by itself.
    int stop();
    // Sends a signal without waiting (SIGSTOP and SIGCONT, say).
    void signal(int sig) const;
    // Stops and starts it again with the same arguments (same folders and
    // addresses); ok() afterwards.
    bool restart();

private:
    void start();

    std::vector<std::string> m_args;
    std::vector<std::string> m_portFiles;
    std::string m_outPath;
    std::string m_errPath;
    std::unique_ptr<ChildProcess> m_process;
    bool m_ok = false;
    std::string m_error;
};

// A PC410DN on loopback with its raw port and SNMP agent on free ports, its
// port files and jobs in dir, more arguments appended (a device-ID or
// status file, say); points this process's SNMP queries at its agent
// (ZELTRAK_SNMP_PORT, with a short ZELTRAK_SNMP_SLACK_MS). Check ok().
std::unique_ptr<PrinterSim> start_network_printer(const std::string& dir, const std::vector<std::string>& more = {});

// A loopback address of this test process's own (127.77.X.Y from its
// process id), for printers that must listen on a fixed port such as 9100
// while tests run side by side.
std::string own_loopback_address();

// Runs the printer to its end (for command lines it refuses): the exit
// status; its output goes to dir/refused.out and .err.
int run_printer_to_end(const std::vector<std::string>& args, const std::string& dir);

}  // namespace testsupport
