// The real zeltrakfilter run the way CUPS runs it on a USB queue: with a backend answering the side channel on fd 4.
#pragma once

#include "ChildProcess.h"
#include "TempDir.h"

#include <map>
#include <memory>
#include <string>

namespace ipctest {

// Starts the filter (job 7, user "alice", title "report", copies 1, no
// options, raster on standard input) and, beside it, the side-channel
// backend that answers device-ID requests with `deviceId` (busy for
// `backendBusyMs` before it reads each request). The raster is
// fed by the test, in pieces if it likes, so the job lasts as long as the
// test wants.
class HookedFilter {
public:
    HookedFilter(const std::map<std::string, std::string>& env, const std::string& deviceId, int backendBusyMs = 0);
    ~HookedFilter();
    HookedFilter(const HookedFilter&) = delete;
    HookedFilter& operator=(const HookedFilter&) = delete;

    bool feed(const std::string& data);
    // Ends the raster and waits for the filter: its exit status.
    int finish();

    // What the filter wrote so far (all of it once finish() returned).
    std::string out() const;
    std::string err() const;
    // The backend's "served N" line, once finish() returned.
    std::string backendReport() const;

private:
    // The outputs go to files, so a filter that writes much while the test
    // waits between two pieces of raster never blocks.
    testsupport::TempDir m_dir;
    std::unique_ptr<testsupport::ChildProcess> m_backend;
    std::unique_ptr<testsupport::ChildProcess> m_filter;
};

}  // namespace ipctest
