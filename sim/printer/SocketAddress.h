// An IPv4 or IPv6 socket address from its text and a port.
#pragma once

#include <netinet/in.h>
#include <string>
#include <sys/socket.h>

namespace zeltrak::sim {

class SocketAddress {
public:
    // 0, or -1 when address is neither IPv4 nor IPv6 text.
    int set(const std::string& address, int port);
    int family() const { return m_storage.ss_family; }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&m_storage); }
    socklen_t size() const { return m_length; }

private:
    sockaddr_storage m_storage {};
    socklen_t m_length = 0;
};

// The local port a bound socket got; 0 when it cannot be asked.
int bound_port(int fd);

}  // namespace zeltrak::sim
