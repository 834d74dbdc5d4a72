// Capturing a shell command's output, through a pipe (library) or a file (tool).
#include "common/ShellCommand.h"

#include "common/LogLine.h"
#include "common/RunProgram.h"
#include "common/SafeFile.h"
#include "common/SystemPaths.h"
#include "common/Variant.h"

#include <QDateTime>
#include <QFile>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kPiece = 512;  // pieces and the first line hold at most 511 bytes

QString through_pipe(const QByteArray& command, bool all)
{
    FILE* pipe = popen(command.constData(), "re");
    if (!pipe) {
        zeltrak::log_line("command %s error", command.constData());
        return QString();
    }
    QByteArray text;
    char piece[kPiece];
    if (all) {
        size_t n;
        while ((n = fread(piece, 1, kPiece - 1, pipe)) > 0)
            text.append(piece, static_cast<qsizetype>(n));
    } else if (fgets(piece, kPiece, pipe)) {
        text = piece;
    }
    pclose(pipe);
    return QString::fromLatin1(text);
}

// The tool's way: the command writes into a fresh file that is read back and
// removed. The file is created here, exclusively and without following a
// link, before the shell sees it.
QString through_file(const QByteArray& command, bool all)
{
    const std::string path = zeltrak::paths::resolve(zeltrak::paths::kToolShellOutputPrefix) +
                             std::to_string(QDateTime::currentMSecsSinceEpoch());
    int fd = zeltrak::open_regular_nofollow(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return QString();
    zeltrak::RunOptions options;
    options.stdoutFd = fd;
    zeltrak::run_program({"/bin/sh", "-c", command.toStdString()}, options, nullptr);

    QByteArray text;
    QFile file;
    if (lseek(fd, 0, SEEK_SET) == 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        if (all) {
            text = file.readAll();
        } else {
            text = file.readLine();
            if (text.endsWith('\n'))
                text.chop(1);
        }
        file.close();
    }
    close(fd);
    unlink(path.c_str());
    return QString::fromLatin1(text);
}

}  // namespace

QString get_string_from_shell_cmd(const QString& command, int all)
{
    const QByteArray text = command.toLatin1();
    if (zeltrak::variant() == zeltrak::Variant::Tool)
        return through_file(text, all != 0);
    return through_pipe(text, all != 0);
}
