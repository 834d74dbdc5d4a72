// Starting, feeding, reading, stopping and reaping child processes.
#include "ChildProcess.h"

#include "common/RetryIO.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

namespace {

// Descriptors of this process move to at least this number before the
// spawn, so no source is overwritten by another source's target.
constexpr int kFirstFreeDescriptor = 20;

// Turns one stream choice into a spawn file action on descriptor target (0, 1 or 2); pipeEnd is
// only read for Pipe. Inherit adds nothing, so the child keeps this process's descriptor. A pipe
// hands the child the read end for its input and the write end for its output. Output duplicates
// the child's descriptor 1 as it stands when the action runs, so it follows whatever the earlier
// out action did to it.
void add_stream(posix_spawn_file_actions_t& actions, const Stream& stream, int target, int pipeEnd[2], bool toChild)
{
    switch (stream.kind) {
    case Stream::Inherit:
        break;
    case Stream::Null:
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null", toChild ? O_RDONLY : O_WRONLY, 0);
        break;
    case Stream::File:
        posix_spawn_file_actions_addopen(&actions, target, stream.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
    case Stream::Pipe:
        posix_spawn_file_actions_adddup2(&actions, toChild ? pipeEnd[0] : pipeEnd[1], target);
        break;
    case Stream::Output:
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, target);
        break;
    }
}

#ifdef ZELTRAK_CROSS_EMULATOR
// The ELF machine of a program file (a 64-bit ELF file with an
// interpreter), 0 for anything else.
unsigned elf_program_machine(const char* path)
{
    // O_CLOEXEC keeps this descriptor out of any program spawned while the file is open.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    Elf64_Ehdr header {};
    unsigned machine = 0;
    // A short read, a wrong magic or a 32-bit class all leave machine at 0.
    if (::pread(fd, &header, sizeof header, 0) == ssize_t(sizeof header) &&
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64) {
        // The scan stops at the first PT_INTERP segment or at the first short read.
        for (unsigned i = 0; i < header.e_phnum && machine == 0; ++i) {
            Elf64_Phdr segment {};
            if (::pread(fd, &segment, sizeof segment, off_t(header.e_phoff + i * sizeof segment)) !=
                ssize_t(sizeof segment))
                break;
            if (segment.p_type == PT_INTERP)
                machine = header.e_machine;
        }
    }
    ::close(fd);
    return machine;
}

// A cross-built test runs under the emulator its build names, and the
// programs of its build need the same: the kernel cannot start them. The
// emulator goes before the first program of the build in the command, also
// behind a wrapper of the machine's own (prlimit); the machine's own tools
// (cupsd, jbgtopbm) start as they are.
std::vector<std::string> with_emulator(const std::vector<std::string>& argv)
{
    // Static, so the test's own executable is examined once per process; 0 means its machine is
    // unknown and no command is changed.
    static const unsigned ownMachine = elf_program_machine("/proc/self/exe");
    std::vector<std::string> command = argv;
    if (ownMachine == 0)
        return command;
    // Only arguments containing a slash are examined, so names found through PATH, such as
    // prlimit, are never wrapped. Only the first matching argument gets the emulator in front of
    // it, e.g. {"prlimit", "-n", "/b/tool"} becomes {"prlimit", "-n", emulator words, "/b/tool"}.
    const auto program = std::find_if(command.begin(), command.end(), [](const std::string& a) {
        return a.find('/') != std::string::npos && elf_program_machine(a.c_str()) == ownMachine;
    });
    if (program == command.end())
        return command;
    std::vector<std::string> emulator;
    const std::string words = ZELTRAK_CROSS_EMULATOR;
    // Splits the emulator setting on single spaces and skips empty pieces, so "emu  -L /s" yields
    // {"emu", "-L", "/s"}; find returning npos is clamped to the size, ending the loop.
    for (size_t start = 0; start < words.size();) {
        const size_t end = std::min(words.find(' ', start), words.size());
        if (end > start)
            emulator.push_back(words.substr(start, end - start));
        start = end + 1;
    }
    command.insert(program, emulator.begin(), emulator.end());
    return command;
}
#else
// Returns argv itself. The cross version returns a new vector, which the const reference in the
// constructor keeps alive.
const std::vector<std::string>& with_emulator(const std::vector<std::string>& argv)
{
    return argv;
}
#endif

}  // namespace

