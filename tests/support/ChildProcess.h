// A program of the build run as a second process, its standard output collected.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace statustest {

// Starts argv[0] with the arguments and this process's environment plus
// `env`; standard error stays the test's. Several may run at once.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Reads the output to its end and reaps the child: its exit status, or
    // 128 + signal.
    int wait();
    // The next line of output ("" at its end), for children that report
    // while they run.
    std::string readLine();
    const std::string& output() const { return m_output; }
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    int m_status = -1;
    std::string m_output;
    std::string m_pending;  // read but not yet handed out by readLine
};

}  // namespace statustest
