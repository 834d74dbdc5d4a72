// Running snmpd for a test: configuration, start, readiness and stop.
#include "NetSnmpd.h"

#include "ProgramRun.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace snmptest {

namespace {

// A port the kernel had free a moment ago.
int free_udp_port()
{
    // Binding to port 0 lets the kernel choose a port, and getsockname reads the choice back; 0
    // comes back when the bind or getsockname fails.
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

}  // namespace

NetSnmpd::NetSnmpd(const std::string& dir, const std::string& deviceId)
{
    m_port = free_udp_port();
    const std::string conf = dir + "/snmpd.conf";
    {
        std::ofstream out(conf);
        // Listens only on loopback with the read-only community public, and overrides that one
        // object with deviceId as an octet string.
        out << "agentAddress udp:127.0.0.1:" << m_port << "\n"
            << "rocommunity public 127.0.0.1\n"
            << "override 1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1 octet_str \"" << deviceId << "\"\n";
    }
    // snmpd keeps its state under SNMP_PERSISTENT_DIR, not the machine's.
    setenv("MIBS", "", 1);
    setenv("SNMP_PERSISTENT_DIR", dir.c_str(), 1);
    const std::string log = dir + "/snmpd.log";
    // -f keeps snmpd in the foreground, so the child is the daemon itself and SIGTERM reaches it;
    // -C skips the default configuration files, so only conf is read. Output goes to files in dir.
    m_snmpd = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/usr/sbin/snmpd", "-f", "-C", "-I", "-smux", "-Lf", log, "-c", conf},
        testsupport::output_to_files(dir + "/snmpd.out", dir + "/snmpd.err"));
    if (!m_snmpd->started()) {
        m_error = m_snmpd->error();
        return;
    }
    const std::string target = "127.0.0.1:" + std::to_string(m_port);
    // Up to 100 attempts, each snmpget waiting 0.2 s with no retry and then sleeping 100 ms: about
    // 30 s at most before giving up.
    for (int i = 0; i < 100; ++i) {
        testsupport::RunResult r = testsupport::run({"snmpget", "-v2c", "-c", "public", "-Oqv", "-t", "0.2", "-r", "0",
                                                     target, "1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1"});
        // The first answered get means snmpd is serving.
        if (r.status == 0) {
            m_ok = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_error = "snmpd does not answer on " + target;
}

NetSnmpd::~NetSnmpd()
{
    // The child is stopped even when it never answered.
    if (m_snmpd)
        m_snmpd->stop(SIGTERM);
}

}  // namespace snmptest