ChildOptions output_to_files(const std::string& out, const std::string& err)
{
    ChildOptions o;
    o.out = Stream::file(out);
    o.err = Stream::file(err);
    return o;
}

namespace {

ChildOptions with_environment(const std::map<std::string, std::string>& env)
{
    ChildOptions o;
    o.env = env;
    return o;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env)
    : ChildProcess(argv, with_environment(env))
{
}

// Every failure leaves m_error set and returns from the constructor; an empty argv returns before
// any pipe is made.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, ChildOptions options)
{
    if (argv.empty()) {
        m_error = "no program";
        return;
    }
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    // Pipes exist only for Pipe streams. O_CLOEXEC keeps every end out of the child except those
    // dup2 places on 0, 1 or 2. If a later pipe2 fails, the ends already made are closed below,
    // and unused slots stay -1.
    if ((options.in.kind == Stream::Pipe && pipe2(in, O_CLOEXEC) != 0) ||
        (options.out.kind == Stream::Pipe && pipe2(out, O_CLOEXEC) != 0) ||
        (options.err.kind == Stream::Pipe && pipe2(err, O_CLOEXEC) != 0)) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            if (fd >= 0)
                close(fd);
        return;
    }

    std::vector<std::string> envStrings;
    // Inherited entries are dropped when env overrides their name or unsetEnv lists it; an entry
    // without '=' counts as a name in full.
    if (!options.cleanEnvironment) {
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (!options.env.count(name) &&
                std::find(options.unsetEnv.begin(), options.unsetEnv.end(), name) == options.unsetEnv.end())
                envStrings.push_back(entry);
        }
    }
    // Overrides follow the inherited entries, in the map's sorted order.
    for (const auto& [name, value] : options.env)
        envStrings.push_back(name + "=" + value);
    const std::vector<std::string>& command = with_emulator(argv);
    // args and envp point into command and envStrings, which must outlive the spawn call.
    std::vector<char*> args, envp;
    for (const std::string& a : command)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Order matters: out is set up before err, so an err of Output lands where the child's stdout
    // went.
    add_stream(actions, options.in, 0, in, true);
    add_stream(actions, options.out, 1, out, false);
    add_stream(actions, options.err, 2, err, false);
    // Each source is first copied to a descriptor of at least 20. With a swap such as {5→3, 3→5},
    // a direct dup2(5, 3) would destroy 3 before it is copied to 5. The copies carry
    // close-on-exec, and dup2 clears it on their targets.
    std::vector<int> moved;
    for (auto [from, to] : options.descriptors) {
        int copy = fcntl(from, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
        moved.push_back(copy);
        posix_spawn_file_actions_adddup2(&actions, copy, to);
    }
    // Without a slash in the first word the program is searched in PATH; that word may be the
    // emulator's.
    int rc = command[0].find('/') == std::string::npos
                 ? posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), envp.data())
                 : posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    for (int fd : moved)
        if (fd >= 0)
            close(fd);
    // The parent closes the child's pipe ends, so its reads see end of file once the child and its
    // descendants close theirs.
    for (int fd : {in[0], out[1], err[1]})
        if (fd >= 0)
            close(fd);
    m_in = in[1];
    m_out.fd = out[0];
    m_err.fd = err[0];
    // posix_spawn returns the error number instead of setting errno, hence strerror(rc).
    if (rc != 0) {
        m_pid = -1;
        m_error = "cannot start " + argv[0] + ": " + std::strerror(rc);
        closeInput();
        for (Pipe* p : {&m_out, &m_err}) {
            if (p->fd >= 0)
                close(p->fd);
            p->fd = -1;
        }
    }
}

// A child not yet reaped (m_status < 0) is killed and reaped, so none outlives the object as a
// zombie.
ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && m_status < 0) {
        kill(m_pid, SIGKILL);
        wait();
    }
    closeInput();
    for (Pipe* p : {&m_out, &m_err})
        if (p->fd >= 0)
            close(p->fd);
}

// Fails when input was never a pipe or is already closed.
bool ChildProcess::write(const std::string& text)
{
    return m_in >= 0 && zeltrak::io::write_full(m_in, text.data(), text.size());
}

void ChildProcess::closeInput()
{
    if (m_in >= 0)
        close(m_in);
    m_in = -1;
}

