// The factory table through which transports of each kind are created.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"

class DeviceIO;

// Creates a new, unbound transport of the variant (the tool's transports
// lock and report as the tool does); the caller owns it.
using DeviceIOFactory = DeviceIO* (*)(zeltrak::Variant variant);

// Installs the factory for a transport type (DeviceIO::TYPE_USB,
// DeviceIO::TYPE_NETWORK) and returns the one it replaces (null if none), so
// a caller can put it back. A null factory removes the type. The library's
// own transports are installed before the first registration or creation
// (see BuiltinTransports.cpp), so a factory installed here takes precedence.
ZELTRAK_EXPORT DeviceIOFactory register_transport(int type, DeviceIOFactory factory);

// A new transport of the type and variant, or null when no factory serves it.
ZELTRAK_EXPORT DeviceIO* create_transport(int type, zeltrak::Variant variant);
