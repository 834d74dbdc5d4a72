// Sending a USB transport diagnostic to the log or to standard error.
#include "device/UsbReport.h"
#include "common/SafeText.h"

#include "common/LogLine.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace zeltrak {

void usb_report(Variant variant, const char* format, ...)
{
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // Messages carry URIs, serials and libusb's texts: one line each, the
    // caller's own line end dropped.
    size_t n = std::strlen(message);
    if (n && message[n - 1] == '\n')
        message[--n] = '\0';
    const std::string line = safe_text(std::string_view(message, n));
    if (variant == Variant::Tool)
        std::fprintf(stderr, "%s\n", line.c_str());
    else
        log_line("%s", line.c_str());
}

}  // namespace zeltrak
