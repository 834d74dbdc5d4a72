// The backend's end of the side channel: one answer per device-ID request.
#include "BackendSideChannel.h"

#include <cups/sidechannel.h>

#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace zeltrak::test {

// The serving thread is started last because serve reads m_fds and m_deviceIds; if socketpair
// fails the constructor throws before any thread exists, so no unjoined thread is left behind.
BackendSideChannel::BackendSideChannel(std::vector<std::string> deviceIds) : m_deviceIds(std::move(deviceIds))
{
    if (socketpair(AF_LOCAL, SOCK_STREAM, 0, m_fds) != 0)
        throw std::runtime_error("side channel: no socket pair");
    m_thread = std::thread([this] { serve(); });
}

// Shutting down the backend's end makes serve's blocking read return short, which ends its loop so
// join can return; both descriptors are closed only after join, while the thread can no longer use
// them.
BackendSideChannel::~BackendSideChannel()
{
    ::shutdown(m_fds[0], SHUT_RDWR);
    m_thread.join();
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

std::pair<int, int> BackendSideChannel::onFd4() const
{
    // Returned as (source, target) for FilterRun::descriptors, so the filter finds the other end
    // of the pair on CUPS_SC_FD.
    return {m_fds[1], CUPS_SC_FD};
}

void BackendSideChannel::serve()
{
    unsigned char request[4];
    // Requests are read four bytes at a time; end of stream, an error or a short read ends
    // serving. m_requests counts every request, including those left unanswered when no IDs were
    // given.
    while (::read(m_fds[0], request, sizeof request) == ssize_t(sizeof request)) {
        const size_t n = size_t(m_requests++);
        if (m_deviceIds.empty())
            continue;  // a printer that never answers
        // Past the list the last ID is reused: with IDs {A, B}, the third request (n = 2) is
        // answered with B.
        const std::string& id = m_deviceIds[n < m_deviceIds.size() ? n : m_deviceIds.size() - 1];
        // The reply echoes the request's command byte, then status OK and the ID length as a
        // big-endian 16-bit number: a 300-byte ID gives the bytes 0x01, 0x2C before the ID itself.
        std::string answer = {char(request[0]), char(CUPS_SC_STATUS_OK), char(id.size() >> 8), char(id.size() & 0xFF)};
        answer += id;
        if (::write(m_fds[0], answer.data(), answer.size()) != ssize_t(answer.size()))
            return;
    }
}

}  // namespace zeltrak::test
