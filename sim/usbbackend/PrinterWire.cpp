// Talking to the simulated printer's USB side in the emulation's frames.
#include "PrinterWire.h"

#include "UsbWire.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zeltrak::usbbackend {

PrinterWire::~PrinterWire()
{
    close();
}

int PrinterWire::open(const std::string& socketPath, std::string& error)
{
    close();
    sockaddr_un addr {};
    if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) {
        error = "unusable printer socket path \"" + socketPath + "\"";
        return -1;
    }
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = "cannot reach the printer at " + socketPath + ": " + std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    m_fd = fd;
    return 0;
}

int PrinterWire::bulk_out(const char* data, size_t size, std::string& error)
{
    if (m_fd < 0) {
        error = "the printer connection is not open";
        return -1;
    }
    int32_t status = 0;
    std::string answer;
    if (!usbwire::send_request(m_fd, usbwire::kBulkOut, std::string(data, size)) ||
        !usbwire::receive_answer(m_fd, status, answer)) {
        error = "the printer closed the connection";
        return -1;
    }
    if (status != static_cast<int32_t>(size)) {
        error = "the printer took " + std::to_string(status) + " of " + std::to_string(size) + " bytes";
        return -1;
    }
    return 0;
}

void PrinterWire::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

}  // namespace zeltrak::usbbackend
