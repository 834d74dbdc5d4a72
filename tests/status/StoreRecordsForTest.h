// Records derived from one number, so a reader can tell whether what it read belongs together.
#pragma once

#include "status/PrinterStatus.h"

#include <QList>

#include <cstdint>
#include <string>

namespace statustest {

// Every stored field of the status derives from k (TotalCounter is k); the
// reserved bytes are 0. The owner name is not ASCII.
PRINTER_STATUS status_for(uint32_t k);

// A printer named `name` whose texts and integers all derive from k; its
// connection status is 0 and its status part's PrinterStatus is k.
PrinterInfo_struct info_for(const std::string& name, uint32_t k);

// (k % 4) + 1 printers "p0", "p1", ... of make and model "gen-<k>".
QList<Printer_struct> printers_for(uint32_t k);

std::string hex(const void* data, size_t size);

}  // namespace statustest
