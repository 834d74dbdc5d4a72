// The listening TCP socket of the printer's raw port.
#pragma once

#include <string>

namespace zeltrak::sim {

class TcpListener {
public:
    static constexpr int kNoClient = -2;  // accept_client: nothing arrived in time

    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Binds an IPv4 or IPv6 address and port (0 picks a free port) and listens.
    // Returns 0, or -1 with `error` set.
    int listen_on(const std::string& address, int port, std::string& error);

    // The port actually bound, valid after listen_on succeeded.
    int port() const { return m_nPort; }

    // Waits up to timeoutMs for a client. Returns the connected descriptor
    // (the caller closes it), kNoClient on time-out or a signal, -1 on error.
    int accept_client(int timeoutMs, std::string& error);

private:
    int m_fd = -1;
    int m_nPort = 0;
};

}  // namespace zeltrak::sim
