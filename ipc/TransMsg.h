// The message-queue mechanism of the transport, with a name file that makes the queue key.
#pragma once

#include "ipc/MsgQueue.h"
#include "ipc/TransVirtual.h"

#include <atomic>

// The queue is keyed by ftok(name, 0). The client creates the name file
// and with it the queue; the server sees a client once the queue can be
// looked up, then takes its request. One client at a time: answers carry
// no address, so two clients at once could take each other's answer.
class ZELTRAK_EXPORT Trans_Msg_Server : public Trans_Virtual_Server {
public:
    Trans_Msg_Server();
    // Stops a thread waiting in any_client_connected or readThenWrite (it
    // returns -1 within 10 ms), waits for it to leave, and removes the
    // queue. Waits for nobody when no thread is inside.
    ~Trans_Msg_Server() override;

    // Stores the name; 0 (-1 for null). The queue is looked up later.
    int createServer(const char* name) override;
    // Waits (10 ms steps) until no request is pending and the queue can be
    // looked up: then 0 with a request pending. -1 once the server closes.
    int any_client_connected() override;
    // Takes the pending request (waiting for it), lets callback answer it
    // and sends the answer. 0 after an answer, 1024 when callback declined,
    // -1 when nothing could be received or sent (fd is not used).
    int readThenWrite(int fd, TransCallback callback, void* context) override;

private:
    int m_queue = -1;
    key_t m_key = -1;
    std::atomic<int> m_pending{0};
    std::atomic<int> m_run{1};     // 0 once the destructor runs
    std::atomic<int> m_active{0};  // threads inside the waiting operations
    zeltrak::msgq::Message m_message{};
};

class ZELTRAK_EXPORT Trans_Msg_Client : public Trans_Virtual_Client {
public:
    // Creates the name file (empty) and looks the queue up (logged on
    // failure: "Trans_Msg:can not create msg").
    explicit Trans_Msg_Client(const char* name);
    // Removes the queue and the name file.
    ~Trans_Msg_Client() override;

    // Sends the request and waits, without limit, for the answer. 0; -1 for
    // size above 1024 (nothing sent) or without a queue.
    int writeThenRead(char* buffer, int size) override;
    // 0: there is nothing to probe.
    int tryConnectToServer() override;

private:
    int m_queue = -1;
};
