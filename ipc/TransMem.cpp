// Request and answer through a message queue keyed by an existing file.
#include "ipc/TransMem.h"

#include "common/FixedText.h"
#include "common/LogLine.h"

#include <cerrno>
#include <cstring>

namespace msgq = zeltrak::msgq;

Trans_Mem_Server::Trans_Mem_Server() = default;

Trans_Mem_Server::~Trans_Mem_Server()
{
    // Both any_client_connected and readThenWrite count themselves in m_active through ActiveCall,
    // and the receive loop watches m_run; close_server is handed both together with the queue.
    msgq::close_server(m_run, m_active, m_queue);
}

int Trans_Mem_Server::createServer(const char* name)
{
    if (!name)
        return -1;
    // The name is kept because any_client_connected looks the queue up again by it after a
    // departing client removed the queue.
    zeltrak::copy_text(server_name, name);
    m_queue = msgq::lookup(server_name);
    // Only 0 or -1 comes back: the queue id stays inside, unlike the socket server, which returns
    // its descriptor.
    return m_queue >= 0 ? 0 : -1;
}

int Trans_Mem_Server::any_client_connected()
{
    msgq::ActiveCall active(m_active);
    while (m_run.load() != 0) {
        // While a request is held, nothing new is received, so m_message stays intact until
        // readThenWrite answers it and clears m_pending.
        if (m_pending.load() || m_queue < 0) {
            if (m_queue < 0)
                m_queue = msgq::lookup(server_name);
            msgq::pause_step();
            continue;
        }
        // The predicate keeps the wait going only while m_run is nonzero, so the destructor
        // clearing m_run ends it.
        long n = msgq::receive(m_queue, msgq::kRequestType, m_message, [this] { return m_run.load() != 0; });
        // Messages of any other length are dropped, and the wait goes on after a pause.
        if (n == kTransMessageSize) {
            m_pending = 1;
            return 0;
        }
        // Errors that come after m_run drops are the shutdown itself and go unlogged.
        if (n < 0 && m_run.load() != 0) {
            zeltrak::log_line("Trans_Msg:can not receive");
            // A client removes the queue when it ends; the next client
            // looks up (and so creates) it again under the same key.
            if (errno == EIDRM || errno == EINVAL)
                m_queue = -1;
        }
        msgq::pause_step();
    }
    return -1;
}

int Trans_Mem_Server::readThenWrite(int, TransCallback callback, void* context)
{
    msgq::ActiveCall active(m_active);
    if (m_queue < 0 || !m_pending.load() || !callback) {
        m_pending = 0;
        return -1;
    }
    // Unlike Trans_Msg_Server, a request the callback declined (answer_request returning 0) also
    // gives 0 here; only a negative result gives -1.
    const int answered = msgq::answer_request(m_queue, m_message, callback, context);
    m_pending = 0;
    return answered < 0 ? -1 : 0;
}

Trans_Mem_Client::Trans_Mem_Client(const char* name) : Trans_Virtual_Client(name)
{
    m_queue = msgq::lookup(server_name);
    if (m_queue < 0)
        zeltrak::log_line("Trans_Msg:can not create msg");
}

Trans_Mem_Client::~Trans_Mem_Client()
{
    if (m_queue >= 0)
        msgq::remove(m_queue);
}

int Trans_Mem_Client::tryConnectToServer()
{
    return 0;
}

int Trans_Mem_Client::writeThenRead(char* buffer, int size)
{
    if (!buffer || size < 0 || m_queue < 0)
        return -1;
    // The outcome of request_answer is not passed on, so with a queue the result is always 0.
    msgq::request_answer(m_queue, buffer, size);
    return 0;
}
