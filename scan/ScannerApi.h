// ScannerApi: the scanner's 8-byte command protocol over the printer's transport.
#pragma once

#include "common/Export.h"
#include "device/Printer_struct.h"
#include "scan/ScanStatus.h"

#include <cstdint>

class DeviceIO;
class DeviceIOManager;
struct ScanSettings;

// Every command is 8 bytes ('S' and a letter, then zeros), written with the
// transport's bulk write; a status answer is 8 bytes read with the bulk read,
// 's' and the status (an answer without 's' counts as status 100). On USB the
// transport is opened on the scanner's interface 0, on a network printer at
// the scanner's TCP port 53010.
class ZELTRAK_EXPORT ScannerApi {
public:
    // Scanner states in a status answer.
    enum { STATUS_OK = 0, STATUS_BUSY = 2, STATUS_WARMING_UP = 3, STATUS_NOT_UNDERSTOOD = 100 };

    explicit ScannerApi(DeviceIOManager* manager);
    ScannerApi(const ScannerApi&) = delete;
    ScannerApi& operator=(const ScannerApi&) = delete;

    // The transport's result: 0, or its failure code (on USB
    // UIConfig::usb_error_scanning when another scan holds the device).
    int open(Printer_struct* printer);
    // The scanner's TCP port for network printers; 0 (the default) is the
    // scanner's standard port.
    void set_port(int port) { m_port = port; }
    int close();
    // The scanner's status byte (0 = locked), or -1 when the exchange failed.
    int lock();
    // Sends unlock (up to 3 writes until all 8 bytes go), reads the status
    // and waits 50 ms. The status, or -1.
    int unlock();
    // Sends the command and the 160-byte block in one 168-byte write. The
    // status, or -1.
    int set_parameters(ScanSettings* settings);
    int start() { return 0; }
    int stop() { return 0; }
    // Reads one 8-byte answer. 0, or -1 when it could not be read whole.
    int get_scan_status(ScanStatus* status);
    // Reads exactly len bytes of image data: len, or -1 (the transport failed
    // or ended before len bytes).
    int get_scan_data(char* data, int len);
    // Sends abort, then reads answers and discards their data until an 's'
    // answer (0), a failure (-1), or when more than maxBytes of data would
    // have to be read (-1): a device that keeps sending is left to the close.
    int abort(int64_t maxBytes);
    // Reads a status answer: its status byte, 100 when it is not one, -1 when
    // nothing could be read.
    int get_cmd_status();

private:
    int command(char letter);
    int read_exact(char* data, int len);
    int write_all(const char* data, int len);

    DeviceIOManager* m_manager;
    DeviceIO* m_device = nullptr;
    int m_port = 0;
};
