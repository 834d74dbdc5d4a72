// The scripted UDP peer and the silent socket of the SNMP tests.
#include "ScriptedAgent.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace snmptest {

namespace {

// Accepts an IPv4 or IPv6 literal, binds a UDP socket there and reports the bound port, which
// differs from port only when port is 0. Returns -1 for an address that is neither, or when socket
// or bind fails. SOCK_CLOEXEC keeps the descriptor out of programs the tests start.
int bind_udp(const std::string& address, int port, int& boundPort)
{
    sockaddr_storage where {};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&where);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&where);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        length = sizeof *v6;
    } else {
        return -1;
    }
    int fd = ::socket(where.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&where), length) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    sockaddr_storage bound {};
    socklen_t boundLength = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                  : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return fd;
}

// The scripted reply with the request-id its replies are built with
// (02 04 66 02 52 0B) replaced by the one the request carried, as an agent
// echoes it.
std::vector<uint8_t> with_request_id(const std::vector<uint8_t>& reply, const uint8_t* request, ssize_t requestLength)
{
    constexpr ssize_t kIdAt = 15;  // 02 04 and four bytes, in the client's request
    const uint8_t scripted[] = {0x02, 0x04, 0x66, 0x02, 0x52, 0x0B};
    // The request must reach past byte 20 and hold 02 04 at bytes 15 and 16; otherwise the reply
    // goes out as scripted.
    if (requestLength < kIdAt + 6 || request[kIdAt] != 0x02 || request[kIdAt + 1] != 0x04)
        return reply;
    std::vector<uint8_t> out = reply;
    // Only the first occurrence of the scripted sequence is rewritten: its four bytes after 02 04
    // take the request's bytes 17 to 20. A reply without the sequence is sent unchanged.
    auto at = std::search(out.begin(), out.end(), std::begin(scripted), std::end(scripted));
    if (at != out.end())
        std::copy(request + kIdAt + 2, request + kIdAt + 6, at + 2);
    return out;
}

}  // namespace

ScriptedAgent::ScriptedAgent(const std::string& address, int port, std::vector<std::vector<uint8_t>> replies,
                             bool echoRequestId)
    : m_replies(std::move(replies)), m_echoRequestId(echoRequestId)
{
    // The thread starts only after every member is set and only when the bind worked; otherwise
    // m_fd stays negative and nothing answers.
    m_fd = bind_udp(address, port, m_port);
    if (m_fd >= 0)
        m_thread = std::thread([this] { serve(); });
}

ScriptedAgent::~ScriptedAgent()
{
    // serve polls with a 50 ms timeout, so it sees m_stop within about that time. The socket is
    // closed only after the join, so the thread never uses a closed descriptor.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<std::vector<uint8_t>> ScriptedAgent::requests() const
{
    // A copy taken under the lock, since serve appends from its own thread.
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_requests;
}

void ScriptedAgent::serve()
{
    std::vector<uint8_t> buffer(65536);
    while (!m_stop) {
        pollfd pfd {m_fd, POLLIN, 0};
        // A timeout or error just loops back to check m_stop.
        if (::poll(&pfd, 1, 50) <= 0)
            continue;
        sockaddr_storage from {};
        socklen_t fromLength = sizeof from;
        // MSG_DONTWAIT keeps the thread from waiting here, so it goes on checking m_stop.
        ssize_t n = ::recvfrom(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                               &fromLength);
        if (n < 0)
            continue;
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_requests.emplace_back(buffer.begin(), buffer.begin() + n);
        }
        // Every request, whatever its content, gets all scripted replies in order, each sent back
        // to its sender; with none scripted it gets no answer.
        for (const auto& scripted : m_replies) {
            const std::vector<uint8_t> reply = m_echoRequestId ? with_request_id(scripted, buffer.data(), n) : scripted;
            ::sendto(m_fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    }
}

SilentSocket::SilentSocket(const std::string& address)
{
    // Bound to a port the kernel chooses; it never sends anything.
    m_fd = bind_udp(address, 0, m_port);
}

SilentSocket::~SilentSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::vector<std::vector<uint8_t>> SilentSocket::take()
{
    std::vector<std::vector<uint8_t>> got;
    std::vector<uint8_t> buffer(65536);
    // Drains every datagram already queued without waiting. The first failed recv, normally on an
    // empty queue, ends the loop, so an empty result means nothing arrived.
    for (;;) {
        ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n < 0)
            break;
        got.emplace_back(buffer.begin(), buffer.begin() + n);
    }
    return got;
}

}  // namespace snmptest
