// The agent's socket and its request loop.
#include "SnmpAgent.h"

#include "DeviceIdSource.h"
#include "SnmpMessage.h"
#include "SocketAddress.h"
#include "StopSignal.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zeltrak::sim {

namespace {

// Each poll waits at most this long, so the stop flag is looked at again at least every 200 ms
// even when no request arrives.
constexpr int kPollMs = 200;

// 1.3.6.1.4.1.2699.1.2.1.2.1.1.3.1 as BER content bytes.
const Bytes kDeviceIdOid {0x2B, 0x06, 0x01, 0x04, 0x01, 0x95, 0x0B, 0x01,
                          0x02, 0x01, 0x02, 0x01, 0x01, 0x03, 0x01};

// Builds one answer per requested OID, in request order. Only a Get naming exactly the device-ID
// OID gets the string; a GetNext never returns it, even for that OID. Under v1 only the first
// unanswered OID sets the error. For example, a v1 Get of [other, device ID, other] yields Null,
// OctetString, Null with errorStatus 2 and errorIndex 1.
Bytes answer(const SnmpRequest& request, const std::string& deviceId)
{
    std::vector<VarBindAnswer> binds;
    int errorStatus = 0, errorIndex = 0;
    for (size_t i = 0; i < request.oids.size(); ++i) {
        VarBindAnswer b;
        b.oid = request.oids[i];
        if (request.pdu == kPduGet && b.oid == kDeviceIdOid) {
            b.tag = kTagOctetString;
            b.value.assign(deviceId.begin(), deviceId.end());
        } else if (request.version == kVersion1) {
            b.tag = kTagNull;
            if (errorStatus == 0) {
                errorStatus = kErrorNoSuchName;
                // The error index counts from 1, so the first OID in the list is index 1.
                errorIndex = static_cast<int>(i + 1);
            }
        } else {
            // Any version other than v1 gets the v2c exception tags; errorStatus stays 0.
            b.tag = request.pdu == kPduGet ? kNoSuchObject : kEndOfMibView;
        }
        binds.push_back(std::move(b));
    }
    // A request with no OIDs gets a response with an empty list and no error.
    return encode_response(request, errorStatus, errorIndex, binds);
}

}  // namespace

// The descriptor is set only when bind_to succeeded, so an unbound agent closes nothing.
SnmpAgent::~SnmpAgent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int SnmpAgent::bind_to(const std::string& address, int port, std::string& error)
{
    SocketAddress where;
    if (where.set(address, port) != 0) {
        error = "not an IP address: " + address;
        return -1;
    }
    int fd = ::socket(where.family(), SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    if (::bind(fd, where.get(), where.size()) != 0) {
        error = "udp " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // Read back from the socket, so a request for port 0 reports the port the kernel picked.
    m_nPort = bound_port(fd);
    m_fd = fd;
    return 0;
}

int SnmpAgent::serve(const DeviceIdSource& source, std::string& error)
{
    // This holds the largest possible UDP payload, so no datagram is cut short.
    std::vector<uint8_t> datagram(65536);
    while (!stop_requested()) {
        pollfd pfd {m_fd, POLLIN, 0};
        int ready = ::poll(&pfd, 1, kPollMs);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        if (ready < 0) {
            error = std::string("poll: ") + std::strerror(errno);
            return -1;
        }
        sockaddr_storage from {};
        socklen_t fromLength = sizeof from;
        // MSG_DONTWAIT keeps a datagram that vanished after poll from blocking the loop. An empty
        // datagram or a failed read is skipped.
        ssize_t n = ::recvfrom(m_fd, datagram.data(), datagram.size(), MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n <= 0)
            continue;
        SnmpRequest request;
        if (decode_request({datagram.data(), static_cast<size_t>(n)}, request) != 0 ||
            request.community != "public")
            continue;
        // The device ID is fetched again for each request, so an answer shows the status as it is
        // at that moment.
        const Bytes reply = answer(request, source.current());
        // A reply that does not fit a datagram is lost, as it would be on the wire.
        ::sendto(m_fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
    }
    return 0;
}

}  // namespace zeltrak::sim
