// Scanner connections over TCP.
#include "ScanPort.h"

#include "ScanChannel.h"
#include "ScanSession.h"
#include "ScannerDevice.h"

#include "printer/ConnectionThreads.h"
#include "printer/StopSignal.h"
#include "printer/TcpListener.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zeltrak::sim {

namespace {

// Poll timeout, which bounds how long a stop request can go unnoticed in reads, writes and the
// accept loop.
constexpr int kPollMs = 200;
// The accept loop only accepts a client once wait_for_slot reports room among this many connection
// threads.
constexpr size_t kMaxScanConnections = 4;

class TcpScanChannel : public ScanChannel {
public:
    explicit TcpScanChannel(int fd) : m_fd(fd) {}

    // Polls in 200 ms steps so that a stop request ends the wait. EINTR from poll or recv retries;
    // recv returning 0 (peer closed) or an error gives false. Bytes already received stay in data.
    bool read_exact(uint8_t* data, size_t size) override
    {
        size_t done = 0;
        while (done < size) {
            if (stop_requested())
                return false;
            pollfd pfd {m_fd, POLLIN, 0};
            const int ready = ::poll(&pfd, 1, kPollMs);
            if (ready < 0 && errno != EINTR)
                return false;
            if (ready <= 0)
                continue;
            const ssize_t n = ::recv(m_fd, data + done, size - done, 0);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                return false;
            }
            done += size_t(n);
        }
        return true;
    }

    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. POLLERR or
    // POLLHUP ends the write at once.
    bool write_all(const uint8_t* data, size_t size) override
    {
        size_t done = 0;
        while (done < size) {
            if (stop_requested())
                return false;
            pollfd pfd {m_fd, POLLOUT, 0};
            const int ready = ::poll(&pfd, 1, kPollMs);
            if (ready < 0 && errno != EINTR)
                return false;
            if (ready <= 0)
                continue;
            if (pfd.revents & (POLLERR | POLLHUP))
                return false;
            const ssize_t n = ::send(m_fd, data + done, size - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    // Peeks one byte without consuming it, so the following read_exact still sees the whole 8-byte
    // command. A peek of 0 bytes is an orderly close, and EAGAIN means nothing is readable yet.
    bool command_waiting(bool& gone) override
    {
        gone = false;
        pollfd pfd {m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, 0) <= 0)
            return false;
        uint8_t probe;
        const ssize_t n = ::recv(m_fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            gone = true;
            return false;
        }
        return n == 1;
    }

private:
    const int m_fd;
};

}  // namespace

int serve_scan_port(TcpListener& listener, ScannerDevice& device, std::string& error)
{
    // threads is joined below before device can go out of scope, so each thread's captured
    // reference to device stays usable.
    ConnectionThreads threads(kMaxScanConnections);
    int result = 0;
    while (!stop_requested()) {
        if (!threads.wait_for_slot(kPollMs))
            continue;
        // kNoClient means the timeout passed with no client. Any other negative value ends the
        // loop with -1, and error is left as accept_client set it.
        const int client = listener.accept_client(kPollMs, error);
        if (client == TcpListener::kNoClient)
            continue;
        if (client < 0) {
            result = -1;
            break;
        }
        // Each connection runs on its own thread with its own channel. The channel's address
        // becomes the session's identity for the scanner lock.
        threads.start(client, [&device](int fd) {
            TcpScanChannel channel(fd);
            serve_scan_session(channel, device);
        });
    }
    threads.join_all();
    return result;
}

}  // namespace zeltrak::sim
