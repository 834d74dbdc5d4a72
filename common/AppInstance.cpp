// Single instance through a local server whose mere existence is the signal.
#include "common/AppInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QString>

namespace {

constexpr int kConnectWaitMs = 30000;

// m_localServer: lives until the process ends; it never accepts work.
QLocalServer* m_localServer = nullptr;

}  // namespace

bool is_app_running(const char* name)
{
    if (!name || !*name)
        return false;
    const QString serverName = QString::fromLocal8Bit(name);

    {
        QLocalSocket probe;
        probe.connectToServer(serverName);
        if (probe.waitForConnected(kConnectWaitMs))
            return true;
    }

    // Nobody answers: a socket file still there belongs to a dead instance.
    QLocalServer::removeServer(serverName);
    if (!m_localServer) {
        m_localServer = new QLocalServer();
        // Qt creates the socket with these permissions before it appears
        // under its name, so nothing is changed by path afterwards.
        m_localServer->setSocketOptions(QLocalServer::WorldAccessOption);
    }
    if (!m_localServer->listen(serverName) &&
        m_localServer->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(serverName);
        m_localServer->listen(serverName);
    }

    return false;
}
