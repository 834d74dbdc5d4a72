// The raw-to-integer status conversion and the unknown state.
#include "status/StatusConversion.h"

#include "common/Variant.h"

namespace {

// Toner and drum bytes: bit 7 means the printer does not know the level.
int level(uint8_t byte)
{
    // For example 0x85 gives -1, while 0x64 gives 100.
    return (byte & 0x80) ? -1 : byte;
}

int tray(uint8_t byte)
{
    // Only the two special codes map to non-zero; any other value, such as 0x03, gives 0.
    if (byte == 0xFF)
        return 1;
    if (byte == 0xFE)
        return 2;
    return 0;
}

}  // namespace

int parsePrinterStatus(const PRINTER_STATUS* raw, PrinterStatus_struct* out)
{
    // The process-wide variant decides; use the three-argument form to convert for another
    // variant.
    return zeltrak::parsePrinterStatus(raw, out, zeltrak::variant());
}

int zeltrak::parsePrinterStatus(const PRINTER_STATUS* raw, PrinterStatus_struct* out, Variant variant)
{
    // The Tool check comes before the null checks, so a Tool caller gets 0 even with null
    // pointers.
    if (variant == Variant::Tool)
        return 0;
    if (!raw || !out)
        return -1;
    out->PrinterStatus = raw->PrinterStatus;
    out->trayPaperTrayStatus = tray(raw->PaperTrayStatus);
    out->TonelStatusLevelC = level(raw->TonelStatusLevelC);
    out->TonelStatusLevelM = level(raw->TonelStatusLevelM);
    out->TonelStatusLevelY = level(raw->TonelStatusLevelY);
    out->TonelStatusLevelK = level(raw->TonelStatusLevelK);
    out->ErrorCodeGroup = raw->ErrorCodeGroup;
    out->ErrorCodeID = raw->ErrorCodeID;
    out->PaperSize = raw->PaperSize;
    out->PaperType = raw->PaperType;
    out->NonBrixTonerMode = raw->NonBrixTonerMode;
    out->LowTonerAlert = raw->LowTonerAlert;
    // Unlike drum below, job is the raw byte, with no check for an unknown level.
    out->job = raw->bPhyPrinterStatus;
    out->drum = level(raw->DrumStatusLifeRemain);
    return 0;
}
