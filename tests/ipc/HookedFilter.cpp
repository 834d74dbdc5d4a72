// Forking the filter and its side-channel backend around one socket pair.
#include "HookedFilter.h"

#include "common/RetryIO.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ipctest {

namespace {

constexpr int kSideChannelFd = 4;

std::thread drain(int fd, std::string& into)
{
    return std::thread([fd, &into] {
        zeltrak::io::read_to_end(fd, into);
        close(fd);
    });
}

// Puts `from` at descriptor `to` in a child, whatever number it had.
void place(int from, int to)
{
    if (from == to) {
        fcntl(to, F_SETFD, 0);
        return;
    }
    dup2(from, to);
}

pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::vector<std::pair<int, int>>& fds)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    // Move every source out of the way of the targets first.
    std::vector<std::pair<int, int>> moved;
    for (auto [from, to] : fds)
        moved.emplace_back(fcntl(from, F_DUPFD_CLOEXEC, 10), to);
    for (auto [from, to] : moved)
        place(from, to);
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

}  // namespace

HookedFilter::HookedFilter(const std::map<std::string, std::string>& env, const std::string& deviceId)
{
    int sc[2], in[2], out[2], err[2], backendOut[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sc) || pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) ||
        pipe2(err, O_CLOEXEC) || pipe2(backendOut, O_CLOEXEC))
        throw std::runtime_error("socketpair/pipe");

    std::vector<std::string> envStrings;
    for (auto& [k, v] : env)
        envStrings.push_back(k + "=" + v);
    for (const char* pass : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        if (const char* value = getenv(pass))
            envStrings.push_back(std::string(pass) + "=" + value);
    }

    int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
    m_backend = spawn({ZELTRAK_SIDE_CHANNEL_BACKEND, deviceId}, envStrings,
                      {{devnull, 0}, {backendOut[1], 1}, {sc[1], kSideChannelFd}});
    m_filter = spawn({ZELTRAK_FILTER_BINARY, "7", "alice", "report", "1", ""}, envStrings,
                     {{in[0], 0}, {out[1], 1}, {err[1], 2}, {sc[0], kSideChannelFd}});
    for (int fd : {sc[0], sc[1], in[0], out[1], err[1], backendOut[1], devnull})
        close(fd);
    m_stdin = in[1];
    m_outReader = drain(out[0], m_out);
    m_errReader = drain(err[0], m_err);
    m_backendReader = drain(backendOut[0], m_backendOut);
}

bool HookedFilter::feed(const std::string& data)
{
    return zeltrak::io::write_full(m_stdin, data.data(), data.size());
}

int HookedFilter::finish()
{
    if (m_status >= 0)
        return m_status;
    if (m_stdin >= 0)
        close(m_stdin);
    m_stdin = -1;
    int status = 0;
    while (waitpid(m_filter, &status, 0) < 0 && errno == EINTR) {
    }
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_outReader.join();
    m_errReader.join();
    // The filter's end of the side channel is closed now: the backend ends.
    int backendStatus = 0;
    while (waitpid(m_backend, &backendStatus, 0) < 0 && errno == EINTR) {
    }
    m_backendReader.join();
    return m_status;
}

HookedFilter::~HookedFilter()
{
    if (m_status < 0) {
        kill(m_filter, SIGKILL);
        finish();
    }
}

}  // namespace ipctest
