// Request and answer through an exchange file, clients taking turns by a lock file.
#include "ipc/TransFile.h"

#include "common/FileLocker.h"
#include "common/FixedText.h"
#include "common/LogLine.h"
#include "common/RetryIO.h"
#include "common/SafeFile.h"
#include "common/SafeText.h"
#include "ipc/MsgQueue.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The answer is one byte longer than a request. The server only takes files of exactly 1024 bytes,
// so it never reads its own answer as a new request, and the client knows the answer has come when
// it reads 1025 bytes.
constexpr int kAnswerSize = kTransMessageSize + 1;
// 50 tries 1 s apart give a client about 50 s before it gives up and deletes the exchange file.
constexpr int kAnswerTries = 50;
constexpr unsigned kAnswerWaitSeconds = 1;
constexpr mode_t kExchangeMode = 0666;
constexpr const char kProbe[] = "tryconnect";

}  // namespace

Trans_File_Server::Trans_File_Server() = default;

Trans_File_Server::~Trans_File_Server()
{
    // Stopping the loop first lets a thread in any_client_connected leave within one 10 ms step;
    // the members are destroyed only after it has left.
    m_run = 0;
    while (m_active.load() > 0)
        zeltrak::msgq::pause_step();
}

int Trans_File_Server::createServer(const char* name)
{
    if (!name)
        return -1;
    // No file is made here; each client creates the exchange file for its own request.
    zeltrak::copy_text(server_name, name);
    return 0;
}

// Opens without O_CREAT or O_TRUNC. The 1025 bytes written at offset 0 overwrite the 1024-byte
// request and lengthen the file by one byte, and a file the client has already deleted is not
// recreated.
bool Trans_File_Server::writeAnswer()
{
    // Rewritten in place: the client holds the file by name and reads it back.
    int fd = zeltrak::open_regular_nofollow(server_name, O_WRONLY, 0);
    if (fd < 0)
        return false;
    m_buffer[kTransMessageSize] = '\0';
    bool ok = zeltrak::io::pwrite_full(fd, m_buffer, kAnswerSize);
    ::close(fd);
    return ok;
}

int Trans_File_Server::any_client_connected()
{
    zeltrak::msgq::ActiveCall active(m_active);
    bool toldWaiting = false;
    while (m_run.load() != 0) {
        // While a request is held and readThenWrite has not yet run, the file is not read again,
        // so one request is not reported twice. The waiting message is logged once per call.
        if (m_pending.load()) {
            if (!toldWaiting) {
                zeltrak::log_line("\tTrans_File_Server:has msg ,waiting for read");
                toldWaiting = true;
            }
            zeltrak::msgq::pause_step();
            continue;
        }
        int fd = zeltrak::open_regular_nofollow(server_name, O_RDONLY, 0);
        if (fd >= 0) {
            struct stat st {};
            bool taken = false;
            // Only a file of exactly 1024 bytes counts. A shorter file still being written, or an
            // answered one of 1025 bytes, is skipped until the next poll.
            if (fstat(fd, &st) == 0 && st.st_size == kTransMessageSize) {
                std::memset(m_buffer, 0, sizeof m_buffer);
                taken = zeltrak::io::pread_full(fd, m_buffer, kTransMessageSize) == kTransMessageSize;
            }
            ::close(fd);
            if (taken) {
                // The probe is answered here without any callback, so tryConnectToServer gets its
                // echo. The -1 tells the caller that there is no client to serve.
                if (std::strcmp(m_buffer, kProbe) == 0) {
                    m_pending = 0;
                    zeltrak::log_line("\tTrans_File_Server:try connect");
                    writeAnswer();
                    return -1;
                }
                m_pending = 1;
                zeltrak::log_line("\tTrans_File_Server:read %d", static_cast<int>(st.st_size));
                return 0;
            }
        }
        zeltrak::msgq::pause_step();
    }
    return -1;
}

