// Writing the failed-login log.
#include "FailedLoginLog.h"

#include "common/SafeFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Returns 0, or the errno of a failed open or write. The file is appended to, made 0600 when new
// and never opened through a link.
int SaveLogin(const QString& path, const QString& user, const QDateTime& when)
{
    const int fd = zeltrak::open_regular_nofollow(QFile::encodeName(path).constData(),
                                                  O_RDWR | O_APPEND | O_CREAT, 0600);
    if (fd < 0)
        return errno;
    struct stat st {};
    QByteArray text;
    // The header line is written only while the file is empty, so each log starts with exactly one
    // header.
    if (fstat(fd, &st) == 0 && st.st_size == 0)
        text += QString::fromUtf8("时间,登录用户名,密码,主机名\r\n").toUtf8();
    // The buffer is zeroed and one byte larger than the limit, so even a name cut at 256 bytes
    // ends with a zero.
    char host[257] = {};
    gethostname(host, 256);
    const QDate d = when.date();
    const QTime t = when.time();
    text += QString::asprintf("%04d.%02d.%02d_%02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                              t.second())
                .toLatin1();
    // The password column always holds kMaskedPassword.
    text += ',' + user.toLocal8Bit() + ',' + kMaskedPassword + ',' + QByteArray(host) + "\r\n";
    const ssize_t n = write(fd, text.constData(), static_cast<size_t>(text.size()));
    // A short write counts as a failure. errno is taken before close, which could change it.
    const int error = n == text.size() ? 0 : errno;
    ::close(fd);
    return error;
}
