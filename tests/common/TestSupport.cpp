// Temporary trees, file helpers and the driven helper process for the tests.
#include "TestSupport.h"

#include "common/RetryIO.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef ZELTRAK_TEST_HELPER
#error "ZELTRAK_TEST_HELPER must name the helper program"
#endif

namespace testsupport {

TempDir::TempDir()
{
    // mkdtemp rewrites the XXXXXX in place, so the pattern has to be a writable array and not a
    // string literal.
    char pattern[] = "/tmp/zeltrak-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made)
        throw std::runtime_error("mkdtemp failed");
    m_path = made;
    // Other users (lp in the CUPS tests) must be able to look inside.
    chmod(m_path.c_str(), 0755);
}

TempDir::~TempDir()
{
    // The error_code overload keeps the destructor from throwing; a removal failure is ignored.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

ScopedRoot::ScopedRoot(const std::string& root)
{
    // Whether the variable existed at all is remembered, so an old value that was set but empty is
    // restored as empty and not removed.
    if (const char* old = std::getenv("ZELTRAK_ROOT")) {
        m_had = true;
        m_old = old;
    }
    if (root.empty())
        unsetenv("ZELTRAK_ROOT");
    else
        setenv("ZELTRAK_ROOT", root.c_str(), 1);
}

ScopedRoot::~ScopedRoot()
{
    if (m_had)
        setenv("ZELTRAK_ROOT", m_old.c_str(), 1);
    else
        unsetenv("ZELTRAK_ROOT");
}

// A file that is missing or cannot be read yields "".
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A final newline adds no empty line: "a\nb\n" gives {"a","b"}, "a\n\nb" gives {"a","","b"}, and
// "" gives an empty vector.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        auto nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

mode_t file_mode(const std::string& path)
{
    struct stat st {};
    // lstat reports a symlink's own mode, not its target's; masking with 07777 keeps the
    // permission, setuid, setgid and sticky bits, so a 0666 file gives 0666.
    if (lstat(path.c_str(), &st) != 0)
        return static_cast<mode_t>(-1);
    return st.st_mode & 07777;
}

bool exists(const std::string& path)
{
    struct stat st {};
    // Because lstat is used, a dangling symlink still counts as existing.
    return lstat(path.c_str(), &st) == 0;
}

void make_dirs(const std::string& path)
{
    std::filesystem::create_directories(path);
}

bool relocation_built_in()
{
#ifdef ZELTRAK_TEST_ROOT
    return true;
#else
    return false;
#endif
}

Helper::Helper(const std::vector<std::string>& args)
{
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps these pipe ends out of the helper; the copies dup2 makes on 0 and 1 do
    // not carry the flag, so only those two survive execv.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(ZELTRAK_TEST_HELPER));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(ZELTRAK_TEST_HELPER, argv.data());
        // _exit(127) ends a child whose exec failed without running the parent's exit handlers or
        // flushing its stdio buffers.
        _exit(127);
    }
    // The parent closes the child's ends so that reading m_out sees end of file once the helper
    // exits.
    close(toChild[0]);
    close(fromChild[1]);
    m_in = toChild[1];
    m_out = fromChild[0];
}

Helper::~Helper()
{
    if (m_in >= 0)
        close(m_in);  // the helper ends at end of input
    if (m_pid > 0) {
        int status;
        waitpid(m_pid, &status, 0);
    }
    if (m_out >= 0)
        close(m_out);
}

void Helper::send(const std::string& command)
{
    std::string line = command + "\n";
    // A short write is treated as a failure; nothing is retried.
    if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("helper write failed");
}

std::string Helper::answer()
{
    for (;;) {
        // Bytes after the first newline stay in m_buffer for the next call.
        auto nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return line;
        }
        char buf[256];
        ssize_t n = zeltrak::io::read_retry(m_out, buf, sizeof buf);
        // At end of file or on a read error the answer is ""; a partial line without a newline
        // stays in the buffer.
        if (n <= 0)
            return "";
        m_buffer.append(buf, static_cast<size_t>(n));
    }
}

bool Helper::answerReady()
{
    if (m_buffer.find('\n') != std::string::npos)
        return true;
    // A zero timeout only tests readability, so true can also mean end of file or a partial line.
    struct pollfd p {m_out, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

std::string Helper::call(const std::string& command)
{
    send(command);
    return answer();
}

void Helper::kill()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        int status;
        waitpid(m_pid, &status, 0);
        // Resetting the pid keeps the destructor from waiting for a child that has already been
        // reaped.
        m_pid = -1;
    }
}

bool has_blocked_flock_waiter(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return false;
    // In /proc/locks, lines with "->" are blocked waiters, and the file appears as
    // MAJOR:MINOR:INODE. Matching the suffix ":" + inode means inode 1234 matches "08:02:1234" but
    // not "08:02:51234".
    const std::string inode = ":" + std::to_string(st.st_ino);
    std::istringstream locks(read_file("/proc/locks"));
    std::string line;
    while (std::getline(locks, line)) {
        if (line.find("->") == std::string::npos || line.find("FLOCK") == std::string::npos)
            continue;
        std::istringstream fields(line);
        std::string field;
        while (fields >> field) {
            if (field.size() > inode.size() && field.compare(field.size() - inode.size(), inode.size(), inode) == 0)
                return true;
        }
    }
    return false;
}

bool wait_until(const std::function<bool()>& cond)
{
    // The deadline is checked only after cond fails, so a cond that becomes true at any point
    // still gives true.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool finishes_within(int timeoutMs, const std::function<int()>& body)
{
    const pid_t pid = fork();
    // body's return value becomes the child's exit status, of which only the low 8 bits reach the
    // parent.
    if (pid == 0)
        _exit(body());
    int status = 0;
    // The child is polled every 10 ms, so the timeout is rounded up to a multiple of 10; a child
    // ended by a signal counts as failing.
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        usleep(10 * 1000);
    }
    // The child is reaped after the kill so it does not linger as a zombie.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return false;
}

}  // namespace testsupport
