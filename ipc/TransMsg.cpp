// Request and answer through a message queue keyed by a name file.
#include "ipc/TransMsg.h"

#include "common/FixedText.h"
#include "common/LogLine.h"
#include "common/SafeFile.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace msgq = zeltrak::msgq;

Trans_Msg_Server::Trans_Msg_Server() = default;

Trans_Msg_Server::~Trans_Msg_Server()
{
    msgq::close_server(m_run, m_active, m_queue);
}

int Trans_Msg_Server::createServer(const char* name)
{
    if (!name)
        return -1;
    zeltrak::copy_text(server_name, name);
    return 0;
}

int Trans_Msg_Server::any_client_connected()
{
    msgq::ActiveCall active(m_active);
    bool toldWaiting = false;
    while (m_run.load() != 0) {
        if (m_pending.load()) {
            if (!toldWaiting) {
                zeltrak::log_line("Trans_Msg:has msg ,waiting for read");
                toldWaiting = true;
            }
            msgq::pause_step();
            continue;
        }
        key_t key = -1;
        int queue = msgq::lookup(server_name, &key);
        if (queue >= 0) {
            m_queue = queue;
            m_key = key;
            zeltrak::log_line("Trans_Msg:has msg id %d", queue);
            m_pending = 1;
            return 0;
        }
        msgq::pause_step();
    }
    return -1;
}

int Trans_Msg_Server::readThenWrite(int, TransCallback callback, void* context)
{
    msgq::ActiveCall active(m_active);
    if (m_queue < 0) {
        m_pending = 0;
        return -1;
    }
    zeltrak::log_line("Trans_Msg:has msg ,read");
    // A client that ends removes its queue and name file; the next one
    // makes a new file and so possibly a new key. Waiting on the old queue
    // would then wait for ever: give up, so the next look-up finds the
    // client's queue, and drop the queue nobody can find any more.
    bool keyGone = false;
    long n = msgq::receive(m_queue, msgq::kRequestType, m_message, [this, &keyGone] {
        keyGone = msgq::key_of(server_name) != m_key;
        return m_run.load() != 0 && !keyGone;
    });
    if (n < 0 && keyGone) {
        msgq::remove(m_queue);
        m_queue = -1;
    }
    if (n < 0) {
        zeltrak::log_line("Trans_Msg:can not receive");
        zeltrak::log_line("Trans_Msg:has msg ,read over");
        m_pending = 0;
        return -1;
    }
    zeltrak::log_line("Trans_Msg:has msg ,read over");
    if (n != kTransMessageSize || !callback) {
        m_pending = 0;
        return -1;
    }
    const int answered = msgq::answer_request(m_queue, m_message, callback, context, "Trans_Msg:has msg ,write");
    m_pending = 0;
    // A request the callback left unanswered counts as read whole.
    return answered == 0 ? kTransMessageSize : answered < 0 ? -1 : 0;
}

Trans_Msg_Client::Trans_Msg_Client(const char* name) : Trans_Virtual_Client(name)
{
    zeltrak::log_line("Trans_Msg:create %s", server_name);
    // The key file sits where its owner chose, possibly a shared directory.
    int fd = zeltrak::open_regular_nofollow(server_name, O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd >= 0) {
        ::close(fd);
        zeltrak::log_line("Trans_Msg:create %s ,success", server_name);
    }
    m_queue = msgq::lookup(server_name);
    if (m_queue < 0)
        zeltrak::log_line("Trans_Msg:can not create msg");
}

Trans_Msg_Client::~Trans_Msg_Client()
{
    if (m_queue >= 0)
        msgq::remove(m_queue);
    if (server_name[0])
        ::unlink(server_name);
}

int Trans_Msg_Client::tryConnectToServer()
{
    return 0;
}

int Trans_Msg_Client::writeThenRead(char* buffer, int size)
{
    if (!buffer || size < 0 || size > kTransMessageSize || m_queue < 0)
        return -1;
    zeltrak::log_line("Trans_Msg:has msg ,write");
    msgq::request_answer(m_queue, buffer, size, "Trans_Msg:send msg success ,then read");
    zeltrak::log_line("Trans_Msg:read over");
    return 0;
}
