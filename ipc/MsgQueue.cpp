// System V message queue calls shared by the two message-queue mechanisms.
#include "ipc/MsgQueue.h"

#include "common/LogLine.h"
#include "common/RetryIO.h"

#include <cerrno>
#include <cstring>
#include <sys/ipc.h>
#include <sys/msg.h>
#include <time.h>

namespace zeltrak::msgq {

namespace {

// Read and write for every user, so processes of any user can send to and receive from the queue.
constexpr int kQueueMode = 0666;
constexpr long kStepNanoseconds = 10L * 1000 * 1000;

}  // namespace

void pause_step()
{
    struct timespec step {0, kStepNanoseconds};
    nanosleep(&step, nullptr);
}

// A null or empty name gives -1 without calling ftok; ftok itself gives -1 when the file is
// missing.
key_t key_of(const char* name)
{
    if (!name || !*name)
        return -1;
    return ftok(name, 0);
}

int lookup(const char* name, key_t* keyOut)
{
    key_t key = key_of(name);
    if (key == -1)
        return -1;
    if (keyOut)
        *keyOut = key;
    // Identifier 0 is a valid queue (the first one of a fresh system).
    return msgget(key, IPC_CREAT | kQueueMode);
}

// The whole 1024-byte text area is always sent, zero-padded, so every message received has size
// 1024. request_answer relies on that size.
int send(int queue, long type, const char* text, size_t length)
{
    Message message;
    std::memset(&message, 0, sizeof message);
    message.type = type;
    if (length > sizeof message.text)
        length = sizeof message.text;
    if (text && length)
        std::memcpy(message.text, text, length);
    const int r = zeltrak::io::retry_eintr([&] { return msgsnd(queue, &message, sizeof message.text, 0); });
    return r == 0 ? 0 : -1;
}

long receive(int queue, long type, Message& message, const std::function<bool()>& keepWaiting)
{
    // With a callback the receive never blocks: it uses IPC_NOWAIT with a 10 ms pause between
    // tries, so the callback is asked about every 10 ms.
    const bool polling = static_cast<bool>(keepWaiting);
    for (;;) {
        // An oversized message is cut rather than left to block the queue.
        ssize_t n = msgrcv(queue, &message, sizeof message.text, type, MSG_NOERROR | (polling ? IPC_NOWAIT : 0));
        if (n >= 0)
            return n;
        // In blocking mode a signal only restarts the wait.
        if (errno == EINTR && !polling)
            continue;
        // Other errors, such as EIDRM or EINVAL once the queue is removed, end the call with errno
        // as msgrcv left it.
        if (errno != ENOMSG && errno != EINTR)
            return -1;
        if (!keepWaiting()) {
            // errno is set to EINTR so that a caller can tell a give-up by the callback from a
            // failure of the queue.
            errno = EINTR;
            return -1;
        }
        pause_step();
    }
}

int remove(int queue)
{
    return msgctl(queue, IPC_RMID, nullptr) == 0 ? 0 : -1;
}

void copy_answer(const Message& message, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    std::memset(buffer, 0, static_cast<size_t>(size));
    // The text is bounded by strnlen because a full 1024-byte answer has no terminator. With size
    // 1025, the buffer's last byte stays zero.
    size_t n = strnlen(message.text, sizeof message.text);
    if (n > static_cast<size_t>(size))
        n = static_cast<size_t>(size);
    std::memcpy(buffer, message.text, n);
}

void request_answer(int queue, char* buffer, int size, const char* sentLog)
{
    if (send(queue, kRequestType, buffer, strnlen(buffer, static_cast<size_t>(size))) != 0) {
        log_line("Trans_Msg:can not send");
        return;
    }
    if (sentLog)
        log_line("%s", sentLog);
    Message answer;
    // Blocks until an answer of type 1 comes or the queue is removed. Only a full 1024-byte
    // message, which send always produces, replaces buffer.
    const long n = receive(queue, kAnswerType, answer);
    if (n < 0)
        log_line("Trans_Msg:can not receive");
    else if (n == kTransMessageSize)
        copy_answer(answer, buffer, size);
}

int answer_request(int queue, const Message& request, TransCallback callback, void* context, const char* sendLog)
{
    // The extra byte is forced to zero after the callback, so strlen stops inside the array even
    // when the callback filled all 1024 bytes.
    char text[kTransMessageSize + 1] = {};
    std::memcpy(text, request.text, kTransMessageSize);
    // A nonzero callback result means no answer is sent, and the requesting client keeps waiting.
    if (callback(context, text, kTransMessageSize) != 0)
        return 0;
    text[kTransMessageSize] = '\0';
    if (sendLog)
        log_line("%s", sendLog);
    if (send(queue, kAnswerType, text, std::strlen(text)) != 0) {
        log_line("Trans_Msg:can not send");
        return -1;
    }
    return 1;
}

void close_server(std::atomic<int>& run, const std::atomic<int>& active, const int& queue)
{
    // Clearing run first makes polling loops leave within one 10 ms step, so the wait for active
    // to reach 0 ends.
    run = 0;
    while (active.load() > 0)
        pause_step();
    if (queue >= 0 && remove(queue) != 0)
        log_line("Trans_Msg:can not destroy");
}

}  // namespace zeltrak::msgq
