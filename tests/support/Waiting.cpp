// Polling for a condition with a limit.
#include "Waiting.h"

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // cond is checked before each deadline test, so a condition that is already true returns at
    // once, even with a zero limit.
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
    // The child leaves through _exit, which skips the atexit handlers and static destructors it
    // inherited with the copied process.
    if (pid == 0)
        _exit(body());
    int status = 0;
    // Polls every 10 ms, so the limit is counted in sleeps, not wall time; a child killed by a
    // signal or exiting nonzero counts as failure.
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        usleep(10 * 1000);
    }
    kill(pid, SIGKILL);
    // Waiting after SIGKILL reaps the child so it does not stay a zombie.
    waitpid(pid, &status, 0);
    return false;
}

}  // namespace testsupport
