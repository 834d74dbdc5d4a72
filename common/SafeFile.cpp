// Opening files in shared directories such as /tmp without following links.
#include "SafeFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeltrak {

int open_regular_nofollow(const char* path, int flags, mode_t mode)
{
    // O_NONBLOCK until the type is known: opening a FIFO someone planted at
    // the name would otherwise wait for a peer that never comes.
    const bool wantNonBlock = (flags & O_NONBLOCK) != 0;
    flags |= O_NONBLOCK;
    bool created = false;
    int fd = -1;
    if (flags & O_CREAT) {
        // Try to create it first so we know whether the mode is ours to set.
        fd = ::open(path, (flags | O_EXCL | O_NOFOLLOW | O_CLOEXEC) & ~O_TRUNC, mode);
        if (fd >= 0)
            created = true;
        else if (errno != EEXIST)
            return -1;
    }
    if (fd < 0) {
        fd = ::open(path, (flags & ~(O_CREAT | O_EXCL)) | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if (!wantNonBlock && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    if (created && fchmod(fd, mode) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    if (!created && (flags & O_TRUNC) && ftruncate(fd, 0) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

int replace_file_contents(const char* path, const char* scratch, const void* data, size_t size, mode_t mode)
{
    // A scratch name left over (or planted) is removed, never written through.
    if (::unlink(scratch) != 0 && errno != ENOENT)
        return -1;
    const int fd = ::open(scratch, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    int saved = 0;
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0 && saved == 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            saved = n < 0 ? errno : EIO;
        else {
            p += n;
            left -= static_cast<size_t>(n);
        }
    }
    if (saved == 0 && fchmod(fd, mode) != 0)
        saved = errno;
    if (saved == 0 && fsync(fd) != 0)
        saved = errno;
    if (::close(fd) != 0 && saved == 0)
        saved = errno;
    if (saved == 0 && std::rename(scratch, path) != 0)
        saved = errno;
    if (saved != 0) {
        ::unlink(scratch);
        errno = saved;
        return -1;
    }
    return 0;
}

}  // namespace zeltrak
