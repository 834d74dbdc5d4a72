// Exclusive flock on a lock file, with the library and tool behaviours.
#include "common/FileLocker.h"

#include "common/LogLine.h"
#include "common/SafeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kLockMode = 0666;

int flock_retrying(int fd, int operation)
{
    int r;
    do {
        r = flock(fd, operation);
    } while (r != 0 && errno == EINTR);
    return r;
}

}  // namespace

FileLocker::FileLocker(zeltrak::Variant variant) : m_variant(variant) {}

int FileLocker::openFile(const char* path)
{
    if (!path)
        return -1;
    int fd = zeltrak::open_regular_nofollow(path, O_RDWR | O_APPEND | O_CREAT, kLockMode);
    if (fd < 0)
        return -1;
    // The first user may have had a narrow umask; others must still be able
    // to open the file. Fails harmlessly on another user's file.
    fchmod(fd, kLockMode);
    return fd;
}

void FileLocker::remember(const char* path)
{
    // A path that does not fit is not kept at all: a cut one could name
    // another file, and unlock may delete the remembered file.
    if (path && std::strlen(path) < sizeof m_path)
        std::memcpy(m_path, path, std::strlen(path) + 1);
    else
        m_path[0] = '\0';
}

void FileLocker::forget()
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}

int FileLocker::lock(const char* path)
{
    remember(path);
    int fd = openFile(path);
    if (fd < 0) {
        if (m_variant == zeltrak::Variant::Library)
            zeltrak::log_line("can not open locked file:%s", path ? path : "");
        return -1;
    }
    m_fd = fd;
    int r = flock_retrying(m_fd, LOCK_EX);
    if (r != 0)
        forget();
    return r;
}

int FileLocker::trylock(const char* path)
{
    if (m_variant == zeltrak::Variant::Tool) {
        int fd = openFile(path);
        if (fd < 0)
            return -1;
        m_fd = fd;
        if (flock_retrying(m_fd, LOCK_EX | LOCK_NB) != 0)
            return 0;  // somebody holds it; the file stays open as before
        flock_retrying(m_fd, LOCK_UN);
        forget();
        return -1;
    }

    remember(path);
    int fd = openFile(path);
    if (fd < 0) {
        zeltrak::log_line("can not open locked file:%s", path ? path : "");
        return -1;
    }
    m_fd = fd;
    int r = flock_retrying(m_fd, LOCK_EX | LOCK_NB);
    if (r != 0)
        forget();
    return r;
}

int FileLocker::unlock()
{
    if (m_fd < 0)
        return 0;
    if (flock_retrying(m_fd, LOCK_UN) != 0) {
        zeltrak::log_line(m_variant == zeltrak::Variant::Tool ? "unlock fail,remove it!" : "unlock fail!");
        if (m_path[0])
            unlink(m_path);
    }
    forget();
    return 0;
}
