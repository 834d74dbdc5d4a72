// Reading a printer's device ID for the subcommands, with the reason when it fails.
#pragma once

#include "device/Printer_struct.h"

namespace probe {

// Reads the printer's device ID into id (size bytes, cleared first) through
// the transport its URI selects, as every caller of the library gets it. 0,
// or the transport's code (-1 when no transport serves the URI) with the
// failure context set.
int read_device_id(Printer_struct& printer, char* id, int size);

}  // namespace probe
