// The filter hook: the three functions the raster filter binds by name around each job.
#pragma once

#include "common/Export.h"
#include "ipc/filterlib_struct.h"

extern "C" {

// At job start. Sets up the hook's log ("/tmp/zeltrakfilterlib.log"),
// looks the queue's device URI up in CUPS and, for a USB queue, starts the
// thread that reports the device ID to the job service until
// filterlib_exit. The job record must stay valid until then. Returns the
// URI look-up's result, which is 0: the job prints whatever happens here.
ZELTRAK_EXPORT int filterlib(filterlib_struct* job);

// When the job is cancelled: logged only; 0.
ZELTRAK_EXPORT int filterlib_abort(void);

// At job end: stops the reporting thread (waiting until it has ended); 0.
ZELTRAK_EXPORT int filterlib_exit(void);

}  // extern "C"
