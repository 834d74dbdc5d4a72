// The length rule of the printer-class device ID reply.
#include "device/UsbDeviceId.h"

#include <cstring>

namespace zeltrak {

void cut_device_id(char* buf, int len)
{
    if (!buf || len <= 0)
        return;
    if (len < 2) {
        buf[0] = '\0';
        return;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buf);
    int length = (bytes[0] << 8) | bytes[1];
    if (length >= len - 1) {
        length = (bytes[1] << 8) | bytes[0];
        if (length >= len - 1)
            length = len - 2;
    }
    // The length counts its own two bytes; what follows them is the text.
    int text = length - 2;
    if (text < 0)
        text = 0;
    std::memmove(buf, buf + 2, static_cast<size_t>(text));
    buf[text] = '\0';
}

}  // namespace zeltrak
