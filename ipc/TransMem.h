// The second ("memory") message-queue mechanism of the transport: a queue keyed by an existing file.
#pragma once

#include "ipc/MsgQueue.h"
#include "ipc/TransVirtual.h"

#include <atomic>

// Like the message-queue mechanism, but the name must be an existing file
// (nobody creates it) and the server receives the request itself while it
// waits for a client. No progress logs. One client at a time.
class ZELTRAK_EXPORT Trans_Mem_Server : public Trans_Virtual_Server {
public:
    Trans_Mem_Server();
    // Stops a thread waiting in any_client_connected (it returns -1 within
    // 10 ms), waits for it to leave, and removes the queue. Waits for nobody
    // when no thread is inside.
    ~Trans_Mem_Server() override;

    // Stores the name and looks the queue up; 0, or -1 when that fails.
    int createServer(const char* name) override;
    // Waits for a request (a 1024-byte message), holds it and returns 0; -1
    // once the server closes. A queue removed by a departing client is
    // looked up again.
    int any_client_connected() override;
    // Lets callback answer the held request and sends the answer. 0; -1
    // without a queue or held request, or when sending failed.
    int readThenWrite(int fd, TransCallback callback, void* context) override;

private:
    int m_queue = -1;
    std::atomic<int> m_pending{0};
    std::atomic<int> m_run{1};     // 0 once the destructor runs
    std::atomic<int> m_active{0};  // threads inside any_client_connected
    zeltrak::msgq::Message m_message{};
};

class ZELTRAK_EXPORT Trans_Mem_Client : public Trans_Virtual_Client {
public:
    // Looks the queue up (logged on failure: "Trans_Msg:can not create msg").
    explicit Trans_Mem_Client(const char* name);
    // Removes the queue.
    ~Trans_Mem_Client() override;

    // Sends the request (at most 1024 bytes of it) and waits, without
    // limit, for the answer. 0; -1 without a queue.
    int writeThenRead(char* buffer, int size) override;
    // 0: there is nothing to probe.
    int tryConnectToServer() override;

private:
    int m_queue = -1;
};
