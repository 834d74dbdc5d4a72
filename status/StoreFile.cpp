// Opening the status store without following links, through a private settings copy.
#include "status/StoreFile.h"

#include "common/LogLine.h"
#include "common/SafeFile.h"
#include "common/SystemPaths.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zeltrak {

namespace {

constexpr mode_t kStoreMode = 0666;

bool read_all(int fd, QByteArray& out)
{
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buf, n);
    }
}

bool write_all(int fd, const QByteArray& data)
{
    off_t at = 0;
    while (at < data.size()) {
        ssize_t n = ::pwrite(fd, data.constData() + at, static_cast<size_t>(data.size() - at), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
    }
    return true;
}

}  // namespace

StoreFile::StoreFile(Access access)
    : m_access(access), m_dir(QDir::tempPath() + QStringLiteral("/zeltrak-store-XXXXXX"))
{
    const std::string path = paths::resolve(paths::kStatusStore);
    if (access == Access::Write) {
        m_fd = open_regular_nofollow(path.c_str(), O_RDWR | O_CREAT, kStoreMode);
    } else {
        m_fd = open_regular_nofollow(path.c_str(), O_RDONLY, 0);
        if (m_fd < 0 && errno == ENOENT) {
            // Not written yet: an empty store.
            if (m_dir.isValid())
                m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("store")), QSettings::IniFormat);
            return;
        }
    }
    if (m_fd < 0) {
        log_line("status store: cannot open %s", path.c_str());
        return;
    }
    if (!m_dir.isValid() || !load(m_dir.filePath(QStringLiteral("store")))) {
        log_line("status store: cannot read %s", path.c_str());
        return;
    }
}

StoreFile::~StoreFile()
{
    m_settings.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool StoreFile::load(const QString& copy)
{
    QByteArray contents;
    if (!read_all(m_fd, contents))
        return false;
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return false;
    file.close();
    m_settings = std::make_unique<QSettings>(copy, QSettings::IniFormat);
    return true;
}

int StoreFile::commit()
{
    if (m_access != Access::Write || !m_settings || m_fd < 0)
        return -1;
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        return -1;
    QByteArray contents;
    QFile file(m_settings->fileName());
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        contents = file.readAll();
    }
    // Shrink first: the new text may be shorter than the old one.
    if (::ftruncate(m_fd, 0) != 0 || !write_all(m_fd, contents))
        return -1;
    return 0;
}

void copy_utf8(char* field, size_t fieldSize, const QByteArray& text, size_t max)
{
    size_t n = static_cast<size_t>(text.size());
    if (n > max) {
        n = max;
        // Step back over continuation bytes to the start of the cut sequence.
        while (n > 0 && (static_cast<unsigned char>(text[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, text.constData(), n);
    std::memset(field + n, 0, fieldSize - n);
}

}  // namespace zeltrak
