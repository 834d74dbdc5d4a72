// The request/answer transport between processes: the abstract server and client.
#pragma once

#include "common/Export.h"

// Called by readThenWrite as callback(context, text, 1024) with the request
// in a 1024-byte buffer (always followed by a zero byte, even when the
// request fills all 1024 bytes). It may rewrite the buffer into the answer;
// returning 0 sends the buffer's text back, anything else sends nothing.
typedef int (*TransCallback)(void* context, char* text, int size);

// The size of a request and of an answer.
inline constexpr int kTransMessageSize = 1024;

// Serves one request per connection: a serving loop waits with
// any_client_connected() and hands each connection (0 or more) to
// readThenWrite with its callback. The order of the virtual operations is
// part of the library's interface.
class ZELTRAK_EXPORT Trans_Virtual_Server {
public:
    Trans_Virtual_Server();
    virtual ~Trans_Virtual_Server();
    Trans_Virtual_Server(const Trans_Virtual_Server&) = delete;
    Trans_Virtual_Server& operator=(const Trans_Virtual_Server&) = delete;

    // Takes the server's name (socket path, queue key file or exchange
    // file) and prepares to serve; 0 or more on success, -1 on failure.
    virtual int createServer(const char* name) = 0;
    // Reads the connection's request, lets callback turn it into the answer
    // and sends that back.
    virtual int readThenWrite(int fd, TransCallback callback, void* context) = 0;
    // Waits for the next client; its connection (0 or more) or -1.
    virtual int any_client_connected() = 0;

    const char* name() const { return server_name; }

protected:
    char server_name[256];
};

// Sends one text request and waits for the answer in the same buffer.
class ZELTRAK_EXPORT Trans_Virtual_Client {
public:
    // name: the server's name as given to its createServer (may be null).
    explicit Trans_Virtual_Client(const char* name);
    virtual ~Trans_Virtual_Client();
    Trans_Virtual_Client(const Trans_Virtual_Client&) = delete;
    Trans_Virtual_Client& operator=(const Trans_Virtual_Client&) = delete;

    // buffer holds the request text (up to its first zero or size bytes);
    // on return it holds the answer text, which fills at most size bytes.
    virtual int writeThenRead(char* buffer, int size) = 0;
    // Whether a server is there; 0 when it is.
    virtual int tryConnectToServer() = 0;

    const char* name() const { return server_name; }

protected:
    char server_name[256];
};
