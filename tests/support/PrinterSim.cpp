// Starting, watching and stopping the simulated printer for a test.
#include "PrinterSim.h"

#include "Files.h"
#include "Waiting.h"

#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <fstream>
#include <sstream>
#include <unistd.h>

#ifndef ZELTRAK_PRINTERSIM
#error "ZELTRAK_PRINTERSIM must name zeltrak-printersim"
#endif

namespace testsupport {

namespace {

// 30 s must stay in step with the text "no port files after 30 s" in start().
constexpr auto kStartPatience = std::chrono::seconds(30);
constexpr auto kLinePatience = std::chrono::seconds(20);

std::vector<std::string> command_line(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{ZELTRAK_PRINTERSIM};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// A normal exit's status; -1 for a signal.
int exit_status(int status)
{
    // ChildProcess reports a signal as 128 + signal, so SIGTERM's 143 becomes -1. An exit code of
    // 128 or more, and the unreaped -1, also give -1.
    return status >= 0 && status < 128 ? status : -1;
}

}  // namespace

PrinterSim::PrinterSim(std::vector<std::string> args, std::vector<std::string> portFiles, std::string logDir)
    : m_args(std::move(args)), m_portFiles(std::move(portFiles)), m_outPath(logDir + "/printersim.out"),
      m_errPath(logDir + "/printersim.err")
{
    // Starts at once; callers check ok().
    start();
}

PrinterSim::~PrinterSim()
{
    stop();
}

void PrinterSim::start()
{
    // Cleared first, so a restart reports only its own outcome.
    m_ok = false;
    m_error.clear();
    // An earlier run's port files would announce ports nobody listens on.
    for (const std::string& f : m_portFiles)
        std::remove(f.c_str());
    // Output goes to files, so out() and err() can read it during and after the run.
    m_process = std::make_unique<ChildProcess>(command_line(m_args), output_to_files(m_outPath, m_errPath));
    if (!m_process->started()) {
        m_error = m_process->error();
        return;
    }
    bool exited = false;
    // The wait also ends when the printer exits, and exited then tells that apart from all port
    // files being filled. listening is false only when time runs out.
    const bool listening = wait_until(
        [&] {
            if (!m_process->running()) {
                exited = true;
                return true;
            }
            for (const std::string& f : m_portFiles) {
                // A missing, empty or not yet written file gives 0, so the check polls again.
                if (port(f) <= 0)
                    return false;
            }
            return true;
        },
        kStartPatience);
    if (exited)
        m_error = "the printer exited with status " + std::to_string(m_process->status());
    else if (!listening)
        m_error = "no port files after 30 s";
    else
        m_ok = true;
}

std::string PrinterSim::error() const
{
    // The printer's standard error is read at the time of the call.
    return m_error + "; stderr: " + err();
}

int PrinterSim::port(const std::string& portFile)
{
    std::ifstream in(portFile);
    int value = 0;
    // Reads the first integer; a missing file or one without a number gives 0.
    if (!(in >> value))
        return 0;
    return value;
}

bool PrinterSim::wait_for_line(const std::string& line) const
{
    return wait_until(
        [&] {
            // Rereads the whole output file on every poll and matches only whole, equal lines.
            std::istringstream lines(out());
            for (std::string l; std::getline(lines, l);) {
                if (l == line)
                    return true;
            }
            return false;
        },
        kLinePatience);
}

std::string PrinterSim::out() const
{
    return read_file(m_outPath);
}

std::string PrinterSim::err() const
{
    return read_file(m_errPath);
}

int PrinterSim::stop()
{
    if (!m_process || !m_process->started())
        return -1;
    // stop() sends SIGTERM and waits for the child.
    const int status = m_process->stop(SIGTERM);
    // Dropping the object reaps a printer that has already ended.
    m_process.reset();
    m_ok = false;
    return exit_status(status);
}

bool PrinterSim::restart()
{
    // Runs start() with the same arguments and removes the old port files, so ok() reflects the
    // new run only.
    stop();
    start();
    return m_ok;
}

void PrinterSim::signal(int sig) const
{
    // Does not wait or reap; the signal goes to the pid directly.
    if (m_process && m_process->pid() > 0)
        ::kill(m_process->pid(), sig);
}

std::unique_ptr<PrinterSim> start_network_printer(const std::string& dir, const std::vector<std::string>& more)
{
    // Port 0 lets the printer pick free ports, which it then writes to the two port files.
    std::vector<std::string> args{"--model", "PC410DN", "--port", "0", "--port-file", dir + "/p.port",
                                  "--dir", dir + "/jobs", "--snmp-port", "0", "--snmp-port-file", dir + "/p.snmp"};
    args.insert(args.end(), more.begin(), more.end());
    auto sim = std::make_unique<PrinterSim>(args, std::vector<std::string>{dir + "/p.port", dir + "/p.snmp"}, dir);
    if (sim->ok()) {
        // Set only when the printer started. setenv overwrites any earlier value and applies to
        // this process and to the children it starts later.
        setenv("ZELTRAK_SNMP_PORT", std::to_string(PrinterSim::port(dir + "/p.snmp")).c_str(), 1);
        setenv("ZELTRAK_SNMP_SLACK_MS", "300", 1);
    }
    return sim;
}

std::string own_loopback_address()
{
    const unsigned pid = static_cast<unsigned>(::getpid());
    // Uses the low 16 bits of the pid, e.g. pid 70000 gives 127.77.17.112.
    return "127.77." + std::to_string((pid >> 8) & 255) + "." + std::to_string(pid & 255);
}

int run_printer_to_end(const std::vector<std::string>& args, const std::string& dir)
{
    ChildProcess process(command_line(args), output_to_files(dir + "/refused.out", dir + "/refused.err"));
    if (!process.started())
        return -1;
    // Waits without a time limit; -1 when the printer could not start.
    return exit_status(process.wait());
}

}  // namespace testsupport
