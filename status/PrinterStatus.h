// The printer status records: the raw status from the device ID, its caller-facing form, and a printer with its status.
#pragma once

#include "device/Printer_struct.h"

#include <cstddef>
#include <cstdint>

// The decoded value of the device ID's "STS:" field, byte for byte as the
// printer sends it. Multi-byte numbers are little-endian, which is also the
// byte order of every machine the package runs on (checked below), so the
// record can be filled and read in place.
#pragma pack(push, 1)
struct PRINTER_STATUS {
    uint8_t TonelStatusLevelK;     // 0-127; bit 7 set: level unknown
    uint8_t TonelStatusLevelC;
    uint8_t TonelStatusLevelM;
    uint8_t TonelStatusLevelY;
    uint8_t DrumStatusLifeRemain;  // same coding as the toner levels
    uint8_t CoverStatusFlags;
    uint8_t PaperTrayStatus;       // 0xFF and 0xFE are special
    uint8_t PaperSize;
    uint8_t OutputTrayLevel;
    uint8_t PrinterStatus;         // the printer state code
    char OwnerName[32];            // owner of the current job, NUL-padded (not always terminated)
    char DocuName[32];             // its document name, same coding
    uint8_t ErrorCodeGroup;
    uint8_t ErrorCodeID;
    uint16_t PrintingPage;
    uint16_t Copies;
    uint32_t TotalCounter;
    uint8_t reserved1[16];
    uint8_t PaperType;
    uint8_t NonBrixTonerMode;
    uint8_t AioStatus;
    uint8_t bPhyPrinterStatus;
    uint8_t LowTonerAlert;
    uint8_t reserved2[3];
};
#pragma pack(pop)
static_assert(sizeof(PRINTER_STATUS) == 108);
static_assert(offsetof(PRINTER_STATUS, PrinterStatus) == 9);
static_assert(offsetof(PRINTER_STATUS, OwnerName) == 10);
static_assert(offsetof(PRINTER_STATUS, DocuName) == 42);
static_assert(offsetof(PRINTER_STATUS, ErrorCodeGroup) == 74);
static_assert(offsetof(PRINTER_STATUS, PrintingPage) == 76);
static_assert(offsetof(PRINTER_STATUS, Copies) == 78);
static_assert(offsetof(PRINTER_STATUS, TotalCounter) == 80);
static_assert(offsetof(PRINTER_STATUS, PaperType) == 100);
static_assert(offsetof(PRINTER_STATUS, LowTonerAlert) == 104);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "PRINTER_STATUS is read in place");

// The status as callers see it: fourteen integers in this order.
struct PrinterStatus_struct {
    int PrinterStatus;        // printer state code, 0-255
    int trayPaperTrayStatus;  // PaperTrayStatus 0xFF -> 1, 0xFE -> 2, anything else -> 0
    int TonelStatusLevelC;    // 0-127, or -1 when unknown
    int TonelStatusLevelM;
    int TonelStatusLevelY;
    int TonelStatusLevelK;
    int ErrorCodeGroup;
    int ErrorCodeID;
    int PaperSize;
    int PaperType;
    int NonBrixTonerMode;
    int LowTonerAlert;
    int job;                  // bPhyPrinterStatus
    int drum;                 // DrumStatusLifeRemain, or -1 when unknown
};
static_assert(sizeof(PrinterStatus_struct) == 14 * sizeof(int));

// One printer with its status. printer.status is the connection status (0
// or a transport code), not the printer state code of status.
struct PrinterInfo_struct {
    PrinterStatus_struct status;
    Printer_struct printer;
};
static_assert(offsetof(PrinterInfo_struct, printer) == 56);

// The management tool's older caller-facing form: the first eleven integers
// of PrinterStatus_struct, so the tool's info record has a 44-byte status
// part before its printer.
struct ToolPrinterStatus_struct {
    int PrinterStatus;
    int trayPaperTrayStatus;
    int TonelStatusLevelC;
    int TonelStatusLevelM;
    int TonelStatusLevelY;
    int TonelStatusLevelK;
    int ErrorCodeGroup;
    int ErrorCodeID;
    int PaperSize;
    int PaperType;
    int NonBrixTonerMode;
};
static_assert(sizeof(ToolPrinterStatus_struct) == 44);

struct ToolPrinterInfo_struct {
    ToolPrinterStatus_struct status;
    Printer_struct printer;
};
static_assert(offsetof(ToolPrinterInfo_struct, printer) == 44);
