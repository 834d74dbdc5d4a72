// The System V message queue under the two message-queue mechanisms of the transport.
#pragma once

#include "ipc/TransVirtual.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <sys/types.h>

namespace zeltrak::msgq {

// A request travels as type 10, its answer as type 1; both carry 1024 text
// bytes.
inline constexpr long kRequestType = 10;
inline constexpr long kAnswerType = 1;

struct Message {
    long type;
    char text[kTransMessageSize];
};

// The key of the queue named by the file name (ftok(name, 0)), or -1 when
// the file does not exist.
key_t key_of(const char* name);

// The queue of ftok(name, 0), created (mode 0666) when missing; its
// identifier or -1. The file name must exist. key, when given, receives the
// key used.
int lookup(const char* name, key_t* key = nullptr);

// Sends text (cut to 1024 bytes, zero-padded) as one message; 0 or -1.
int send(int queue, long type, const char* text, size_t length);

// Receives one message of the type into message: its size, or -1 (errno
// set; EIDRM or EINVAL once the queue is gone). With keepWaiting the wait
// asks it every 10 ms and gives up (-1, errno EINTR) once it says false;
// without it the call blocks until a message comes or the queue goes.
long receive(int queue, long type, Message& message, const std::function<bool()>& keepWaiting = {});

// Removes the queue; 0 or -1.
int remove(int queue);

// Copies an answer's text into a caller's buffer of size bytes: the buffer
// is zeroed and gets at most size bytes of the text.
void copy_answer(const Message& message, char* buffer, int size);

// A client's exchange: sends buffer's text (at most size bytes) as a
// request and waits, without limit, for the answer, which replaces buffer's
// contents. Failures are logged ("Trans_Msg:can not send" / "can not
// receive") and leave buffer as it was; sentLog, when given, is logged once
// the request went.
void request_answer(int queue, char* buffer, int size, const char* sentLog = nullptr);

// A server's answer: lets callback answer the request's text and sends
// what it left there. 1 when the answer went, 0 when the callback gave none,
// -1 when sending failed ("Trans_Msg:can not send"). sendLog, when given, is
// logged before sending.
int answer_request(int queue, const Message& request, TransCallback callback, void* context,
                   const char* sendLog = nullptr);

// A server's end: tells its waiting threads to stop (run = 0), waits until
// none is inside and removes its queue ("Trans_Msg:can not destroy" when
// that fails). The queue is read only once no thread is inside, since a
// waiting thread may still set it.
void close_server(std::atomic<int>& run, const std::atomic<int>& active, const int& queue);

// Counts the threads inside a server's waiting operations, so its
// destructor waits only while somebody is actually there.
class ActiveCall {
public:
    explicit ActiveCall(std::atomic<int>& count) : m_count(count) { ++m_count; }
    ~ActiveCall() { --m_count; }
    ActiveCall(const ActiveCall&) = delete;
    ActiveCall& operator=(const ActiveCall&) = delete;

private:
    std::atomic<int>& m_count;
};

// Sleeps one polling step (10 ms).
void pause_step();

}  // namespace zeltrak::msgq
