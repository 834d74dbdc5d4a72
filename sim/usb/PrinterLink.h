// The emulated device's connection to the simulated printer behind it.
#pragma once

#include <cstdint>
#include <string>

namespace zeltrak::usbemu {

// One connection per open device handle, made on the first transfer and
// closed with the handle (the printer ends its USB session then).
class PrinterLink {
public:
    explicit PrinterLink(std::string socketPath) : m_socketPath(std::move(socketPath)) {}
    ~PrinterLink();
    PrinterLink(const PrinterLink&) = delete;
    PrinterLink& operator=(const PrinterLink&) = delete;

    // Sends data out (control or bulk). The printer's status: the byte count
    // taken, or a negative libusb error; LIBUSB_ERROR_IO when the printer
    // cannot be reached.
    int send(char op, const unsigned char* data, size_t size);
    // Asks for up to wanted bytes; the byte count received into data, or a
    // negative libusb error.
    int receive(char op, unsigned char* data, size_t wanted);

private:
    bool connect();
    void drop();

    std::string m_socketPath;
    int m_fd = -1;
};

}  // namespace zeltrak::usbemu
