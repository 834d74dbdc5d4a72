// Runs a command with a CUPS side channel on descriptor 4 whose backend
// takes every request and never answers: a socket queue whose printer does
// not answer SNMP. Exits with the command's status.
//   silent_side_channel COMMAND [ARG...]
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: silent_side_channel COMMAND [ARG...]\n");
        return 2;
    }
    int fds[2];
    if (socketpair(AF_LOCAL, SOCK_STREAM, 0, fds) != 0) {
        std::perror("silent_side_channel: socketpair");
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 4);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[1], &actions, nullptr, argv + 1, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        std::fprintf(stderr, "silent_side_channel: cannot run %s\n", argv[1]);
        return 2;
    }
    // Read and drop the requests until the command has ended.
    int status = 0;
    bool open = true;
    for (;;) {
        pollfd p{open ? fds[0] : -1, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
            char buf[256];
            if (read(fds[0], buf, sizeof buf) <= 0)
                open = false;
        }
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return 2;
    }
    close(fds[0]);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
