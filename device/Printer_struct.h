// Printer_struct: one printer queue as the device layer sees it.
#pragma once

#include <cstring>

// A plain record copied by value; no pointers inside. Texts are
// zero-terminated and cut to 255 bytes.
struct Printer_struct {
    char name[256];          // CUPS queue name
    char makeAndModel[256];  // "printer-make-and-model"; the model table matches on it
    char deviceUri[256];     // "usb://...?serial=...", "socket://...", "dnssd://...", ...
    char connectTo[256];     // "USB%03d" with the USB address, or the printer's IP address
    bool isDefault;          // the CUPS default destination
    bool isConnected;        // the device answered the last connection test
    int status;              // 0 reachable, otherwise a transport result code
};

// Two records are equal when all seven fields are.
inline bool operator==(const Printer_struct& a, const Printer_struct& b)
{
    return std::strncmp(a.name, b.name, sizeof a.name) == 0 &&
           std::strncmp(a.makeAndModel, b.makeAndModel, sizeof a.makeAndModel) == 0 &&
           std::strncmp(a.deviceUri, b.deviceUri, sizeof a.deviceUri) == 0 &&
           std::strncmp(a.connectTo, b.connectTo, sizeof a.connectTo) == 0 && a.isDefault == b.isDefault &&
           a.isConnected == b.isConnected && a.status == b.status;
}

inline bool operator!=(const Printer_struct& a, const Printer_struct& b)
{
    return !(a == b);
}
