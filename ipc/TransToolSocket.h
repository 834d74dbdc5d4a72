// Trans_Server and Trans_Client: the management tool's plain form of the socket transport.
#pragma once

#include "common/Export.h"
#include "ipc/TransSocket.h"

// The same socket, requests and messages as Trans_Socket_Server, without
// virtual operations; a failed creation shows only as a server without a
// socket (socketFd() < 0).
class ZELTRAK_EXPORT Trans_Server {
public:
    Trans_Server() = default;
    Trans_Server(const Trans_Server&) = delete;
    Trans_Server& operator=(const Trans_Server&) = delete;

    void createServer(const char* name) { m_server.createServer(name); }
    int readThenWrite(int fd, TransCallback callback, void* context)
    {
        return m_server.readThenWrite(fd, callback, context);
    }
    int any_client_connected() { return m_server.any_client_connected(); }
    const char* name() const { return m_server.name(); }
    int socketFd() const { return m_server.socketFd(); }

private:
    Trans_Socket_Server m_server;
};

// As Trans_Socket_Client; tryConnectToServer reports nothing but the log
// ("cannot get server path", "cannot creat socket", "cannot connect server").
class ZELTRAK_EXPORT Trans_Client {
public:
    explicit Trans_Client(const char* name) : m_client(name) {}
    Trans_Client(const Trans_Client&) = delete;
    Trans_Client& operator=(const Trans_Client&) = delete;

    int writeThenRead(char* buffer, int size) { return m_client.writeThenRead(buffer, size); }
    void tryConnectToServer();

private:
    Trans_Socket_Client m_client;
};