int Trans_File_Server::readThenWrite(int, TransCallback callback, void* context)
{
    // The fd argument is unused because the request was already read in any_client_connected.
    if (!m_pending.load())
        return 0;
    zeltrak::log_line("\tTrans_File_Server:no need read again");
    zeltrak::log_line("\tTrans_File_Server:read %s", zeltrak::safe_text(m_buffer).c_str());
    int result = 0;
    // A null callback or a nonzero result writes nothing, so the file keeps its 1024 bytes.
    if (callback && callback(context, m_buffer, kTransMessageSize) == 0) {
        m_buffer[kTransMessageSize] = '\0';
        zeltrak::log_line("\tTrans_File_Server:write %s", zeltrak::safe_text(m_buffer).c_str());
        if (writeAnswer()) {
            zeltrak::log_line("\tTrans_File_Server:write %d success", kAnswerSize);
            result = 1;
        }
    }
    // A declined request stays in its file, so the next poll takes it again:
    // a callback may answer it later, until the client gives up.
    m_pending = 0;
    return result;
}

Trans_File_Client::Trans_File_Client(const char* name) : Trans_Virtual_Client(name) {}

Trans_File_Client::~Trans_File_Client() = default;

int Trans_File_Client::writeThenRead(char* buffer, int size)
{
    // The lock file keeps two clients from sharing the exchange file at the same time.
    if (!buffer || size < 0 || size > kTransMessageSize)
        return -1;
    zeltrak::log_line("\t\tTrans_File:create %s", server_name);
    FileLocker locker(zeltrak::Variant::Library);
    if (locker.lock((std::string(server_name) + "_locker").c_str()) != 0)
        return -1;
    // O_TRUNC clears any answer or request left in the file before the new request is written.
    int fd = zeltrak::open_regular_nofollow(server_name, O_RDWR | O_CREAT | O_TRUNC, kExchangeMode);
    if (fd < 0) {
        locker.unlock();
        return -1;
    }
    zeltrak::log_line("\t\tTrans_File:create %s ,success", server_name);
    char request[kTransMessageSize + 1] = {};
    // Text is copied only up to its first zero within size; the rest of the 1024 bytes stay zero.
    std::memcpy(request, buffer, strnlen(buffer, static_cast<size_t>(size)));
    zeltrak::log_line("\t\tTrans_File:write %d", kTransMessageSize);
    zeltrak::log_line("\t\tTrans_File:write %s", zeltrak::safe_text(request).c_str());
    if (zeltrak::io::pwrite_full(fd, request, kTransMessageSize))
        zeltrak::log_line("\t\tTrans_File:write %d success", kTransMessageSize);
    ::close(fd);

    int result = -1;
    for (int attempt = 0; attempt < kAnswerTries; ++attempt) {
        // The buffer is one byte longer than the read, so the answer is always terminated when it
        // is logged.
        char answer[kAnswerSize + 1] = {};
        int in = zeltrak::open_regular_nofollow(server_name, O_RDONLY, 0);
        ssize_t n = in >= 0 ? zeltrak::io::pread_full(in, answer, kAnswerSize) : -1;
        if (in >= 0)
            ::close(in);
        // Before the server answers, the file holds 1024 bytes, so the read comes back short and
        // the client sleeps 1 s before trying again.
        if (n == kAnswerSize) {
            zeltrak::log_line("\t\tTrans_File:read %d ,success", kAnswerSize);
            zeltrak::log_line("\t\tTrans_File:read %s", zeltrak::safe_text(answer).c_str());
            std::memset(buffer, 0, static_cast<size_t>(size));
            // The copy is bounded by strnlen and size. For example, the answer "ok" into a
            // 1024-byte buffer gives 2 bytes followed by zeros.
            std::memcpy(buffer, answer, std::min(strnlen(answer, kTransMessageSize), static_cast<size_t>(size)));
            result = 0;
            break;
        }
        sleep(kAnswerWaitSeconds);
    }
    ::unlink(server_name);
    locker.unlock();
    return result;
}

int Trans_File_Client::tryConnectToServer()
{
    char probe[kTransMessageSize + 1] = {};
    // sizeof kProbe includes the terminator, and the rest of the probe stays zero, so it goes out
    // as a 1024-byte request. A 0 result means a server echoed it within about 50 s.
    std::memcpy(probe, kProbe, sizeof kProbe);
    return writeThenRead(probe, kTransMessageSize);
}
