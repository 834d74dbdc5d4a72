// Serving loops on test threads, and mechanism factories.
#include "TransportFixture.h"

#include "ipc/TransFile.h"
#include "ipc/TransMem.h"
#include "ipc/TransMsg.h"
#include "ipc/TransSocket.h"

#include <algorithm>
#include <cstring>

namespace ipctest {

// Stores the request and its buffer size under the mutex, then counts the call. When declining it
// returns 1 and leaves the buffer as it came. Otherwise it overwrites the buffer in place with
// "echo:" and the request, cut off at size bytes.
int Recorder::echo(void* self, char* text, int size)
{
    auto* r = static_cast<Recorder*>(self);
    // strnlen keeps the copy within size bytes when the text has no terminating zero.
    std::string request(text, strnlen(text, static_cast<size_t>(size)));
    {
        std::lock_guard<std::mutex> guard(r->mutex);
        r->requests.push_back(request);
        r->sizes.push_back(size);
    }
    ++r->calls;
    if (r->decline.load())
        return 1;
    std::string answer = "echo:" + request;
    // The whole buffer is cleared first so that no tail of the request is left after a shorter
    // answer. For "abc" in 1024 bytes the buffer becomes "echo:abc" followed by zeros.
    std::memset(text, 0, static_cast<size_t>(size));
    std::memcpy(text, answer.data(), std::min(answer.size(), static_cast<size_t>(size)));
    return 0;
}

ServingLoop::ServingLoop(std::unique_ptr<Trans_Virtual_Server> server, std::string mechanism)
    : m_server(std::move(server)), m_mechanism(std::move(mechanism))
{
    Trans_Virtual_Server* s = m_server.get();
    // s is captured rather than read through m_server, because stop may reset m_server while this
    // loop is still running.
    m_thread = std::thread([this, s] {
        while (!m_stop.load()) {
            int connection = s->any_client_connected();
            // A negative result after the stop flag is set ends the loop. Any other negative
            // result is counted as a refusal and the loop waits again.
            if (connection < 0) {
                if (m_stop.load())
                    break;
                ++m_refusals;
                continue;
            }
            s->readThenWrite(connection, Recorder::echo, &m_recorder);
        }
    });
}

// Returns early once the thread has been joined, so a second stop or the destructor does nothing.
// The flag is set before the wake-up so the loop sees it after that wake-up. For socket, the
// self-connection wakes the blocking accept; it gets one more serving pass, then the thread is
// joined before the server is destroyed. For the other mechanisms the order is reversed:
// destroying the server is what makes the wait return.
void ServingLoop::stop()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    if (m_mechanism == "socket") {
        Trans_Socket_Client(m_server->name()).tryConnectToServer();
        m_thread.join();
        m_server.reset();
    } else {
        m_server.reset();
        m_thread.join();
    }
}

ServingLoop::~ServingLoop()
{
    stop();
}

// Any name other than socket, msg or mem gives the file mechanism.
std::unique_ptr<Trans_Virtual_Server> make_server(const std::string& mechanism)
{
    if (mechanism == "socket")
        return std::make_unique<Trans_Socket_Server>();
    if (mechanism == "msg")
        return std::make_unique<Trans_Msg_Server>();
    if (mechanism == "mem")
        return std::make_unique<Trans_Mem_Server>();
    return std::make_unique<Trans_File_Server>();
}

std::unique_ptr<Trans_Virtual_Client> make_client(const std::string& mechanism, const std::string& name)
{
    if (mechanism == "socket")
        return std::make_unique<Trans_Socket_Client>(name.c_str());
    if (mechanism == "msg")
        return std::make_unique<Trans_Msg_Client>(name.c_str());
    if (mechanism == "mem")
        return std::make_unique<Trans_Mem_Client>(name.c_str());
    return std::make_unique<Trans_File_Client>(name.c_str());
}

// The request is cut to 1024 bytes, and only 1024 are handed to the transport. Byte 1024 therefore
// stays zero, and the returned string, read up to the first zero byte, is always terminated.
std::string ask(Trans_Virtual_Client& client, const std::string& request, int* result)
{
    char buffer[1025] = {};
    std::memcpy(buffer, request.data(), std::min<size_t>(request.size(), 1024));
    int r = client.writeThenRead(buffer, 1024);
    if (result)
        *result = r;
    return buffer;
}

}  // namespace ipctest
