// The UNIX-domain socket mechanism of the transport: the one the system itself uses.
#pragma once

#include "ipc/TransVirtual.h"

// The server name is the socket path; paths longer than a socket address
// holds (107 characters) are refused rather than cut to another path.
// One connection at a time (backlog 1); the next accept happens after the
// answer.
class ZELTRAK_EXPORT Trans_Socket_Server : public Trans_Virtual_Server {
public:
    Trans_Socket_Server();
    // Closes the listening socket and removes its file.
    ~Trans_Socket_Server() override;

    // Creates the listening socket at name, replacing whatever file is
    // there (a stale socket of an earlier server, typically), mode 0666.
    // The descriptor, or -1 (logged: "connect creat communication socket",
    // "cannot bind server socket", "cannot listen sockfd").
    int createServer(const char* name) override;
    // One read of up to 1024 bytes; when something came and callback
    // returns 0, writes the buffer's text back. Closes fd; 0 (-1 for fd < 0).
    int readThenWrite(int fd, TransCallback callback, void* context) override;
    // Blocks in accept: the connection, or -1 (also at once when there is
    // no listening socket).
    int any_client_connected() override;

    int socketFd() const { return m_fd; }

private:
    int m_fd = -1;
};

// Connects anew for every request; keeps nothing between calls.
class ZELTRAK_EXPORT Trans_Socket_Client : public Trans_Virtual_Client {
public:
    explicit Trans_Socket_Client(const char* name);
    ~Trans_Socket_Client() override;

    // Writes the request text, then one read of up to size bytes into the
    // zeroed buffer. 0 when an answer came; when none came, the number of
    // bytes written (the buffer is then empty). -1 without a name or
    // socket, -2 when no server accepts (buffer unchanged), -3 when the
    // request cannot be written.
    int writeThenRead(char* buffer, int size) override;
    // Connects and closes at once: 0, or -2 when no server accepts (-1
    // without a name or socket).
    int tryConnectToServer() override;

    // The connection test without a word in the log, for callers that say
    // it in their own words.
    enum class ConnectResult { Connected, NoPath, NoSocket, Refused };
    ConnectResult connectOnce();
};
