// Where the USB transport's diagnostics go: the library's log, or standard error in the tool.
#pragma once

#include "common/Variant.h"

namespace zeltrak {

// One diagnostic of the USB transport. The library variant writes it to the
// log (pklog); the management tool's transport writes it to standard error,
// ending it with a line break when it has none.
void usb_report(Variant variant, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace zeltrak
