// The library's own transport kinds, one line each.
#include "device/BuiltinTransports.h"

#include "device/DeviceIO.h"
#include "device/NetIO.h"
#include "device/UsbIO.h"

namespace zeltrak {

void register_builtin_transports(AddTransport add)
{
    add(DeviceIO::TYPE_USB, [](Variant variant) -> DeviceIO* { return new UsbIO(variant); });
    // The tool has no network transport: its managers never ask for one.
    add(DeviceIO::TYPE_NETWORK, [](Variant) -> DeviceIO* { return new NetIO; });
}

}  // namespace zeltrak
