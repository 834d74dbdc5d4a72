// Request and answer over an AF_UNIX stream socket, one connection each.
#include "ipc/TransSocket.h"

#include "common/FixedText.h"
#include "common/LogLine.h"
#include "common/RetryIO.h"
#include "ipc/SocketSend.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr mode_t kSocketMode = 0666;

// False when the path does not fit a socket address whole.
bool make_address(const char* path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    size_t n = std::strlen(path);
    if (n == 0 || n >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path, n);
    return true;
}

// A UNIX-domain connect interrupted while waiting for room in the backlog
// leaves the socket unconnected, so it can simply be tried again.
int connect_retrying(int fd, const sockaddr_un& address)
{
    return zeltrak::io::retry_eintr(
        [&] { return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address); });
}

using Clock = std::chrono::steady_clock;

int ms_left(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// A UNIX-domain connect waits for room in the server's backlog, which a
// server that stopped accepting (or one a local user keeps busy) never
// makes: non-blocking, the full backlog shows as EAGAIN, tried again in
// short steps until the deadline.
bool connect_before(int fd, const sockaddr_un& address, Clock::time_point deadline)
{
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return false;
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == EINPROGRESS) {
            pollfd pfd {fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            return ::poll(&pfd, 1, ms_left(deadline)) == 1 &&
                   getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        if (errno != EAGAIN || ms_left(deadline) == 0)
            return false;
        struct timespec step {0, 10 * 1000 * 1000};
        nanosleep(&step, nullptr);
    }
}

// Sends everything before the deadline on the non-blocking socket.
bool send_before(int fd, const char* text, size_t length, Clock::time_point deadline)
{
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::send(fd, text + done, length - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        pollfd pfd {fd, POLLOUT, 0};
        if (::poll(&pfd, 1, ms_left(deadline)) != 1)
            return false;
    }
    return true;
}

}  // namespace

Trans_Socket_Server::Trans_Socket_Server() = default;

Trans_Socket_Server::~Trans_Socket_Server()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        if (server_name[0])
            ::unlink(server_name);
    }
}

int Trans_Socket_Server::createServer(const char* name)
{
    if (!name)
        return -1;
    zeltrak::copy_text(server_name, name);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        zeltrak::log_line("connect creat communication socket");
        return -1;
    }
    int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_un address;
    if (!make_address(server_name, address)) {
        zeltrak::log_line("cannot bind server socket");
        ::close(fd);
        return -1;
    }
    // A socket file outlives a server that crashed; binding needs it gone.
    ::unlink(server_name);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        zeltrak::log_line("cannot bind server socket");
        ::close(fd);
        ::unlink(server_name);
        return -1;
    }
    if (::listen(fd, 1) != 0) {
        zeltrak::log_line("cannot listen sockfd");
        ::close(fd);
        ::unlink(server_name);
        return -1;
    }
    // Clients of every user connect. Not through a link: the name may sit
    // in a shared directory.
    fchmodat(AT_FDCWD, server_name, kSocketMode, AT_SYMLINK_NOFOLLOW);
    m_fd = fd;
    return m_fd;
}

int Trans_Socket_Server::any_client_connected()
{
    if (m_fd < 0)
        return -1;
    int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    return fd < 0 ? -1 : fd;
}

int Trans_Socket_Server::readThenWrite(int fd, TransCallback callback, void* context)
{
    if (fd < 0)
        return -1;
    // A request may fill all 1024 bytes; the byte after them stays zero so
    // the text always ends.
    char buffer[kTransMessageSize + 1] = {};
    ssize_t n = zeltrak::io::read_retry(fd, buffer, kTransMessageSize);
    if (n > 0 && callback && callback(context, buffer, kTransMessageSize) == 0) {
        buffer[kTransMessageSize] = '\0';
        zeltrak::io::send_full(fd, buffer, std::strlen(buffer));
    }
    ::close(fd);
    return 0;
}

Trans_Socket_Client::Trans_Socket_Client(const char* name) : Trans_Virtual_Client(name) {}

Trans_Socket_Client::~Trans_Socket_Client() = default;

Trans_Socket_Client::ConnectResult Trans_Socket_Client::connectOnce()
{
    if (!server_name[0])
        return ConnectResult::NoPath;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return ConnectResult::NoSocket;
    sockaddr_un address;
    const bool connected = make_address(server_name, address) && connect_retrying(fd, address) == 0;
    ::close(fd);
    return connected ? ConnectResult::Connected : ConnectResult::Refused;
}

int Trans_Socket_Client::tryConnectToServer()
{
    switch (connectOnce()) {
    case ConnectResult::NoPath:
        zeltrak::log_line("tryConnectToServer:cannot get server path");
        return -1;
    case ConnectResult::NoSocket:
        zeltrak::log_line("tryConnectToServer:cannot creat socket");
        return -1;
    case ConnectResult::Refused:
        return -2;
    case ConnectResult::Connected:
        break;
    }
    return 0;
}

int Trans_Socket_Client::writeThenRead(char* buffer, int size)
{
    if (!server_name[0]) {
        zeltrak::log_line("cannot get server path");
        return -1;
    }
    if (!buffer || size < 0)
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        zeltrak::log_line("cannot creat socket");
        return -1;
    }
    sockaddr_un address;
    if (!make_address(server_name, address) || connect_retrying(fd, address) != 0) {
        zeltrak::log_line("cannot connect server");
        ::close(fd);
        return -2;
    }
    // The request may fill the buffer without a terminating zero.
    const size_t length = strnlen(buffer, static_cast<size_t>(size));
    if (!zeltrak::io::send_full(fd, buffer, length)) {
        zeltrak::log_line("cannot write to server");
        ::close(fd);
        return -3;
    }
    std::memset(buffer, 0, static_cast<size_t>(size));
    ssize_t n = zeltrak::io::read_retry(fd, buffer, static_cast<size_t>(size));
    ::close(fd);
    return n > 0 ? 0 : static_cast<int>(length);
}

namespace zeltrak {

int socket_send_only(const char* path, const char* text, size_t length, int timeoutMs)
{
    if (!path || !*path)
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    sockaddr_un address;
    if (!make_address(path, address) || !connect_before(fd, address, deadline)) {
        ::close(fd);
        return -2;
    }
    const bool sent = send_before(fd, text, length, deadline);
    ::close(fd);
    return sent ? 0 : -3;
}

}  // namespace zeltrak
