// The factory table through which transports of each kind are created.
#pragma once

#include "common/Export.h"

class DeviceIO;

// Creates a new, unbound transport; the caller owns it.
using DeviceIOFactory = DeviceIO* (*)();

// Installs the factory for a transport type (DeviceIO::TYPE_USB,
// DeviceIO::TYPE_NETWORK) and returns the one it replaces (null if none), so
// a caller can put it back. A null factory removes the type. The library's
// own transports are installed before the first registration or creation
// (see BuiltinTransports.cpp), so a factory installed here takes precedence.
ZELTRAK_EXPORT DeviceIOFactory register_transport(int type, DeviceIOFactory factory);

// A new transport of the type, or null when no factory serves it.
ZELTRAK_EXPORT DeviceIO* create_transport(int type);
