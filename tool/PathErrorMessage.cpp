// The path error message table.
#include "PathErrorMessage.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <unistd.h>

// Every message ends by asking for another place; any number not listed, zero included, gets the
// general message.
QString path_error_message(int errorNumber)
{
    const char* text;
    switch (errorNumber) {
    case EACCES: text = QT_TRANSLATE_NOOP("PathError", "权限不足，重新选择存放位置"); break;
    case ELOOP: text = QT_TRANSLATE_NOOP("PathError", "路径名过程中存在太多的符号连接,重新选择存放位置"); break;
    case ENAMETOOLONG: text = QT_TRANSLATE_NOOP("PathError", "路径名太长,重新选择存放位置"); break;
    case ENOENT: text = QT_TRANSLATE_NOOP("PathError", "路径名中的目录不存在或是无效的符号连接,重新选择存放位置"); break;
    case ENOTDIR: text = QT_TRANSLATE_NOOP("PathError", "路径名中当作目录的组件并非目录,重新选择存放位置"); break;
    case EROFS: text = QT_TRANSLATE_NOOP("PathError", "文件系统只读,重新选择存放位置"); break;
    default: text = QT_TRANSLATE_NOOP("PathError", "此目录不能存放文件,重新选择存放位置"); break;
    }
    return QCoreApplication::translate("PathError", text);
}

QString path_error_message_for(const QString& path, int openErrno)
{
    // The folder keeps its trailing slash: "/tmp/out.bin" tests "/tmp/", while "out.bin" with no
    // slash tests ".".
    const int slash = path.lastIndexOf('/');
    const QString dir = slash < 0 ? QStringLiteral(".") : path.left(slash + 1);
    // When the folder fails the write-access test, the errno from access is reported instead of
    // openErrno.
    if (access(QFile::encodeName(dir).constData(), W_OK) != 0)
        return path_error_message(errno);
    return path_error_message(openErrno);
}
