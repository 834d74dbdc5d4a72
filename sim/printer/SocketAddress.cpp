// Socket addresses from text, and the port a socket was bound to.
#include "SocketAddress.h"

#include <arpa/inet.h>

namespace zeltrak::sim {

// Tries IPv4 text first, then IPv6. The storage is zeroed before each attempt, so no fields from
// the IPv4 try remain in an IPv6 address. The port is cut to 16 bits and stored in network byte
// order. On -1 the storage is left zeroed.
int SocketAddress::set(const std::string& address, int port)
{
    m_storage = {};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&m_storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        m_length = sizeof *v4;
        return 0;
    }
    m_storage = {};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&m_storage);
    if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        m_length = sizeof *v6;
        return 0;
    }
    return -1;
}

// Asks the kernel for the socket's local address and reads the port from the layout its family
// uses. 0 means the query failed, since a bound socket never has port 0.
int bound_port(int fd)
{
    sockaddr_storage bound {};
    socklen_t length = sizeof bound;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0)
        return 0;
    if (bound.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

}  // namespace zeltrak::sim
