// The library's own transport kinds, installed into the factory table once.
#pragma once

#include "device/TransportRegistry.h"

namespace zeltrak {

using AddTransport = DeviceIOFactory (*)(int type, DeviceIOFactory factory);

// Installs, through add, the factories of the transports built into the
// library. Called once by the factory table before its first use.
void register_builtin_transports(AddTransport add);

}  // namespace zeltrak
