// One SNMP exchange over a UDP socket: the sends, then the replies within the time budget.
#include "device/SnmpHandler.h"

#include "device/NetTunables.h"
#include "device/SnmpDeviceId.h"
#include "device/SnmpRequest.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

constexpr int kReceiveTimeoutSeconds = 5;
constexpr useconds_t kPauseBetweenSendsUs = 30;

class UdpSocket {
public:
    explicit UdpSocket(int family) : m_fd(::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~UdpSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

bool send_request(int fd, bool ipv6, const char* address, int port)
{
    if (!address)
        return false;
    sockaddr_storage to {};
    socklen_t toLength = 0;
    if (ipv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&to);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(static_cast<uint16_t>(port));
        if (inet_pton(AF_INET6, address, &a->sin6_addr) != 1)
            return false;
        toLength = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&to);
        a->sin_family = AF_INET;
        a->sin_port = htons(static_cast<uint16_t>(port));
        if (inet_pton(AF_INET, address, &a->sin_addr) != 1)
            return false;
        toLength = sizeof *a;
    }
    ssize_t n = ::sendto(fd, oid_data, sizeof oid_data, 0, reinterpret_cast<sockaddr*>(&to), toLength);
    return n == static_cast<ssize_t>(sizeof oid_data);
}

void address_text(const sockaddr_storage& from, char (&out)[256])
{
    out[0] = '\0';
    if (from.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&from)->sin6_addr, out, sizeof out);
    else if (from.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&from)->sin_addr, out, sizeof out);
}

// Discovery: the reply's device ID replaces the raw datagram in the buffer.
void hand_over(snmp_data_t* data, int capacity)
{
    if (!parseForDeviceId(reinterpret_cast<const unsigned char*>(data->buffer), data->size, data->buffer, capacity))
        return;
    if (data->callback)
        data->callback(data->source, data->buffer, static_cast<int>(std::strlen(data->buffer)), data->context);
}

}  // namespace

int snmp_handler(snmp_data_t* data, const char* const* addresses, int count)
{
    if (!data || !addresses || count <= 0 || !data->buffer || data->size <= 0)
        return -1;
    const bool ipv6 = data->ipv6 != 0;
    UdpSocket socket(ipv6 ? AF_INET6 : AF_INET);
    if (socket.fd() < 0)
        return -1;
    if (data->mode == 1) {
        int on = 1;
        ::setsockopt(socket.fd(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    }
    timeval receiveTimeout {kReceiveTimeoutSeconds, 0};
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &receiveTimeout, sizeof receiveTimeout);

    const int port = zeltrak::net::snmp_port();
    bool lastSent = false;
    for (int i = 0; i < count; ++i) {
        lastSent = send_request(socket.fd(), ipv6, addresses[i], port);
        ::usleep(kPauseBetweenSendsUs);
    }
    if (!lastSent)
        return -1;

    const int capacity = data->size;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(zeltrak::net::snmp_reply_budget_ms(count));
    while (data->running) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            data->running = 0;
            break;
        }
        pollfd pfd {socket.fd(), POLLIN, 0};
        const int ready = ::poll(&pfd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0) {
            data->running = 0;
            break;
        }
        sockaddr_storage from {};
        socklen_t fromLength = sizeof from;
        // MSG_DONTWAIT: the readiness may have gone (a datagram with a bad
        // checksum is dropped after poll saw it).
        const ssize_t n = ::recvfrom(socket.fd(), data->buffer, static_cast<size_t>(capacity), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n <= 0)
            continue;
        data->size = static_cast<int>(n);
        address_text(from, data->source);
        if (data->mode == 0)
            data->running = 0;
        else if (data->mode == 1)
            hand_over(data, capacity);
    }
    return 0;
}
