// The process-wide choice of the watchers' source.
#include "status/UseStatusThread.h"

bool use_status_thread = true;
