// is_disk_no_space: whether a file system lacks a number of free megabytes.
#pragma once

#include "common/Export.h"

// True when the file system holding path has fewer than requiredMb megabytes
// (2^20 bytes) available to unprivileged users. Reports "device space:<n> M"
// (library: to the log; tool: to standard error). When the file system
// cannot be asked, reports the required value instead and returns false.
ZELTRAK_EXPORT bool is_disk_no_space(const char* path, unsigned int requiredMb);
