// Converting the raw status record into the caller-facing integers.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"
#include "status/PrinterStatus.h"

// Fills out from raw: bytes read unsigned; the four toner levels and the
// drum level give -1 when their bit 7 is set; the paper tray byte maps 0xFF
// to 1, 0xFE to 2 and anything else to 0. 0 (-1 for a null argument).
// Tool variant: 0 without touching out (the tool gets no device status
// through this path).
// Reads the process's variant (zeltrak::variant()).
ZELTRAK_EXPORT int parsePrinterStatus(const PRINTER_STATUS* raw, PrinterStatus_struct* out);

namespace zeltrak {
// The same for an explicit variant.
ZELTRAK_EXPORT int parsePrinterStatus(const PRINTER_STATUS* raw, PrinterStatus_struct* out, Variant variant);
}  // namespace zeltrak

