// The file mechanism of the transport: request and answer through one exchange file.
#pragma once

#include "ipc/TransVirtual.h"

#include <atomic>
#include <sys/types.h>

// The server name is the exchange file's path. A request is the file
// written with exactly 1024 bytes (the zero-padded text), the answer the
// same file rewritten with 1025 bytes. Clients take turns through the lock
// file "<name>_locker". Files are opened without following symbolic links.
class ZELTRAK_EXPORT Trans_File_Server : public Trans_Virtual_Server {
public:
    Trans_File_Server();
    // Stops a thread waiting in any_client_connected (it returns -1 within
    // 10 ms) and waits for it to leave; waits for nobody when none is there.
    ~Trans_File_Server() override;

    // Stores the name; 0 (-1 for null).
    int createServer(const char* name) override;
    // Waits (10 ms steps) for a 1024-byte request file: 0 with the request
    // held. The probe "tryconnect" is echoed at once and gives -1 (a probe is
    // no client), as does closing the server. A request the callback
    // declined is taken again at the next poll (its file is unchanged).
    int any_client_connected() override;
    // Lets callback answer the held request and writes the answer: 1 when
    // the answer was written, 0 otherwise (also with nothing held).
    int readThenWrite(int fd, TransCallback callback, void* context) override;

private:
    bool writeAnswer();

    std::atomic<int> m_pending{0};
    std::atomic<int> m_run{1};     // 0 once the destructor runs
    std::atomic<int> m_active{0};  // threads inside any_client_connected
    char m_buffer[kTransMessageSize + 1] = {};
};

class ZELTRAK_EXPORT Trans_File_Client : public Trans_Virtual_Client {
public:
    explicit Trans_File_Client(const char* name);
    ~Trans_File_Client() override;

    // Under the lock file, writes the request and reads the answer, trying
    // up to 50 times 1 s apart; the exchange file is deleted afterwards. 0
    // when an answer came; -1 for size above 1024, a lock or file that
    // cannot be had, or no answer.
    int writeThenRead(char* buffer, int size) override;
    // writeThenRead of "tryconnect" (the server echoes it): 0 when a server
    // answered.
    int tryConnectToServer() override;
};
