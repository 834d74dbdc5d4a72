// A program run as a child process: started with posix_spawn, stopped and always reaped.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace testsupport {

// Where one of the child's standard streams goes.
struct Stream {
    enum Kind { Inherit, Null, Pipe, File, Output };
    Kind kind = Inherit;
    std::string path;  // for File: created or truncated

    static Stream inherit() { return {}; }
    static Stream null() { return {Null, {}}; }
    static Stream pipe() { return {Pipe, {}}; }
    static Stream file(std::string p) { return {File, std::move(p)}; }
    // For standard error: wherever standard output goes, interleaved with it.
    static Stream output() { return {Output, {}}; }
};

struct ChildOptions {
    // Added to (or replacing entries of) this process's environment; with
    // cleanEnvironment the child gets only these.
    std::map<std::string, std::string> env;
    bool cleanEnvironment = false;
    // Names taken out of the inherited environment.
    std::vector<std::string> unsetEnv;
    Stream in = Stream::null();
    Stream out = Stream::pipe();
    Stream err = Stream::inherit();
    // Descriptors of this process put at fixed numbers in the child
    // (source, target), whatever numbers the sources have.
    std::vector<std::pair<int, int>> descriptors;
};

// Standard output and error into files (created or truncated), the rest as
// by default.
ChildOptions output_to_files(const std::string& out, const std::string& err);

// argv[0] is a path or a name looked up in PATH. The destructor kills a
// child that still runs (SIGKILL) and reaps it; no child outlives its object.
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv, ChildOptions options = {});
    // The common case: output to a pipe, this environment plus env.
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False when the program could not be started; error() says why.
    bool started() const { return m_pid > 0 || m_status >= 0; }
    const std::string& error() const { return m_error; }
    pid_t pid() const { return m_pid; }

    // Writes to the child's standard input (Stream::pipe()); false on failure.
    bool write(const std::string& text);
    // Closes the child's standard input, so it sees its end.
    void closeInput();

    // The next line of piped output ("" at its end), for children that
    // report while they run.
    std::string readLine();
    // True when a whole line (or the end) can be read without waiting.
    bool lineReady();

    // Reads the piped outputs until done() holds (true), or until they end
    // or limit passes (false), for children watched by what they print.
    bool readUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

    // Reads the piped outputs to their end and reaps the child: its exit
    // status, or 128 + signal.
    int wait();
    // As wait(), but kills the child (SIGKILL) when it has not ended within
    // limit; timedOut() then tells.
    int wait(std::chrono::milliseconds limit);
    bool timedOut() const { return m_timedOut; }
    // Sends sig (SIGTERM by default) and waits.
    int stop(int sig = 15);
    // True while the child runs (reaps it when it has ended).
    bool running();
    // The exit status once reaped, else -1.
    int status() const { return m_status; }

    // Piped standard output and error read so far (all of it after wait()).
    const std::string& output() const { return m_out.text; }
    const std::string& errors() const { return m_err.text; }

private:
    struct Pipe {
        int fd = -1;
        std::string text;     // everything read
        size_t handedOut = 0; // how much readLine has given back
    };

    void drain(int timeoutMs);
    bool reap(bool block);

    pid_t m_pid = -1;
    int m_in = -1;
    Pipe m_out;
    Pipe m_err;
    int m_status = -1;
    bool m_timedOut = false;
    std::string m_error;
};

}  // namespace testsupport
