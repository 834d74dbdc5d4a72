// cups_resolve_uri: a "dnssd://" device URI resolved to a concrete one.
#pragma once

#include "common/Export.h"

// Resolves uri (a "dnssd://" or other resolvable device URI) with the CUPS
// client into out (size bytes); 0, or -1 when it cannot be resolved.
ZELTRAK_EXPORT int cups_resolve_uri(const char* uri, char* out, int size);
