// FileLocker: an exclusive advisory lock on a lock file, shared across processes.
#pragma once

#include "common/Export.h"
#include "common/Variant.h"

// The lock is an exclusive flock on the open lock file, so it belongs to the
// open file: two FileLockers exclude each other even inside one process, and
// the system drops the lock when its process ends. Lock files live in shared
// directories such as /tmp under names other programs know, so they are opened
// without following symbolic links and made mode 0666 through the open file.
// A lock file stays in place after unlock, so a waiter and a newcomer always
// lock the same file. Not for sharing between threads: each user owns one.
class ZELTRAK_EXPORT FileLocker {
public:
    explicit FileLocker(zeltrak::Variant variant);
    // Does not release a held lock; owners unlock first (process exit
    // releases it in any case).
    ~FileLocker() = default;
    FileLocker(const FileLocker&) = delete;
    FileLocker& operator=(const FileLocker&) = delete;

    // Opens (creating it if needed) and locks path, waiting as long as it
    // takes. 0, or -1 when the file cannot be opened (the library logs
    // "can not open locked file:<path>") or the lock fails.
    int lock(const char* path);

    // Library: lock without waiting; 0 when taken, non-zero (the object stays
    // free) when another holder has it.
    // Tool: a probe with the opposite sense: 0 when another holder has the
    // lock (the file stays open), -1 when it was free (released at once).
    int trylock(const char* path);

    // Releases and closes; 0. A free object is left alone. When the release
    // fails the lock file is deleted so nobody waits on it for ever.
    int unlock();

    bool isHolding() const { return m_fd >= 0; }
    // The path given to the last lock or (library) trylock; "" before, or
    // when that path was too long to keep.
    const char* path() const { return m_path; }

private:
    int openFile(const char* path);
    void remember(const char* path);
    void forget();

    zeltrak::Variant m_variant;
    int m_fd = -1;
    char m_path[256] = {};
};
