// cups_get_printer_status: whether a device is busy printing for some queue.
#pragma once

#include "common/Export.h"

// 1 when some queue whose device URI equals deviceUri exactly is processing
// a job, and also when CUPS cannot be asked (a caller about to open the
// device must then keep off it); 0 otherwise, for a null URI, and when the
// scheduler has no queue at all.
ZELTRAK_EXPORT int cups_get_printer_status(const char* deviceUri);
