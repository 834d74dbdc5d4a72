// Reading and writing the QSettings-style INI files of the USB lock protocol.
#include "device/LockInfoFile.h"

#include "common/SafeFile.h"
#include "common/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeltrak {

namespace {

constexpr mode_t kSharedMode = 0666;
// The files hold a handful of short keys; anything bigger is not ours.
constexpr size_t kMaxFileSize = 64 * 1024;

int write_settings(const char* path, const SettingsFile& settings)
{
    int fd = open_regular_nofollow(path, O_WRONLY | O_CREAT | O_TRUNC, kSharedMode);
    if (fd < 0)
        return -1;
    // Another user's process created it with a narrow umask: widen it
    // through the open file (fails harmlessly when it is not ours).
    fchmod(fd, kSharedMode);
    const int written = settings.store(fd);
    const int synced = written == 0 ? fsync(fd) : -1;
    ::close(fd);
    return synced == 0 ? 0 : -1;
}

}  // namespace

std::string lock_info_value(const char* path, const char* key)
{
    SettingsFile settings;
    if (!path || !key || settings.load(path, kMaxFileSize) != 0)
        return "";
    return settings.value(key);
}

int lock_info_set(const char* path, const char* key, const std::string& value)
{
    if (!path || !key)
        return -1;
    SettingsFile settings;
    settings.load(path, kMaxFileSize);  // a missing or unreadable file starts empty
    settings.setValue(key, value);
    return write_settings(path, settings);
}

int lock_info_clear(const char* path)
{
    if (!path)
        return -1;
    return write_settings(path, SettingsFile());
}

}  // namespace zeltrak
