// Silencing standard error and restoring it.
#include "QuietStderr.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

QuietStderr::QuietStderr(bool on)
{
    if (!on)
        return;
    // Flushing first sends anything already buffered to the real standard error.
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    // The copy is placed at descriptor 3 or above, so it cannot take 0 to 2; if the copy fails,
    // descriptor 2 stays as it was.
    m_saved = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (m_saved >= 0)
        ::dup2(null, 2);
    ::close(null);
}

QuietStderr::~QuietStderr()
{
    if (m_saved < 0)
        return;
    // Flushing here sends whatever was buffered while silenced to /dev/null, not to the restored
    // standard error.
    std::fflush(stderr);
    ::dup2(m_saved, 2);
    ::close(m_saved);
}
