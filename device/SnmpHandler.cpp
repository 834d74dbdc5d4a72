// One SNMP exchange over a UDP socket: the sends, then the replies within the time budget.
#include "device/SnmpHandler.h"

#include "device/NetTunables.h"
#include "device/SnmpBer.h"
#include "device/SnmpDeviceId.h"
#include "device/SnmpRequest.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/random.h>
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

// Where the request-id and the object identifier's content lie in oid_data.
constexpr size_t kRequestIdOffset = 17;
constexpr size_t kRequestIdSize = 4;
constexpr size_t kOidOffset = 33;
constexpr size_t kOidSize = 15;

// The request with a request-id of its own, so only its answer matches.
struct Request {
    unsigned char bytes[kSnmpRequestLength];
    long id;
};

Request make_request()
{
    uint32_t random = 0;
    if (getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random)
        random = std::random_device {}();
    // A positive four-byte INTEGER (first byte 0x01..0x7F), so an agent that
    // re-encodes the value in its shortest form gives the same bytes back.
    random = (random & 0x7FFFFFFFu) | 0x01000000u;
    Request r {};
    std::memcpy(r.bytes, oid_data, sizeof r.bytes);
    for (size_t i = 0; i < kRequestIdSize; ++i)
        r.bytes[kRequestIdOffset + i] = static_cast<unsigned char>(random >> (8 * (kRequestIdSize - 1 - i)));
    r.id = static_cast<long>(random);
    return r;
}

bool answers(const snmp_data_t* data, int length, const Request& request)
{
    return snmpReplyAnswers(reinterpret_cast<const unsigned char*>(data->buffer), length, request.id,
                            oid_data + kOidOffset, static_cast<int>(kOidSize)) != 0;
}

bool to_address(bool ipv6, const char* address, int port, sockaddr_storage& to, socklen_t& toLength)
{
    if (!address)
        return false;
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
    return true;
}

// A unicast exchange connects its socket, so the kernel drops datagrams from
// any other address or port; a discovery cannot (replies come from many).
bool send_request(int fd, bool connectFirst, bool ipv6, const char* address, int port, const Request& request)
{
    sockaddr_storage to {};
    socklen_t toLength = 0;
    if (!to_address(ipv6, address, port, to, toLength))
        return false;
    if (connectFirst && ::connect(fd, reinterpret_cast<sockaddr*>(&to), toLength) != 0)
        return false;
    ssize_t n = connectFirst ? ::send(fd, request.bytes, sizeof request.bytes, 0)
                             : ::sendto(fd, request.bytes, sizeof request.bytes, 0, reinterpret_cast<sockaddr*>(&to),
                                        toLength);
    return n == static_cast<ssize_t>(sizeof request.bytes);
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
    const Request request = make_request();
    const bool unicast = data->mode == 0 && count == 1;
    bool lastSent = false;
    for (int i = 0; i < count; ++i) {
        lastSent = send_request(socket.fd(), unicast, ipv6, addresses[i], port, request);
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
        // Anything but the answer to this request (another sender's datagram,
        // a stale or forged reply) is dropped and the wait goes on.
        if (n <= 0 || !answers(data, static_cast<int>(n), request))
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