// Reads whatever the pipes have within timeoutMs (-1: until both end).
void ChildProcess::drain(int timeoutMs)
{
    // Each round reads one chunk of up to 4096 bytes from each ready pipe. With timeoutMs 0 the
    // function makes a single round. A positive timeout applies afresh to every round, so the
    // total wait can exceed it. End of file or a read error closes that pipe, and poll ignores
    // descriptors of -1.
    for (;;) {
        struct pollfd fds[2] = {{m_out.fd, POLLIN, 0}, {m_err.fd, POLLIN, 0}};
        if (m_out.fd < 0 && m_err.fd < 0)
            return;
        int ready = poll(fds, 2, timeoutMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return;
        Pipe* pipes[2] = {&m_out, &m_err};
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[4096];
            ssize_t n = zeltrak::io::read_retry(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                pipes[i]->text.append(buf, static_cast<size_t>(n));
            } else {
                close(pipes[i]->fd);
                pipes[i]->fd = -1;
            }
        }
        if (timeoutMs == 0)
            return;
    }
}

// done is checked before each wait. Each poll lasts at most 50 ms, so done is seen soon after new
// text arrives. The function returns false once both pipes have ended or the limit has passed.
bool ChildProcess::readUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if ((m_out.fd < 0 && m_err.fd < 0) || left.count() <= 0)
            return false;
        struct pollfd fds[2] = {{m_out.fd, POLLIN, 0}, {m_err.fd, POLLIN, 0}};
        if (poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 50))) > 0)
            drain(0);
    }
    return true;
}

// waitpid with WNOHANG returns 0 while the child runs, which fails the pid check and returns
// false. A child killed by a signal reports 128 plus its number, e.g. 137 for SIGKILL.
bool ChildProcess::reap(bool block)
{
    if (m_status >= 0)
        return true;
    if (m_pid <= 0)
        return false;
    int status = 0;
    pid_t got;
    while ((got = waitpid(m_pid, &status, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (got != m_pid)
        return false;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

// handedOut marks how much of the buffered text was already returned. The function blocks until a
// newline or end of file. After end of file it returns the unterminated rest once, then empty
// strings.
std::string ChildProcess::readLine()
{
    for (;;) {
        auto nl = m_out.text.find('\n', m_out.handedOut);
        if (nl != std::string::npos) {
            std::string line = m_out.text.substr(m_out.handedOut, nl - m_out.handedOut);
            m_out.handedOut = nl + 1;
            return line;
        }
        if (m_out.fd < 0) {
            std::string rest = m_out.text.substr(m_out.handedOut);
            m_out.handedOut = m_out.text.size();
            return rest;
        }
        char buf[4096];
        ssize_t n = zeltrak::io::read_retry(m_out.fd, buf, sizeof buf);
        if (n <= 0) {
            close(m_out.fd);
            m_out.fd = -1;
            continue;
        }
        m_out.text.append(buf, static_cast<size_t>(n));
    }
}

// A readable pipe may hold a partial line, so true does not guarantee that readLine returns
// without blocking.
bool ChildProcess::lineReady()
{
    if (m_out.text.find('\n', m_out.handedOut) != std::string::npos || m_out.fd < 0)
        return true;
    struct pollfd p {m_out.fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

// Input is closed first so a child reading stdin can finish. Output is drained to end of file
// before reaping, so a full pipe cannot stall the child.
int ChildProcess::wait()
{
    closeInput();
    drain(-1);
    reap(true);
    return m_status;
}

// On expiry m_timedOut is set and the child is killed; the untimed wait below then reaps it and
// collects its remaining output.
int ChildProcess::wait(std::chrono::milliseconds limit)
{
    closeInput();
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!reap(false) && m_pid > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            m_timedOut = true;
            kill(m_pid, SIGKILL);
            break;
        }
        // Pipes are read meanwhile, so a child writing much never blocks.
        if (m_out.fd >= 0 || m_err.fd >= 0)
            drain(static_cast<int>(std::min<long long>(left.count(), 20)));
        else
            usleep(5000);
    }
    return wait();
}

// The signal is sent only to a child not yet reaped; the result is wait's exit code.
int ChildProcess::stop(int sig)
{
    if (m_pid > 0 && m_status < 0)
        kill(m_pid, sig);
    return wait();
}

// Reaps without blocking, so a child found finished has its status recorded here.
bool ChildProcess::running()
{
    return m_pid > 0 && !reap(false);
}

}  // namespace testsupport
