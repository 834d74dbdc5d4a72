// Binding, listening and accepting on the printer's raw port.
#include "TcpListener.h"

#include "SocketAddress.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zeltrak::sim {

// m_fd is set only after listen_on succeeded, so a listener that failed closes nothing.
TcpListener::~TcpListener()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// On any failure the new descriptor is closed and m_fd keeps its old value, so the listener stays
// unbound. The address is parsed and the socket bound, listened on and its port read, in that
// order.
int TcpListener::listen_on(const std::string& address, int port, std::string& error)
{
    SocketAddress where;
    if (where.set(address, port) != 0) {
        error = "not an IP address: " + address;
        return -1;
    }

    int fd = ::socket(where.family(), SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    // A restarted printer must get its port back while old connections linger.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Backlog 16: clients beyond those being served wait here until accepted.
    if (::bind(fd, where.get(), where.size()) != 0 || ::listen(fd, 16) != 0) {
        error = address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    m_nPort = bound_port(fd);
    // bound_port returns 0 only when getsockname failed, so errno still holds its reason.
    if (m_nPort == 0) {
        error = std::string("getsockname: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    m_fd = fd;
    return 0;
}

// Polls once. A signal (EINTR) is reported as kNoClient, like a time-out, so the caller's loop
// looks at the stop flag again.
int TcpListener::accept_client(int timeoutMs, std::string& error)
{
    pollfd pfd {m_fd, POLLIN, 0};
    int ready = ::poll(&pfd, 1, timeoutMs);
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return kNoClient;
    if (ready < 0) {
        error = std::string("poll: ") + std::strerror(errno);
        return -1;
    }
    int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
        // The client may have given up between poll and accept.
        if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN)
            return kNoClient;
        error = std::string("accept: ") + std::strerror(errno);
        return -1;
    }
    return client;
}

}  // namespace zeltrak::sim
