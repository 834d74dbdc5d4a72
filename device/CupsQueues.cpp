// Reading the queue list and single queues from the CUPS destinations.
#include "device/CupsQueues.h"

#include "common/FixedText.h"
#include "common/Variant.h"

#include <cups/cups.h>

#include <cstring>

namespace {

// The size of the out buffers copy_option fills and of the default-name buffer.
constexpr size_t kTextSize = 256;

int copy_option(const char* queue, const char* option, char* out)
{
    // Every path returns 0. A caller can only tell a missing queue from an empty value by out
    // being left unchanged.
    if (!queue || !out)
        return 0;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue, nullptr);
    if (!dest)
        return 0;
    const char* value = cupsGetOption(option, dest->num_options, dest->options);
    if (!value)
        value = "";
    // At most 255 bytes are copied, then terminated. A missing option writes an empty string.
    size_t n = strnlen(value, kTextSize - 1);
    std::memcpy(out, value, n);
    out[n] = '\0';
    cupsFreeDests(1, dest);
    return 0;
}

}  // namespace

int cups_get_printers(PrinterCallback callback, void* user)
{
    return zeltrak::cups_get_printers(callback, user, zeltrak::variant());
}

int zeltrak::cups_get_printers(PrinterCallback callback, void* user, Variant variant)
{
    if (!callback)
        return -2;
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    Printer_struct printer;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& d = dests[i];
        // The single record is cleared before each destination, so no text from the previous one
        // remains.
        std::memset(&printer, 0, sizeof printer);
        zeltrak::copy_text(printer.name, d.name);
        zeltrak::copy_text(printer.deviceUri, cupsGetOption("device-uri", d.num_options, d.options));
        zeltrak::copy_text(printer.makeAndModel, cupsGetOption("printer-make-and-model", d.num_options, d.options));
        printer.isDefault = d.is_default != 0;
        // A callback result of 0 stops the listing, yet the tool variant still returns the full
        // destination count.
        if (callback(user, &printer) == 0)
            break;
    }
    // Freed with the full count even after an early stop.
    cupsFreeDests(count, dests);
    return variant == Variant::Tool ? count : 0;
}

int cups_get_device_uri(const char* queue, char* out)
{
    return copy_option(queue, "device-uri", out);
}

int get_device_model(const char* queue, char* out)
{
    return copy_option(queue, "printer-make-and-model", out);
}

const char* cups_get_default_printer()
{
    // thread_local, so callers on different threads each keep their own copy of the name.
    thread_local char name[kTextSize];
    // A null name asks for the default destination.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest)
        return nullptr;
    zeltrak::copy_text(name, dest->name);
    cupsFreeDests(1, dest);
    return name;
}
