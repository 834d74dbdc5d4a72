// Accepting and serving the USB emulation's connections.
#include "UsbPort.h"

#include "Output.h"
#include "StopSignal.h"
#include "UsbSession.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zeltrak::sim {

namespace {

// Each poll waits at most this long, so m_stop and the stop flag are seen within 200 ms.
constexpr int kPollMs = 200;

}  // namespace

// With an empty path nothing is opened and ok() stays true. The path must leave room for its
// terminating NUL. The job directory is prepared before the socket is bound, and the thread starts
// only after m_listenFd is set.
UsbPort::UsbPort(std::string socketPath, const std::string& jobDir, devicecmd::PrinterCommands& commands,
                 DeviceIdSource& status, ScannerDevice* scanner)
    : m_path(std::move(socketPath)), m_store(jobDir + "/usb"), m_commands(commands), m_status(status),
      m_scanner(scanner)
{
    if (m_path.empty())
        return;
    std::string error;
    sockaddr_un addr {};
    if (m_path.size() >= sizeof addr.sun_path) {
        complain("usb socket path too long: " + m_path);
        m_ok = false;
        return;
    }
    if (m_store.prepare(error) != 0) {
        complain(error);
        m_ok = false;
        return;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, m_path.c_str(), m_path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A socket file left by an earlier run would make bind fail.
    ::unlink(m_path.c_str());
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        complain("usb socket " + m_path + ": " + std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        m_ok = false;
        return;
    }
    m_listenFd = fd;
    complain("usb side on " + m_path);
    // Every member used by serve() is set before the thread starts, so the thread never sees them
    // half-initialised.
    m_thread = std::thread([this] { serve(); });
}

// serve() stops within one poll interval of m_stop being set. The socket file is removed only when
// this object bound it.
UsbPort::~UsbPort()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listenFd >= 0) {
        ::close(m_listenFd);
        ::unlink(m_path.c_str());
    }
}

// One thread polls the listener and every session. fds is rebuilt each round from the map keyed by
// descriptor, with fds[0] always the listener. A client accepted in this round is polled from the
// next round on. A session whose serve returns false is finished (committing its job), closed and
// dropped.
void UsbPort::serve()
{
    std::map<int, std::unique_ptr<UsbSession>> sessions;
    while (!m_stop && !stop_requested()) {
        std::vector<pollfd> fds;
        fds.push_back({m_listenFd, POLLIN, 0});
        for (const auto& entry : sessions)
            fds.push_back({entry.first, POLLIN, 0});
        int ready = ::poll(fds.data(), fds.size(), kPollMs);
        // A time-out, EINTR or a poll error all just start the next round, which checks the stop
        // flags.
        if (ready <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                sessions.emplace(client, std::make_unique<UsbSession>(m_store, m_commands, m_status, m_scanner));
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // Each entry after fds[0] came from the map, and only the current entry is ever
            // erased, so the lookup finds it.
            auto session = sessions.find(fds[i].fd);
            if (!session->second->serve(fds[i].fd)) {
                session->second->finish();
                ::close(fds[i].fd);
                sessions.erase(session);
            }
        }
    }
    // Sessions still open at the stop are finished, so jobs that were partly received are
    // committed and checked.
    for (auto& entry : sessions) {
        entry.second->finish();
        ::close(entry.first);
    }
}

}  // namespace zeltrak::sim
