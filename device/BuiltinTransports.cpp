// The library's own transport kinds, one line each.
#include "device/BuiltinTransports.h"

#include "device/DeviceIO.h"
#include "device/NetIO.h"
#include "device/UsbIO.h"

namespace zeltrak {

void register_builtin_transports(AddTransport add)
{
    add(DeviceIO::TYPE_USB, []() -> DeviceIO* { return new UsbIO; });
    add(DeviceIO::TYPE_NETWORK, []() -> DeviceIO* { return new NetIO; });
}

}  // namespace zeltrak
