// Secrets from a descriptor, a private file or the terminal.
#include "Secret.h"

#include "common/RetryIO.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kMaxSecretBytes = 256;

QString translated(const char* text)
{
    return QCoreApplication::translate("zeltrak-admin", text);
}

// One line from fd, byte by byte so that nothing behind it is consumed
// (a script may pass several secrets on one descriptor in turn).
int read_line(int fd, QByteArray& line)
{
    line.clear();
    for (;;) {
        char c = 0;
        // read_retry returns 0 at the end of input, which ends the line like '\n', so a last line
        // without a newline is accepted and empty input gives an empty secret.
        const ssize_t n = zeltrak::io::read_retry(fd, &c, 1);
        if (n < 0)
            return -1;
        if (n == 0 || c == '\n')
            break;
        // A 257th byte before the line end fails the read, so at most 256 bytes are kept.
        if (line.size() >= kMaxSecretBytes)
            return -1;
        line.append(c);
    }
    // A line typed with "\r\n", such as "abc\r\n", gives "abc".
    if (line.endsWith('\r'))
        line.chop(1);
    return 0;
}

int from_file(const QString& path, QByteArray& line, QString& error)
{
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and fstat below checks the
    // opened file itself rather than the path again.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = translated(QT_TRANSLATE_NOOP("zeltrak-admin", "不能打开密码文件 %1：%2"))
                    .arg(path, QString::fromLocal8Bit(strerror(errno)));
        return -1;
    }
    struct stat st {};
    int r = -1;
    // The mode test refuses any group or other bit: 0600 and 0400 pass, 0640 fails.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        error = translated(QT_TRANSLATE_NOOP("zeltrak-admin", "密码文件 %1 不是普通文件")).arg(path);
    else if (st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        error = translated(QT_TRANSLATE_NOOP("zeltrak-admin", "密码文件 %1 必须属于当前用户且权限为 0600")).arg(path);
    else if (read_line(fd, line) != 0)
        error = translated(QT_TRANSLATE_NOOP("zeltrak-admin", "不能读取密码文件 %1")).arg(path);
    else
        r = 0;
    ::close(fd);
    return r;
}

int from_terminal(const QString& prompt, QByteArray& line, QString& error)
{
    // /dev/tty is opened so that the prompt and the typing work even when standard input and
    // output are redirected, and the prompt never mixes into the command's output.
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = translated(QT_TRANSLATE_NOOP("zeltrak-admin",
                                             "没有终端可以输入密码，请用 --password-fd 或 --password-file"));
        return -1;
    }
    const QByteArray text = prompt.toLocal8Bit();
    zeltrak::io::write_full(fd, text.constData(), static_cast<size_t>(text.size()));
    termios saved {};
    // When the descriptor is not a terminal, the line is read with the echo left as it is.
    const bool terminal = ::tcgetattr(fd, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // ECHONL still echoes the newline, so the output that follows starts on a fresh line.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    const int r = read_line(fd, line);
    if (terminal)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    ::close(fd);
    if (r != 0)
        error = translated(QT_TRANSLATE_NOOP("zeltrak-admin", "不能从终端读取密码"));
    return r;
}

}  // namespace

int read_secret(const SecretSource& source, const QString& prompt, QString& secret, QString& error)
{
    QByteArray line;
    int r = 0;
    // A descriptor comes first, then a file, then the terminal; parse_admin_options already
    // refuses a descriptor and a file together.
    if (source.fd >= 0) {
        r = read_line(source.fd, line);
        if (r != 0)
            error = translated(QT_TRANSLATE_NOOP("zeltrak-admin", "不能从描述符 %1 读取密码")).arg(source.fd);
    } else if (!source.file.isEmpty()) {
        r = from_file(source.file, line, error);
    } else {
        r = from_terminal(prompt, line, error);
    }
    secret = QString::fromUtf8(line);
    // The byte buffer is overwritten after the conversion; secret still holds the text as a
    // QString.
    line.fill('\0');
    return r;
}
