// Which flavour of the common services the process runs: the library's or the tool's.
#pragma once

#include "common/Export.h"

namespace zeltrak {

// The management tool builds the same sources as the library but wants a
// few behaviours of its own (plain log messages, a probe-style trylock, ...).
// Objects and internal functions are given their variant explicitly. The
// process's variant below serves the log settings and the published entry
// points whose signatures have no variant: they read it once, on entry, and
// pass it down.
enum class Variant { Library, Tool };

ZELTRAK_EXPORT Variant variant();

// Switches the process to another variant and resets the log settings
// (log_file, log_app_name, app_version) to that variant's defaults, closing
// a log the tool variant holds open. Call it before log_init.
ZELTRAK_EXPORT void set_variant(Variant v);

}  // namespace zeltrak
