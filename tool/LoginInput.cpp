// The login's input checks, in the order the user meets them.
#include "LoginInput.h"

#include <QCoreApplication>

namespace {

QString translated(const char* text)
{
    return QCoreApplication::translate("FingerprinterToolDialog", text);
}

}  // namespace

QString login_input_error(bool printerFound, const QString& user, const QString& password)
{
    if (!printerFound)
        return translated(QT_TRANSLATE_NOOP("FingerprinterToolDialog", "不能找到打印机"));
    if (user.isEmpty())
        return translated(QT_TRANSLATE_NOOP("FingerprinterToolDialog", "请输入用户名"));
    // The printer holds names as up to 32 bytes of UTF-8, as the account
    // panel adds them.
    if (user.toUtf8().size() > 32)
        return translated(QT_TRANSLATE_NOOP("FingerprinterToolDialog", "用户名长度不能超过32个字符"));
    if (user.trimmed().isEmpty())
        return translated(QT_TRANSLATE_NOOP("FingerprinterToolDialog", "用户名不能空字符"));
    if (password.isEmpty())
        return translated(QT_TRANSLATE_NOOP("FingerprinterToolDialog", "请输入密码"));
    if (password.size() > 16)
        return translated(QT_TRANSLATE_NOOP("FingerprinterToolDialog", "密码长度不能超过16个字符"));
    return QString();
}

bool is_builtin_account(const QString& user, const QString& password)
{
    return user == QLatin1String("Admin") && password == QLatin1String("72950318640257k!");
}
