// Forwarding transfers to the simulated printer over its UNIX socket.
#include "PrinterLink.h"

#include "UsbWire.h"

#include <libusb.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>

namespace zeltrak::usbemu {

PrinterLink::~PrinterLink()
{
    drop();
}

void PrinterLink::drop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool PrinterLink::connect()
{
    if (m_fd >= 0)
        return true;
    sockaddr_un addr {};
    if (m_socketPath.empty() || m_socketPath.size() >= sizeof addr.sun_path)
        return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

int PrinterLink::send(char op, const unsigned char* data, size_t size)
{
    int32_t status = 0;
    std::string answer;
    if (!connect() ||
        !usbwire::send_request(m_fd, op, std::string(reinterpret_cast<const char*>(data), size)) ||
        !usbwire::receive_answer(m_fd, status, answer)) {
        drop();
        return LIBUSB_ERROR_IO;
    }
    return status;
}

int PrinterLink::receive(char op, unsigned char* data, size_t wanted)
{
    int32_t status = 0;
    std::string answer;
    if (!connect() || !usbwire::send_request(m_fd, op, usbwire::wanted_length(static_cast<uint32_t>(wanted))) ||
        !usbwire::receive_answer(m_fd, status, answer)) {
        drop();
        return LIBUSB_ERROR_IO;
    }
    if (status < 0)
        return status;
    size_t n = answer.size() < wanted ? answer.size() : wanted;
    if (n)
        std::memcpy(data, answer.data(), n);
    return static_cast<int>(n);
}

}  // namespace zeltrak::usbemu
