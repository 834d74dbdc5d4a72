// A TCP peer on 127.0.0.1 for the network transport's tests: accepts one client and plays a script.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace nettest {

class TcpPeer {
public:
    // Listens on a free port; once a client connects, runs script(fd) on a
    // thread of its own, then closes the connection.
    explicit TcpPeer(std::function<void(int fd, TcpPeer& peer)> script);
    ~TcpPeer();
    TcpPeer(const TcpPeer&) = delete;
    TcpPeer& operator=(const TcpPeer&) = delete;

    int port() const { return m_port; }

    // A gate between the test and the script: the script waits for what the
    // test releases.
    void release();
    void wait_released();

    static void send_text(int fd, const std::string& text);

private:
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_nReleased = 0;
    int m_nTaken = 0;
};

}  // namespace nettest
