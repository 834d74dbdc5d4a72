// Sending a USB transport diagnostic to the log or to standard error.
#include "device/UsbReport.h"

#include "common/LogLine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace zeltrak {

void usb_report(Variant variant, const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (variant == Variant::Tool) {
        const size_t n = std::strlen(message);
        std::fprintf(stderr, "%s%s", message, n && message[n - 1] == '\n' ? "" : "\n");
    } else {
        log_line("%s", message);
    }
}

}  // namespace zeltrak
