// Shared pieces of the common-services tests: temporary trees, files, the helper process.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sets ZELTRAK_ROOT (or removes it for "") for the lifetime of the object.
class ScopedRoot {
public:
    explicit ScopedRoot(const std::string& root);
    ~ScopedRoot();

private:
    std::string m_old;
    bool m_had = false;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& text);
std::vector<std::string> split_lines(const std::string& text);
mode_t file_mode(const std::string& path);  // permission bits, or (mode_t)-1
bool exists(const std::string& path);
void make_dirs(const std::string& path);

// True in builds that relocate the fixed system paths under $ZELTRAK_ROOT.
bool relocation_built_in();

// The helper program (tests/common/test_helper.cpp) in a child process,
// driven one command line at a time over its standard input and output.
class Helper {
public:
    explicit Helper(const std::vector<std::string>& args = {});
    ~Helper();
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;

    // Sends one command and waits for its answer line.
    std::string call(const std::string& command);
    void send(const std::string& command);
    // Waits for the next answer line ("" at end of output).
    std::string answer();
    // True when an answer line is ready now.
    bool answerReady();
    // Kills the child and reaps it.
    void kill();
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

// True while /proc/locks lists a process waiting for an flock on the file.
bool has_blocked_flock_waiter(const std::string& path);

// Runs body in a forked child: true when the child ended with status 0
// within timeoutMs; it is killed otherwise (something hangs).
bool finishes_within(int timeoutMs, const std::function<int()>& body);

// Polls cond until it is true; false after about 30 s (something hangs).
bool wait_until(const std::function<bool()>& cond);

}  // namespace testsupport
