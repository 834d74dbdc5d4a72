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

// Replaces the file at path by size bytes of data: they are written to
// scratch (removed first, then created afresh with mode, never through a
// link), flushed to disk, and renamed over path, so that a reader finds the
// old contents or the new ones, never a part. 0, or -1 with errno (scratch
// is removed then and path left as it was).
int replace_file_contents(const char* path, const char* scratch, const void* data, size_t size, mode_t mode);

}  // namespace zeltrak
