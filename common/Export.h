// Marks the declarations that libzeltrak exports; everything else stays hidden.
#pragma once

// The library is built with -fvisibility=hidden, so only what carries this
// mark is reachable from outside programs. Programs that compile these
// sources into themselves see no difference.
#define ZELTRAK_EXPORT __attribute__((visibility("default")))
