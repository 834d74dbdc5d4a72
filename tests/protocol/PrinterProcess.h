// zeltrak-printersim as a child process that a test can stop and start again on the same folder.
#pragma once

#include <string>
#include <sys/types.h>

namespace protocoltest {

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

    int port() const { return m_port; }
    // "socket://127.0.0.1:PORT".
    std::string uri() const;

private:
    std::string m_program;
    std::string m_dir;
    std::string m_usbSocket;
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace protocoltest
