// A UDP peer for the SNMP tests that answers every datagram with scripted replies.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace snmptest {

class ScriptedAgent {
public:
    // Binds address:port (IPv4 or IPv6 text; port 0 picks one) and answers
    // each datagram it receives with every reply in order, with the
    // request's request-id put in (unless echoRequestId is false).
    ScriptedAgent(const std::string& address, int port, std::vector<std::vector<uint8_t>> replies,
                  bool echoRequestId = true);
    ~ScriptedAgent();
    ScriptedAgent(const ScriptedAgent&) = delete;
    ScriptedAgent& operator=(const ScriptedAgent&) = delete;

    bool ok() const { return m_fd >= 0; }
    int port() const { return m_port; }
    // The datagrams received so far.
    std::vector<std::vector<uint8_t>> requests() const;

private:
    void serve();

    int m_fd = -1;
    int m_port = 0;
    std::vector<std::vector<uint8_t>> m_replies;
    bool m_echoRequestId = true;
    mutable std::mutex m_mutex;
    std::vector<std::vector<uint8_t>> m_requests;
    std::atomic<bool> m_stop {false};
    std::thread m_thread;
};

// A bound UDP socket that answers nothing, to see what was sent to it.
class SilentSocket {
public:
    explicit SilentSocket(const std::string& address = "127.0.0.1");
    ~SilentSocket();
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;

    int port() const { return m_port; }
    int fd() const { return m_fd; }
    // The datagrams waiting now, without waiting for more. Loopback delivers
    // a datagram before sendto returns, so this sees everything sent so far.
    std::vector<std::vector<uint8_t>> take();

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace snmptest
