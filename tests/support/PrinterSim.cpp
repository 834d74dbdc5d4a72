// Starting and stopping the simulated printer for a test.
#include "SimProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef ZELTRAK_PRINTERSIM
#error "ZELTRAK_PRINTERSIM must name zeltrak-printersim"
#endif

extern char** environ;

namespace simtest {

namespace {

constexpr auto kPatience = std::chrono::seconds(20);
constexpr auto kPoll = std::chrono::milliseconds(20);

pid_t spawn(const std::vector<std::string>& args, const std::string& outPath, const std::string& errPath)
{
    std::vector<std::string> all {ZELTRAK_PRINTERSIM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int exit_status(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

std::string make_temp_dir(const std::string& tag)
{
    std::string pattern = "/tmp/zeltrak-" + tag + ".XXXXXX";
    if (!mkdtemp(pattern.data()))
        return "";
    return pattern;
}

bool replace_file(const std::string& path, const std::string& content)
{
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out)
            return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

SimProcess::SimProcess(const std::vector<std::string>& args, const std::vector<std::string>& portFiles,
                       const std::string& dir)
    : m_outPath(dir + "/printersim.out"), m_errPath(dir + "/printersim.err")
{
    // An earlier run's port files would announce ports nobody listens on.
    for (const std::string& f : portFiles)
        std::remove(f.c_str());
    m_pid = spawn(args, m_outPath, m_errPath);
    if (m_pid < 0) {
        m_error = "cannot start " ZELTRAK_PRINTERSIM;
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_error = "the printer exited with status " + std::to_string(exit_status(status));
            return;
        }
        bool all = true;
        for (const std::string& f : portFiles)
            all = all && port(f) > 0;
        if (all) {
            m_ok = true;
            return;
        }
        std::this_thread::sleep_for(kPoll);
    }
    m_error = "no port files after 20 s";
}

SimProcess::~SimProcess()
{
    stop();
}

std::string SimProcess::error() const
{
    return m_error + "; stderr: " + err();
}

int SimProcess::port(const std::string& portFile)
{
    std::ifstream in(portFile);
    int value = 0;
    if (!(in >> value))
        return 0;
    return value;
}

bool SimProcess::wait_for_line(const std::string& line) const
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        std::istringstream lines(out());
        for (std::string l; std::getline(lines, l);) {
            if (l == line)
                return true;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

std::string SimProcess::out() const
{
    return read_file(m_outPath);
}

std::string SimProcess::err() const
{
    return read_file(m_errPath);
}

int SimProcess::stop()
{
    if (m_pid < 0)
        return -1;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return exit_status(status);
}

int run_to_end(const std::vector<std::string>& args, const std::string& dir)
{
    pid_t pid = spawn(args, dir + "/refused.out", dir + "/refused.err");
    if (pid < 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return exit_status(status);
}

std::unique_ptr<SimProcess> start_network_printer(const std::string& dir, const std::vector<std::string>& more)
{
    std::vector<std::string> args{"--model", "PC410DN", "--port", "0", "--port-file", dir + "/p.port",
                                  "--dir", dir + "/jobs", "--snmp-port", "0", "--snmp-port-file", dir + "/p.snmp"};
    args.insert(args.end(), more.begin(), more.end());
    auto sim = std::make_unique<SimProcess>(args, std::vector<std::string>{dir + "/p.port", dir + "/p.snmp"}, dir);
    if (sim->ok()) {
        setenv("ZELTRAK_SNMP_PORT", std::to_string(SimProcess::port(dir + "/p.snmp")).c_str(), 1);
        setenv("ZELTRAK_SNMP_SLACK_MS", "300", 1);
    }
    return sim;
}

}  // namespace simtest
