// is_app_running: the single-instance test of an application.
#pragma once

#include "common/Export.h"

// True when another process already serves the local socket called name.
// Otherwise this process starts serving it (for the rest of its life) and
// returns false; the socket is made writable for everybody so instances of
// other users find it. A socket file left by a crashed instance is replaced.
// Needs a QCoreApplication; call once, from the main thread.
ZELTRAK_EXPORT bool is_app_running(const char* name);
