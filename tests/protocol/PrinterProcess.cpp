// Starting and stopping the simulated printer for the transport tests.
#include "PrinterProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace protocoltest {

namespace {

// How long start() waits for the child to write its port file before giving up.
constexpr auto kStartLimit = std::chrono::seconds(30);

}  // namespace

PrinterProcess::PrinterProcess(std::string program, std::string dir, std::string usbSocket)
    : m_program(std::move(program)), m_dir(std::move(dir)), m_usbSocket(std::move(usbSocket))
{
    // Bits 8 to 15 and 0 to 7 of the pid give the last two parts, e.g. pid 70000 gives
    // 127.77.17.112.
    const unsigned pid = static_cast<unsigned>(::getpid());
    m_address = "127.77." + std::to_string((pid >> 8) & 255) + "." + std::to_string(pid & 255);
}

PrinterProcess::~PrinterProcess()
{
    stop();
}

bool PrinterProcess::start()
{
    // An old port file from an earlier run is removed first, so start() waits for the new child's
    // own file instead of returning at once.
    const std::string portFile = m_dir + "/printer.port";
    ::unlink(portFile.c_str());
    std::vector<std::string> args = {m_program, "--address", m_address, "--port", "9100", "--port-file", portFile,
                                     "--dir",   m_dir};
    if (!m_usbSocket.empty()) {
        args.push_back("--usb-socket");
        args.push_back(m_usbSocket);
    }
    m_pid = ::fork();
    if (m_pid < 0)
        return false;
    if (m_pid == 0) {
        // Only stdin and stdout go to /dev/null; stderr stays with the test's output. If execv
        // fails, the child exits with 127, which the polling loop below notices.
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        // Ready means a positive number was read from the port file.
        std::ifstream in(portFile);
        if (in >> m_port && m_port > 0)
            return true;
        int status = 0;
        // A child that has already exited will never write the file, so this stops waiting early
        // and clears the pid.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On time-out m_pid stays set, so stop() or the destructor still ends the child.
    return false;
}

bool PrinterProcess::stop()
{
    if (m_pid <= 0)
        return true;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // The wait is retried when a signal interrupts it.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // False when the child died from the signal instead of exiting, and then restart() does not
    // start it again.
    return WIFEXITED(status);
}

std::string PrinterProcess::uri() const
{
    // No port is given, so the client uses its fixed port 9100 on this process's own address.
    return "socket://" + m_address;
}

}  // namespace protocoltest
