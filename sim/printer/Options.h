// Command line of the loopback printer: one or more printers, each with its ports, model and folders.
#pragma once

#include <string>
#include <vector>

namespace zeltrak::sim {

inline constexpr int kNoSnmpAgent = -1;
inline constexpr int kNoScanner = -1;

struct PrinterOptions {
    std::string address = "127.0.0.1";  // IPv4 or IPv6 text; both ports bind here
    int port = 9100;                    // raw port; 0 lets the kernel pick a free one
    std::string jobDir = ".";
    std::string portFile;               // empty: do not publish the raw port
    // kNoSnmpAgent: none; 0: a free port, the same one for every printer of
    // the run that asks for 0 (they answer at different addresses, as real
    // printers share port 161).
    int snmpPort = kNoSnmpAgent;
    std::string snmpPortFile;
    // kNoScanner: none; 0: a free port. Its fault switches come from
    // scanFaultsFile (ScanFaults.h) when that is set.
    int scanPort = kNoScanner;
    std::string scanPortFile;
    std::string scanFaultsFile;
    std::string model;                  // model text or model word; empty: the default model
    std::string deviceIdFile;           // when it exists: the whole device ID, re-read per request
    std::string statusFile;             // when it exists: the 108-byte status record, re-read per request
    std::string usbSocket;              // UNIX socket of the USB side (UsbPort.h); empty: none
    std::string faultsFile;             // faults of single commands (CommandFaults.h); empty: none
    // A raw-port connection that has not sent its first bytes this long after
    // it was taken in is closed.
    int firstBytesMs = 30000;
};

struct PrinterSimOptions {
    std::vector<PrinterOptions> printers;  // at least one
};

// Fills `options` from argv; "--next" starts the next printer. Returns 0 to
// run, 1 when help was asked for (usage already printed), -1 on a bad
// command line with `error` set.
int parse_options(int argc, char** argv, PrinterSimOptions& options, std::string& error);

void print_usage(const char* program);

}  // namespace zeltrak::sim
