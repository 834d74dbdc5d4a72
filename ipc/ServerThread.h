// ServerThread: the serving loop of a socket transport in a thread of its own.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"

#include <QString>
#include <QThread>

#include <atomic>

class Trans_Socket_Server;

// Reports every accepted connection by client_connect. A receiver connected
// directly runs on the serving thread and must answer (readThenWrite on
// server()) or close the descriptor before it returns; the next accept
// happens only afterwards. A queued receiver owns the descriptor just the
// same and should not let the client wait long.
class ZELTRAK_EXPORT ServerThread : public QThread {
    Q_OBJECT
public:
    // Creates the server at name (the socket file exists on return); the
    // thread is not started. The tool's variant stops the same way but
    // through the tool's client and without the library's last log lines.
    ServerThread(const char* name, QObject* parent, zeltrak::Variant variant);
    // The published form: the variant is the process's (zeltrak::variant()).
    explicit ServerThread(const char* name, QObject* parent = nullptr);
    // Stops the loop by connecting to its own socket, so the blocked accept
    // returns and the loop sees the exit flag; waits for the thread, then
    // removes the socket file and the server.
    ~ServerThread() override;

    Trans_Socket_Server* server() const { return m_server; }
    const QString& name() const { return m_name; }

signals:
    void client_connect(int fd);
    // For owners that turn a request into a command; never emitted here.
    void client_cmd(const QString& s, void* para);

protected:
    void run() override;

private:
    zeltrak::Variant m_variant;
    Trans_Socket_Server* m_server;
    QString m_name;
    std::atomic<int> m_exit{0};
};
