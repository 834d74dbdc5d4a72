// One SNMP device-ID exchange with a printer on an arbitrary port.
#include "DeviceIdQuery.h"

#include "device/SnmpDeviceId.h"
#include "device/SnmpRequest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace zeltrak::usbbackend {

namespace {

constexpr size_t kReplySize = 65536;

}  // namespace

int query_device_id(const std::string& address, int port, int waitMs, std::string& id)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    if (port <= 0 || port > 65535 || inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
        return -1;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Connected, so the kernel drops datagrams from anyone else.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 ||
        ::send(fd, oid_data, kSnmpRequestLength, 0) != kSnmpRequestLength) {
        ::close(fd);
        return -1;
    }
    pollfd p {fd, POLLIN, 0};
    std::vector<unsigned char> reply(kReplySize);
    ssize_t n = -1;
    if (::poll(&p, 1, waitMs) == 1)
        n = ::recv(fd, reply.data(), reply.size(), 0);
    ::close(fd);
    if (n <= 0)
        return -1;
    std::vector<char> text(kSnmpDeviceIdSize, '\0');
    if (parseForDeviceId(reply.data(), static_cast<int>(n), text.data(), static_cast<int>(text.size())) != 1 ||
        text[0] == '\0')
        return -1;
    id = text.data();
    return 0;
}

}  // namespace zeltrak::usbbackend
