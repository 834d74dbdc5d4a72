// Printing the printer status records one field per line, "Name: value", under the struct's own names.
#pragma once

#include "status/PrinterStatus.h"

#include <cstdio>

namespace probe {

// Every field of the raw record but the reserved bytes, in record order;
// the owner and document names as text, numbers in decimal.
void print_raw_status(std::FILE* out, const PRINTER_STATUS& raw);

// The fourteen integers of the caller-facing record, in its order.
void print_status(std::FILE* out, const PrinterStatus_struct& status);

}  // namespace probe
