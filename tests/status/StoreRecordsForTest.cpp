// Building the derived records of the store tests.
#include "StoreRecordsForTest.h"

#include <cstdio>
#include <cstring>

namespace statustest {

// Zeroing the whole record first leaves every byte that is not set below at 0, so two records
// built from the same k compare equal byte for byte.
PRINTER_STATUS status_for(uint32_t k)
{
    PRINTER_STATUS s;
    std::memset(&s, 0, sizeof s);
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&s);
    // Each listed offset gets the low byte of k * 7 + i; for k = 1, offset 74 gets 81. Where a
    // named field below covers one of these offsets, that field's assignment wins.
    for (size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 74, 75, 100, 101, 102, 103, 104})
        bytes[i] = static_cast<uint8_t>(k * 7 + i);
    std::snprintf(s.OwnerName, sizeof s.OwnerName, "所有者-%u", k);
    std::snprintf(s.DocuName, sizeof s.DocuName, "doc-%u", k);
    // Both values are cut to 16 bits: k = 200 gives page 200 and copies 25 (200 >> 3).
    s.PrintingPage = static_cast<uint16_t>(k);
    s.Copies = static_cast<uint16_t>(k >> 3);
    s.TotalCounter = k;
    return s;
}

PrinterInfo_struct info_for(const std::string& name, uint32_t k)
{
    PrinterInfo_struct info;
    std::memset(&info, 0, sizeof info);
    std::snprintf(info.printer.name, sizeof info.printer.name, "%s", name.c_str());
    std::snprintf(info.printer.makeAndModel, sizeof info.printer.makeAndModel, "model-%u", k);
    std::snprintf(info.printer.deviceUri, sizeof info.printer.deviceUri, "usb://Tessaly/Vireo?serial=%u", k);
    std::snprintf(info.printer.connectTo, sizeof info.printer.connectTo, "conn-%u", k);
    // Bit 0 sets the default flag and bit 1 sets the connection flag, so k = 5 gives a default
    // printer that is not connected.
    info.printer.isDefault = k & 1;
    info.printer.isConnected = (k >> 1) & 1;
    info.printer.status = 0;
    // The status part is filled as 14 consecutive ints, each k + i, before two of them are set
    // again by name.
    int* fields = reinterpret_cast<int*>(&info.status);
    for (int i = 0; i < 14; ++i)
        fields[i] = static_cast<int>(k) + i;
    info.status.PrinterStatus = static_cast<int>(k);
    info.status.ErrorCodeGroup = 0;  // not stored
    return info;
}

QList<Printer_struct> printers_for(uint32_t k)
{
    QList<Printer_struct> list;
    // The bound k % 4 is inclusive, so k = 6 yields p0, p1 and p2.
    for (uint32_t j = 0; j <= k % 4; ++j) {
        Printer_struct p;
        std::memset(&p, 0, sizeof p);
        std::snprintf(p.name, sizeof p.name, "p%u", j);
        std::snprintf(p.makeAndModel, sizeof p.makeAndModel, "gen-%u", k);
        list.append(p);
    }
    return list;
}

std::string hex(const void* data, size_t size)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < size; ++i) {
        // Each byte becomes two lowercase hex digits, and the three-character buffer holds them
        // plus the terminator. A size of 0 gives an empty string.
        std::snprintf(two, sizeof two, "%02x", static_cast<const uint8_t*>(data)[i]);
        out += two;
    }
    return out;
}

}  // namespace statustest
