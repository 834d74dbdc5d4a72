// The real zeltrakfilter run the way CUPS runs it on a USB queue: with a backend answering the side channel on fd 4.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <thread>

namespace ipctest {

// Starts the filter (job 7, user "alice", title "report", copies 1, no
// options, raster on standard input) and, beside it, the side-channel
// backend that answers device-ID requests with `deviceId`. The raster is
// fed by the test, in pieces if it likes, so the job lasts as long as the
// test wants.
class HookedFilter {
public:
    HookedFilter(const std::map<std::string, std::string>& env, const std::string& deviceId);
    ~HookedFilter();
    HookedFilter(const HookedFilter&) = delete;
    HookedFilter& operator=(const HookedFilter&) = delete;

    bool feed(const std::string& data);
    // Ends the raster and waits for the filter: its exit status.
    int finish();

    const std::string& out() const { return m_out; }
    const std::string& err() const { return m_err; }
    // The backend's "served N" line, once finish() returned.
    const std::string& backendReport() const { return m_backendOut; }

private:
    pid_t m_filter = -1;
    pid_t m_backend = -1;
    int m_stdin = -1;
    int m_status = -1;
    std::thread m_outReader, m_errReader, m_backendReader;
    std::string m_out, m_err, m_backendOut;
};

}  // namespace ipctest
