// Opening files in shared directories such as /tmp without following links.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace zeltrak {

// open(2) that refuses a symbolic link in the last component and anything
// that is not a regular file (a FIFO or device there is refused at once,
// never waited on: the name is opened non-blocking and the type checked
// before the descriptor is handed out in blocking mode, unless the caller
// asked for O_NONBLOCK). With O_CREAT the mode is applied to the open
// descriptor (fchmod) when this process created the file, so the umask cannot
// widen or narrow it and nothing is changed by path. Returns the descriptor
// or -1 with errno set.
int open_regular_nofollow(const char* path, int flags, mode_t mode);

// Replaces the file at path with size bytes of data: they are written to
// scratch (created anew with mode, an old scratch file or link there
// removed first, never followed), flushed, and renamed over path, so a
// reader sees the old contents or the new ones, never a part. 0, or -1 with
// errno set (path unchanged, scratch removed).
int replace_file(const char* path, const char* scratch, const void* data, size_t size, mode_t mode);

}  // namespace zeltrak
