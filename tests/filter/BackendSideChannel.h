// A CUPS backend's side channel for the filter under test: answers device-ID requests.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zeltrak::test {

// The backend's end of a side channel on descriptor 4 of the filter. The
// n-th device-ID request is answered with the n-th of `deviceIds` (the last
// one again once they are used up); with none, requests are never answered,
// as when the printer behind a socket queue does not answer SNMP.
class BackendSideChannel {
public:
    explicit BackendSideChannel(std::string deviceId) : BackendSideChannel(std::vector<std::string>{deviceId}) {}
    explicit BackendSideChannel(std::vector<std::string> deviceIds);
    ~BackendSideChannel();
    BackendSideChannel(const BackendSideChannel&) = delete;
    BackendSideChannel& operator=(const BackendSideChannel&) = delete;

    // For FilterRun::descriptors: the filter's end on descriptor 4.
    std::pair<int, int> onFd4() const;
    int requests() const { return m_requests; }

private:
    void serve();

    std::vector<std::string> m_deviceIds;
    int m_fds[2] = {-1, -1};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

}  // namespace zeltrak::test
