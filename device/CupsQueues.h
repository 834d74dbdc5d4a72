// The CUPS queues as Printer_struct records, and look-ups of one queue.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"
#include "device/Printer_struct.h"

// Called with the user pointer and one queue; returning 0 stops the listing.
// The record is reused for the next queue: copy what you keep.
typedef int (*PrinterCallback)(void* user, Printer_struct* printer);

// Lists the destinations of the CUPS server in its order: name, device URI,
// make and model, default flag (connectTo empty, isConnected false, status
// 0). -2 without a callback; otherwise 0 (library) or the number of
// destinations (tool). An unreachable server lists nothing.
// Reads the process's variant (zeltrak::variant()).
ZELTRAK_EXPORT int cups_get_printers(PrinterCallback callback, void* user);

namespace zeltrak {
// The same for an explicit variant.
ZELTRAK_EXPORT int cups_get_printers(PrinterCallback callback, void* user, Variant variant);
}  // namespace zeltrak

// Copies the queue's "device-uri" into out (256 bytes, cut to fit) when the
// queue exists, leaves out unchanged otherwise; 0.
ZELTRAK_EXPORT int cups_get_device_uri(const char* queue, char* out);

// The same for "printer-make-and-model".
ZELTRAK_EXPORT int get_device_model(const char* queue, char* out);

// The name of the default destination, or null when there is none. The text
// stays valid until the next call on the same thread.
ZELTRAK_EXPORT const char* cups_get_default_printer();
