// The backend's connection to the simulated printer's USB side: print data out over bulk transfers.
#pragma once

#include <cstddef>
#include <string>

namespace zeltrak::usbbackend {

// One connection is one USB session of the printer: it keeps the data of a
// session as one job and stores it when the connection closes.
class PrinterWire {
public:
    PrinterWire() = default;
    ~PrinterWire();
    PrinterWire(const PrinterWire&) = delete;
    PrinterWire& operator=(const PrinterWire&) = delete;

    // 0, or -1 with error set.
    int open(const std::string& socketPath, std::string& error);
    // Sends data as one bulk-out transfer: 0 when the printer took all of
    // it, -1 with error set otherwise.
    int bulk_out(const char* data, size_t size, std::string& error);
    // Ends the session, which has the printer store the job.
    void close();

private:
    int m_fd = -1;
};

}  // namespace zeltrak::usbbackend
