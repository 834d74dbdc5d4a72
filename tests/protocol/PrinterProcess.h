// zeltrak-printersim as a child process that a test can stop and start again on the same folder.
#pragma once

#include <string>
#include <sys/types.h>

namespace protocoltest {

// The protocol client always connects to port 9100, so each printer takes
// that port on a loopback address of its own (127.77.X.Y from the test's
// process id), which lets tests run side by side.
class PrinterProcess {
public:
    // dir keeps the jobs and the printer's state; usbSocket "" for no USB side.
    PrinterProcess(std::string program, std::string dir, std::string usbSocket = "");
    ~PrinterProcess();
    PrinterProcess(const PrinterProcess&) = delete;
    PrinterProcess& operator=(const PrinterProcess&) = delete;

    // Starts it and waits until it accepts connections; false when it does
    // not come up.
    bool start();
    // SIGTERM and wait; true when it ended by itself.
    bool stop();
    bool restart() { return stop() && start(); }

    const std::string& address() const { return m_address; }
    int port() const { return m_port; }
    // "socket://ADDRESS".
    std::string uri() const;

private:
    std::string m_program;
    std::string m_dir;
    std::string m_usbSocket;
    std::string m_address;
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace protocoltest
