// Starting and stopping a private cupsd, adding queues and jobs without a shell.
#include "PrivateCupsd.h"

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#ifndef ZELTRAK_SOURCE_DIR
#error "ZELTRAK_SOURCE_DIR must name the source tree"
#endif

namespace testsupport {

// Fails early when not root, leaving m_ok false and m_work empty, so the destructor runs no stop
// script and removes nothing.
PrivateCupsd::PrivateCupsd()
{
    if (geteuid() != 0) {
        m_error = "a private cupsd needs root";
        return;
    }
    // mkdtemp replaces the six X's in place, so the pattern must be a writable array, and
    // afterwards it holds the created directory's name.
    char pattern[] = "/tmp/zeltrak-cupsd-XXXXXX";
    if (!mkdtemp(pattern)) {
        m_error = "mkdtemp failed";
        return;
    }
    m_work = pattern;
    // mkdtemp creates the directory with mode 0700; widening it to 0755 lets users other than the
    // owner reach files inside it.
    chmod(m_work.c_str(), 0755);
    // The helper script gets the work directory as its argument; a nonzero exit puts the script's
    // stdout and stderr into the error text.
    RunResult started = run({"bash", std::string(ZELTRAK_SOURCE_DIR) + "/scripts/cupsd-private.sh", "start", m_work});
    if (started.status != 0) {
        m_error = "cupsd-private.sh start failed: " + started.out + started.err;
        return;
    }
    m_socket = m_work + "/run/cups.sock";
    // The previous CUPS_SERVER is saved before useHere overwrites it, so the destructor can
    // restore it, or unset it if there was none.
    if (const char* old = std::getenv("CUPS_SERVER")) {
        m_hadServer = true;
        m_oldServer = old;
    }
    // The client side gets a configuration directory of its own, so no
    // lpoptions or client.conf of this machine changes the answers.
    std::filesystem::create_directories(m_work + "/client/home");
    setenv("CUPS_SERVERROOT", (m_work + "/client").c_str(), 1);
    setenv("HOME", (m_work + "/client/home").c_str(), 1);
    useHere();
    // m_ok becomes true only after every step above has succeeded.
    m_ok = true;
}

PrivateCupsd::~PrivateCupsd()
{
    // m_work is set only once mkdtemp has succeeded; errors from remove_all are swallowed by the
    // error_code overload so the destructor does not throw.
    if (!m_work.empty()) {
        run({"bash", std::string(ZELTRAK_SOURCE_DIR) + "/scripts/cupsd-private.sh", "stop", m_work});
        std::error_code ec;
        std::filesystem::remove_all(m_work, ec);
    }
    if (m_hadServer)
        setenv("CUPS_SERVER", m_oldServer.c_str(), 1);
    else
        unsetenv("CUPS_SERVER");
    // Once the environment is restored, the client must also drop its cached server, or later CUPS
    // calls would keep using the stopped scheduler's socket.
    cupsSetServer(nullptr);
}

void PrivateCupsd::useHere() const
{
    setenv("CUPS_SERVER", m_socket.c_str(), 1);
    // Forget the server name and connection the client may have cached.
    cupsSetServer(nullptr);
}

bool PrivateCupsd::addQueue(const std::string& name, const std::string& uri, const std::string& ppd)
{
    // Success is judged by lpadmin's exit status alone; its output is discarded.
    std::vector<std::string> argv = {"lpadmin", "-p", name, "-E", "-v", uri};
    if (!ppd.empty()) {
        argv.push_back("-P");
        argv.push_back(ppd);
    }
    return run(argv).status == 0;
}

int PrivateCupsd::submit(const std::string& queue, const std::string& title, bool hold)
{
    // One data file in the work directory serves every submission; it is written only on the first
    // call.
    const std::string data = m_work + "/job.txt";
    if (!std::filesystem::exists(data)) {
        FILE* f = fopen(data.c_str(), "w");
        if (!f)
            return -1;
        fputs("zeltrak test job\n", f);
        fclose(f);
        // 0644 makes the file readable by users other than the one that wrote it.
        chmod(data.c_str(), 0644);
    }
    // With hold, -H hold queues the job as held instead of letting it print.
    std::vector<std::string> argv = {"lp", "-d", queue, "-t", title, "-o", "raw"};
    if (hold) {
        argv.push_back("-H");
        argv.push_back("hold");
    }
    argv.push_back(data);
    RunResult r = run(argv);
    // "request id is QUEUE-ID (1 file(s))"
    const std::string marker = "request id is " + queue + "-";
    // Example: for queue "Q" and output "request id is Q-17 (1 file(s))", atoi starts right after
    // "Q-" and stops at the space, giving 17.
    auto at = r.out.find(marker);
    // A failed lp and output without the marker both give -1.
    if (r.status != 0 || at == std::string::npos)
        return -1;
    return std::atoi(r.out.c_str() + at + marker.size());
}

PrivateCupsd& shared_cupsd()
{
    // A function-local static is built on the first call (thread-safe since C++11) and destroyed
    // at program exit, which runs the stop and cleanup.
    static PrivateCupsd cupsd;
    return cupsd;
}

}  // namespace testsupport
