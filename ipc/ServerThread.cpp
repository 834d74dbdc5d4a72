// The socket serving loop on its own thread, stopped through a connection to itself.
#include "ipc/ServerThread.h"

#include "common/LogLine.h"
#include "ipc/TransSocket.h"
#include "ipc/TransToolSocket.h"

#include <QMetaMethod>

#include <unistd.h>

namespace {

// Between failed accepts: long when there is no socket at all (its creation
// failed), short otherwise (a passing shortage of descriptors, say).
constexpr unsigned long kNoSocketPauseMs = 100;
constexpr unsigned long kFailedAcceptPauseMs = 10;
constexpr unsigned kWakePauseUs = 100 * 1000;
constexpr unsigned kWakeStepUs = 1000;

}  // namespace

ServerThread::ServerThread(const char* name, QObject* parent) : ServerThread(name, parent, zeltrak::variant()) {}

ServerThread::ServerThread(const char* name, QObject* parent, zeltrak::Variant variant)
    : QThread(parent), m_variant(variant), m_server(new Trans_Socket_Server), m_name(QString::fromUtf8(name ? name : ""))
{
    m_server->createServer(name);
    zeltrak::log_line("create server:%s", name ? name : "");
}

ServerThread::~ServerThread()
{
    const QByteArray name = m_name.toUtf8();
    m_exit = 1;
    zeltrak::log_line("delete server:%s", name.constData());
    // Terminating a thread blocked in accept would leave its stack and locks
    // in an unknown state; waking it by a connection of our own is clean.
    // The loop clears the flag when it has ended.
    auto looping = [this] { return isRunning() && m_exit.load() == 1; };
    while (looping()) {
        if (m_variant == zeltrak::Variant::Tool)
            Trans_Client(name.constData()).tryConnectToServer();
        else
            Trans_Socket_Client(name.constData()).tryConnectToServer();
        for (unsigned waited = 0; waited < kWakePauseUs && looping(); waited += kWakeStepUs)
            usleep(kWakeStepUs);
    }
    wait();
    // The loop's last act is clearing the flag; reading it here orders
    // everything the loop did before the server is deleted, in a way thread
    // checkers can see through QThread's own waiting.
    m_exit.load();
    if (m_variant == zeltrak::Variant::Library)
        zeltrak::log_line("ServerThread exit");
    if (!name.isEmpty() && access(name.constData(), F_OK) == 0)
        unlink(name.constData());
    delete m_server;
}

void ServerThread::run()
{
    // The stop request counts only when it was there before an accept: the
    // destructor's waking connection is then always accepted and reported,
    // however late the loop comes back from the previous client.
    for (;;) {
        const bool stopping = m_exit.load() != 0;
        int fd = m_server->any_client_connected();
        if (fd >= 0) {
            // Nobody to hand the connection to: do not let it leak.
            if (isSignalConnected(QMetaMethod::fromSignal(&ServerThread::client_connect)))
                emit client_connect(fd);
            else
                close(fd);
        }
        if (stopping || (fd < 0 && m_exit.load() != 0))
            break;
        if (fd < 0)
            msleep(m_server->socketFd() < 0 ? kNoSocketPauseMs : kFailedAcceptPauseMs);
    }
    if (m_variant == zeltrak::Variant::Library)
        zeltrak::log_line("delete server thread:%s", m_name.toUtf8().constData());
    m_exit = 0;
}
