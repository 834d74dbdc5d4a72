// Starting, reading and stopping the job service stand-in.
#include "JobServiceProcess.h"

#include <csignal>
#include <fstream>

namespace ipctest {

JobServiceProcess::JobServiceProcess(const std::string& root, const std::vector<std::string>& options)
    : m_record(root + "/jobservice-requests.log")
{
    // Any log from an earlier run is removed, so requests() and count() see only this process's
    // lines.
    std::remove(m_record.c_str());
    std::vector<std::string> argv = {ZELTRAK_JOBSERVICE, "--record", m_record};
    argv.insert(argv.end(), options.begin(), options.end());
    m_process = std::make_unique<testsupport::ChildProcess>(argv, std::map<std::string, std::string>{
                                                                     {"ZELTRAK_ROOT", root}});
    // Blocks until the service's first output line. It counts as ready only if that line starts
    // with "ready ".
    m_ready = m_process->readLine().rfind("ready ", 0) == 0;
}

JobServiceProcess::~JobServiceProcess()
{
    // SIGTERM, then wait, so the process is reaped before the object goes away.
    kill(m_process->pid(), SIGTERM);
    m_process->wait();
}

std::vector<std::string> JobServiceProcess::requests() const
{
    std::vector<std::string> lines;
    std::ifstream in(m_record);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

int JobServiceProcess::count(const std::string& prefix) const
{
    // Counts the log lines that start with prefix; the log is read again on every call.
    int n = 0;
    for (const std::string& line : requests())
        n += line.rfind(prefix, 0) == 0;
    return n;
}

}  // namespace ipctest
