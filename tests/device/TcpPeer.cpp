// The scripted TCP peer of the network transport's tests.
#include "TcpPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nettest {

TcpPeer::TcpPeer(std::function<void(int fd, TcpPeer& peer)> script)
{
    // A failed socket shows up as a failed bind below; the zeroed port lets the system pick one,
    // and getsockname reads it back.
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 1) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return;
    // Reached only when all three calls succeed; otherwise m_port stays 0 and no thread is
    // started.
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this, script] {
        // Only one client is ever accepted.
        int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        script(fd, *this);
        ::close(fd);
    });
}

TcpPeer::~TcpPeer()
{
    // Unblocks an accept that never got its client.
    ::shutdown(m_listen, SHUT_RDWR);
    {
        // Whatever the script still waits for.
        std::lock_guard<std::mutex> guard(m_mutex);
        // Raising the count lets the next 1000 waits pass at once, so a script blocked in
        // wait_released can finish before the join.
        m_nReleased += 1000;
        m_cv.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_listen);
}

void TcpPeer::release()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    ++m_nReleased;
    m_cv.notify_all();
}

void TcpPeer::wait_released()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Each release lets one wait through, even a release made before the wait: after two releases
    // and one wait, the next wait passes and a third blocks.
    m_cv.wait(lock, [this] { return m_nReleased > m_nTaken; });
    ++m_nTaken;
}

void TcpPeer::send_text(int fd, const std::string& text)
{
    ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

}  // namespace nettest
