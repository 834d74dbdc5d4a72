// use_status_thread: where a status watcher takes its printers and their status from.
#pragma once

#include "common/Export.h"

// true (the default): a StatusWatcher lists the printers from CUPS and its
// worker asks the device; false: it takes both from the status store, which
// a StatusThread in another process keeps. The application sets it before
// it creates any watcher and leaves it alone while watchers run.
ZELTRAK_EXPORT extern bool use_status_thread;
