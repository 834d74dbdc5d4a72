// The SANE entry points of the "zeltrak" backend (libsane-zeltrak.so.1).
#include "sane/SaneConfig.h"
#include "sane/SaneDevices.h"
#include "sane/ScanHandle.h"

#include <sane/sane.h>

#include <memory>
#include <new>
#include <string>
#include <vector>

// extern "C" keeps the entry names unmangled, and default visibility exports them even when other
// symbols are hidden, so a loader can find them by name.
#define ZELTRAK_SANE_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

constexpr SANE_Int kBackendBuild = 1;
constexpr const char* kVendor = "Tessaly";

// The list the last sane_get_devices handed out; valid until the next call
// or sane_exit, as SANE asks.
struct DeviceList {
    // devices owns the strings, each SANE_Device in records points into them, and pointers is the
    // null-terminated array given to the frontend, so all three must live and die together.
    std::vector<zeltrak::sane::ScanDevice> devices;
    std::vector<SANE_Device> records;
    std::vector<const SANE_Device*> pointers;
};
// Owned here; freed by sane_zeltrak_exit or replaced by the next get_devices call.
DeviceList* gList = nullptr;

zeltrak::sane::ScanHandle* handle_of(SANE_Handle h)
{
    return static_cast<zeltrak::sane::ScanHandle*>(h);
}

}  // namespace

ZELTRAK_SANE_ENTRY SANE_Status sane_zeltrak_init(SANE_Int* version, SANE_Auth_Callback)
{
    // A null version pointer is accepted, and the authorisation callback is ignored.
    if (version)
        *version = SANE_VERSION_CODE(SANE_CURRENT_MAJOR, SANE_CURRENT_MINOR, kBackendBuild);
    return SANE_STATUS_GOOD;
}

ZELTRAK_SANE_ENTRY void sane_zeltrak_exit(void)
{
    delete gList;
    gList = nullptr;
}

ZELTRAK_SANE_ENTRY SANE_Status sane_zeltrak_get_devices(const SANE_Device*** list, SANE_Bool)
{
    if (!list)
        return SANE_STATUS_INVAL;
    auto* fresh = new (std::nothrow) DeviceList;
    if (!fresh)
        return SANE_STATUS_NO_MEM;
    fresh->devices = zeltrak::sane::find_devices(zeltrak::sane::read_config());
    // The name, model and type pointers are c_str of strings in fresh->devices, which is not
    // changed afterwards, so they stay valid as long as the list does.
    for (const auto& d : fresh->devices)
        fresh->records.push_back({d.name.c_str(), kVendor, d.model.c_str(), d.type.c_str()});
    // The addresses are taken only after records is complete, because a push_back into records
    // could move its elements and leave earlier addresses dangling.
    for (const SANE_Device& r : fresh->records)
        fresh->pointers.push_back(&r);
    fresh->pointers.push_back(nullptr);
    // The old list is freed only once the new one exists, so a failed allocation leaves the
    // previous list in place for the frontend.
    delete gList;
    gList = fresh;
    *list = gList->pointers.data();
    return SANE_STATUS_GOOD;
}

ZELTRAK_SANE_ENTRY SANE_Status sane_zeltrak_open(SANE_String_Const name, SANE_Handle* handle)
{
    if (!handle)
        return SANE_STATUS_INVAL;
    zeltrak::sane::ScanDevice device;
    // A null or empty name opens the first scanner found; if none is found the result is
    // SANE_STATUS_INVAL.
    if (!name || !*name) {
        // The first scanner found.
        const auto devices = zeltrak::sane::find_devices(zeltrak::sane::read_config());
        if (devices.empty())
            return SANE_STATUS_INVAL;
        device = devices.front();
    } else if (!zeltrak::sane::device_of_name(name, device)) {
        return SANE_STATUS_INVAL;
    }
    auto* h = new (std::nothrow) zeltrak::sane::ScanHandle(device);
    if (!h)
        return SANE_STATUS_NO_MEM;
    *handle = h;
    return SANE_STATUS_GOOD;
}

ZELTRAK_SANE_ENTRY void sane_zeltrak_close(SANE_Handle h)
{
    // Deleting a null handle does nothing, so close needs no check.
    delete handle_of(h);
}

ZELTRAK_SANE_ENTRY const SANE_Option_Descriptor* sane_zeltrak_get_option_descriptor(SANE_Handle h, SANE_Int option)
{
    return h ? handle_of(h)->descriptor(option) : nullptr;
}

ZELTRAK_SANE_ENTRY SANE_Status sane_zeltrak_control_option(SANE_Handle h, SANE_Int option, SANE_Action action,
                                                           void* value, SANE_Int* info)
{
    return h ? handle_of(h)->control(option, action, value, info) : SANE_STATUS_INVAL;
}

ZELTRAK_SANE_ENTRY SANE_Status sane_zeltrak_get_parameters(SANE_Handle h, SANE_Parameters* params)
{
    return h ? handle_of(h)->get_parameters(params) : SANE_STATUS_INVAL;
}

ZELTRAK_SANE_ENTRY SANE_Status sane_zeltrak_start(SANE_Handle h)
{
    return h ? handle_of(h)->start() : SANE_STATUS_INVAL;
}

ZELTRAK_SANE_ENTRY SANE_Status sane_zeltrak_read(SANE_Handle h, SANE_Byte* data, SANE_Int max, SANE_Int* length)
{
    return h ? handle_of(h)->read(data, max, length) : SANE_STATUS_INVAL;
}

ZELTRAK_SANE_ENTRY void sane_zeltrak_cancel(SANE_Handle h)
{
    if (h)
        handle_of(h)->cancel();
}

ZELTRAK_SANE_ENTRY SANE_Status sane_zeltrak_set_io_mode(SANE_Handle h, SANE_Bool nonBlocking)
{
    if (!h)
        return SANE_STATUS_INVAL;
    // Only blocking reads are offered: blocking mode succeeds, and a request for non-blocking mode
    // gets SANE_STATUS_UNSUPPORTED.
    return nonBlocking ? SANE_STATUS_UNSUPPORTED : SANE_STATUS_GOOD;
}

ZELTRAK_SANE_ENTRY SANE_Status sane_zeltrak_get_select_fd(SANE_Handle, SANE_Int*)
{
    // With no descriptor to select on, a frontend can only wait in sane_read.
    return SANE_STATUS_UNSUPPORTED;
}

ZELTRAK_SANE_ENTRY SANE_String_Const sane_zeltrak_strstatus(SANE_Status status)
{
    // Fixed texts for the listed statuses; any other code gets the generic text.
    switch (status) {
    case SANE_STATUS_GOOD: return "Success";
    case SANE_STATUS_UNSUPPORTED: return "Operation not supported";
    case SANE_STATUS_CANCELLED: return "Operation was cancelled";
    case SANE_STATUS_DEVICE_BUSY: return "Device busy";
    case SANE_STATUS_INVAL: return "Invalid argument";
    case SANE_STATUS_EOF: return "End of file reached";
    case SANE_STATUS_COVER_OPEN: return "Scanner cover is open";
    case SANE_STATUS_IO_ERROR: return "Error during device I/O";
    case SANE_STATUS_NO_MEM: return "Out of memory";
    case SANE_STATUS_ACCESS_DENIED: return "Access to resource has been denied";
    default: return "Unknown SANE status code";
    }
}
