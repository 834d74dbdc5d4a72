// The behaviour every transport shares: binding by URI and the printer-record forms.
#include "device/DeviceIO.h"

#include <cstring>

// url starts all zero, so boundUrl() reads "" and is_the_same_device matches no non-empty
// deviceUri until the first successful binding.
DeviceIO::DeviceIO() : url{}, opened(false) {}

DeviceIO::~DeviceIO() = default;

int DeviceIO::open(Printer_struct* printer, int mode)
{
    // Binding comes first, so a failed binding returns its code without touching the transport;
    // open(mode) then works on the URI just stored.
    int r = resolve(printer);
    if (r != 0)
        return r;
    return open(mode);
}

int DeviceIO::resolve(Printer_struct* printer)
{
    if (!printer)
        return -1;
    return resolveUrl(printer->deviceUri);
}

int DeviceIO::isConnected(Printer_struct* printer)
{
    if (resolve(printer) != 0)
        return 0;
    return isConnected();
}

const char* DeviceIO::getDeviceAddress(Printer_struct* printer)
{
    if (resolve(printer) != 0)
        return "";
    return getDeviceAddress();
}

int DeviceIO::getDeviceId(Printer_struct* printer, char* buf, int len)
{
    if (resolve(printer) != 0)
        return -1;
    return getDeviceId(buf, len);
}

int DeviceIO::resolveUrl(const char* uri)
{
    if (!uri)
        return -1;
    // strnlen: a record's field may lack its terminator.
    size_t n = strnlen(uri, sizeof url);
    // n equal to sizeof url means no terminator within 256 bytes, so the URI cannot fit with its
    // terminator; it is refused and url keeps the previous binding.
    if (n >= sizeof url)
        return -1;
    // Copying n + 1 bytes includes the terminator; memmove also copes with uri pointing into url
    // itself, as boundUrl() does.
    std::memmove(url, uri, n + 1);
    return 0;
}

bool DeviceIO::is_the_same_device(Printer_struct* printer)
{
    if (!printer)
        return false;
    return std::strncmp(printer->deviceUri, url, sizeof url) == 0;
}
