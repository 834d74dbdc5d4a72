// Opening the status store without following links.
#include "status/StoreFile.h"

#include "common/LogLine.h"
#include "common/SafeFile.h"
#include "common/SystemPaths.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zeltrak {

namespace {

// New stores are readable and writable by every user, less the process umask, so processes of
// other users can share the store.
constexpr mode_t kStoreMode = 0666;

}  // namespace

StoreFile::StoreFile(Access access) : m_access(access)
{
    const std::string path = paths::resolve(paths::kStatusStore);
    if (access == Access::Write) {
        m_fd = open_regular_nofollow(path.c_str(), O_RDWR | O_CREAT, kStoreMode);
    } else {
        m_fd = open_regular_nofollow(path.c_str(), O_RDONLY, 0);
        // Read access only: a missing store leaves no descriptor, yet it counts as open with empty
        // settings.
        if (m_fd < 0 && errno == ENOENT) {
            // Not written yet: an empty store.
            m_open = true;
            return;
        }
    }
    if (m_fd < 0) {
        log_line("status store: cannot open %s", path.c_str());
        return;
    }
    // A store that cannot be loaded stays not open, so commit() will not overwrite contents it
    // never read.
    if (m_settings.load(m_fd) != 0) {
        log_line("status store: cannot read %s", path.c_str());
        return;
    }
    m_open = true;
}

StoreFile::~StoreFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int StoreFile::commit()
{
    if (m_access != Access::Write || !m_open)
        return -1;
    return m_settings.store(m_fd);
}

}  // namespace zeltrak
