// printer_is_printing: whether the spooler lists jobs for a queue.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"

#include <QString>

// True when "lpstat -l -o <queue>" (in the English locale) prints at least
// one line that holds the queue name as a whole word, i.e. the queue has
// unfinished jobs. lpstat runs without a shell, so any character CUPS allows
// in a queue name is safe here. Its error output is discarded (library) or
// appended to log_file (tool).
// Reads the process's variant (zeltrak::variant()).
ZELTRAK_EXPORT bool printer_is_printing(const QString& queue);

namespace zeltrak {
// The same for an explicit variant.
ZELTRAK_EXPORT bool printer_is_printing(const QString& queue, Variant variant);
}  // namespace zeltrak
