// posix_spawn of a program with captured output and no shell in between.
#include "common/RunProgram.h"

#include "common/RetryIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's inherited environment, which merged_environment walks to build the child's
// environment.
extern char** environ;

namespace zeltrak {

namespace {

// Keeps each inherited entry unless some extra entry has the same name, then appends every extra
// entry. The name is the text before the first '=', or the whole entry when it holds none. For
// example, with LANG=de_DE inherited and extra {"LANG=C"}, the old entry is dropped and LANG=C
// ends the list.
std::vector<std::string> merged_environment(const std::vector<std::string>& extra)
{
    std::vector<std::string> result;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        size_t nameLen = eq ? static_cast<size_t>(eq - *e) : std::strlen(*e);
        bool replaced = false;
        for (const std::string& x : extra) {
            if (x.size() > nameLen && x.compare(0, nameLen, *e, nameLen) == 0 && x[nameLen] == '=') {
                replaced = true;
                break;
            }
        }
        if (!replaced)
            result.emplace_back(*e);
    }
    result.insert(result.end(), extra.begin(), extra.end());
    return result;
}

// Builds the null-terminated char* array that posix_spawnp expects. The pointers point into words,
// so words must stay alive and unchanged until the spawn returns.
std::vector<char*> pointers(std::vector<std::string>& words)
{
    std::vector<char*> p;
    p.reserve(words.size() + 1);
    for (std::string& w : words)
        p.push_back(w.data());
    p.push_back(nullptr);
    return p;
}

}  // namespace

int run_program(const std::vector<std::string>& argv, const RunOptions& options, std::string* out)
{
    if (argv.empty())
        return -1;
    int pipeFds[2] = {-1, -1};
    // A negative stdoutFd means the output is captured through a pipe.
    const bool capture = options.stdoutFd < 0;
    // O_CLOEXEC keeps both pipe ends out of the child; the child still gets the write end as its
    // fd 1 through the dup2 action.
    if (capture && pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, capture ? pipeFds[1] : options.stdoutFd, 1);
    if (options.stderrFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, options.stderrFd, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> args(argv);
    std::vector<std::string> env = merged_environment(options.env);
    std::vector<char*> argp = pointers(args);
    std::vector<char*> envp = pointers(env);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end now, or the read loop below would never see end of file.
    if (capture)
        close(pipeFds[1]);
    if (rc != 0) {
        if (capture)
            close(pipeFds[0]);
        return -1;
    }

    // The pipe is drained to end of file even when out is null, so the child never blocks on a
    // full pipe before waitpid.
    if (capture) {
        char buf[4096];
        for (;;) {
            const ssize_t n = io::read_retry(pipeFds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            if (out)
                out->append(buf, static_cast<size_t>(n));
        }
        close(pipeFds[0]);
    }

    int status = 0;
    // Returns the raw wait status, for the caller to decode with WIFEXITED and WEXITSTATUS.
    if (io::retry_eintr([&] { return waitpid(pid, &status, 0); }) < 0)
        return -1;
    return status;
}

}  // namespace zeltrak
